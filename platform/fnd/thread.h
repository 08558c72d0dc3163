#pragma once

#include <cstddef>
#include <functional>
#include <thread>

namespace fnd {

// Starts a thread that has an alternate signal stack for its whole life (ensureSignalStack), so
// that a handler of a fault signal still has a stack to run on when the thread's own stack
// overflowed. Every thread the platform and the application start goes through here.
std::thread startThread(std::function<void()> body);

// Gives the calling thread an alternate signal stack of at least kSignalStackSize bytes, unless
// it has a large enough one already (a sanitizer's, or one set by hand). The stack set here is
// taken down and freed when the thread ends.
void ensureSignalStack();
inline constexpr std::size_t kSignalStackSize = 65536;

}  // namespace fnd
