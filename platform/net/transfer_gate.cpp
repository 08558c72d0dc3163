#include "net/transfer_gate.h"

#include <cstdlib>

namespace net::detail {

namespace {
// Long enough for a transfer to notice the abort (libcurl calls back at least once a second)
// and to finish a certificate load; short enough not to hold up quitting.
constexpr std::chrono::milliseconds kMostWaitAtEnd{2000};
}  // namespace

TransferGate& TransferGate::instance() {
    static TransferGate* gate = [] {
        auto* g = new TransferGate;
        // Registered after OpenSSL's own clean-up (done when its library loaded), so it runs
        // before it.
        std::atexit([] { TransferGate::instance().close(kMostWaitAtEnd); });
        return g;
    }();
    return *gate;
}

bool TransferGate::enter() {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    ++inside_;
    return true;
}

void TransferGate::leave() {
    std::lock_guard lock(mutex_);
    if (--inside_ == 0) left_.notify_all();
}

bool TransferGate::closing() const {
    return closed_;
}

void TransferGate::close(std::chrono::milliseconds most) {
    std::unique_lock lock(mutex_);
    closed_ = true;
    // A thread still inside libcurl after the wait is left alone, and so is what it uses.
    if (!left_.wait_for(lock, most, [this] { return inside_ == 0; })) return;
    // One action at a time, each taken from the list as it starts, so that an owner removing
    // its action meanwhile either takes it out first or waits for it to end.
    while (!atClose_.empty()) {
        auto first = atClose_.begin();
        running_ = first->first;
        std::function<void()> action = std::move(first->second);
        atClose_.erase(first);
        lock.unlock();
        action();
        lock.lock();
        running_ = nullptr;
        actionDone_.notify_all();
    }
}

void TransferGate::atClose(const void* key, std::function<void()> action) {
    std::lock_guard lock(mutex_);
    atClose_[key] = std::move(action);
}

void TransferGate::removeAtClose(const void* key) {
    std::unique_lock lock(mutex_);
    atClose_.erase(key);
    actionDone_.wait(lock, [&] { return running_ != key; });
}

}  // namespace net::detail
