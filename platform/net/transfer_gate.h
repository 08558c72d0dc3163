#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

// Internal to the net module. OpenSSL, started as soon as its library loads, frees its state
// when the program ends, while transfers on other threads may still be inside it. Every piece
// of libcurl work therefore passes this gate: when the program ends the gate closes, running
// transfers are aborted from their progress callback, and the end waits (a little) until no
// thread is inside libcurl any more.
namespace net::detail {

class TransferGate {
  public:
    // Never destroyed; closes itself when the program ends.
    static TransferGate& instance();

    // False once the gate has closed: the caller must not touch libcurl then.
    bool enter();
    void leave();
    bool closing() const;
    // Closes the gate and waits until every thread that entered has left, or the time is up.
    // When all have left, the actions registered with atClose run (in no particular order).
    void close(std::chrono::milliseconds most);
    // An action for the end of the program, such as joining a thread that only runs libcurl
    // work; `key` names it for removeAtClose.
    void atClose(const void* key, std::function<void()> action);
    // Once this returns, the key's action neither runs nor will run: a close running it on
    // another thread is waited for, so its owner may then be destroyed.
    void removeAtClose(const void* key);

    // Holds the gate for a scope; check passed() before touching libcurl.
    class Pass {
      public:
        explicit Pass(TransferGate& gate) : gate_(gate), passed_(gate.enter()) {}
        ~Pass() {
            if (passed_) gate_.leave();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        bool passed() const { return passed_; }

      private:
        TransferGate& gate_;
        bool passed_;
    };

  private:
    TransferGate() = default;

    mutable std::mutex mutex_;
    std::condition_variable left_;
    std::condition_variable actionDone_;
    int inside_ = 0;
    std::map<const void*, std::function<void()>> atClose_;
    const void* running_ = nullptr;    // the key whose action close() runs now
    std::atomic<bool> closed_{false};  // read by every progress callback
};

}  // namespace net::detail
