#include "fnd/thread.h"

#include <signal.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace fnd {

namespace {

// An alternate stack already in place is kept when it has at least this much room.
constexpr std::size_t kMinKeptStack = 16384;

// Owns the alternate stack set for this thread; puts back "none" at thread exit, before the
// memory goes, unless a signal is being handled on it.
struct ThreadSignalStack {
    std::unique_ptr<char[]> memory;
    ~ThreadSignalStack() {
        if (!memory) return;
        stack_t current = {};
        if (::sigaltstack(nullptr, &current) != 0 || current.ss_sp != memory.get()) return;
        if (current.ss_flags & SS_ONSTACK) {
            (void)memory.release();  // still in use: leak it rather than pull it away
            return;
        }
        stack_t none = {};
        none.ss_flags = SS_DISABLE;
        ::sigaltstack(&none, nullptr);
    }
};

thread_local ThreadSignalStack threadSignalStack;

}  // namespace

void ensureSignalStack() {
    stack_t current = {};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= kMinKeptStack)
        return;
    std::size_t size = std::max<std::size_t>(kSignalStackSize, static_cast<std::size_t>(SIGSTKSZ));
    auto memory = std::make_unique<char[]>(size);
    stack_t ours = {};
    ours.ss_sp = memory.get();
    ours.ss_size = size;
    if (::sigaltstack(&ours, nullptr) == 0) threadSignalStack.memory = std::move(memory);
}

std::thread startThread(std::function<void()> body) {
    return std::thread([body = std::move(body)]() mutable {
        ensureSignalStack();
        body();
    });
}

}  // namespace fnd
