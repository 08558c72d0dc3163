#pragma once

#include <atomic>
#include <memory>

#include "fnd/object.h"

namespace zorvan {

// The chat connection's singleton. Creating it starts the connection; it stops when the
// application enters the background and starts again on return. The connection itself comes
// with the chat subsystem; so far the singleton keeps only its running state.
class mtqq_fun : public fnd::Object {
  public:
    static std::shared_ptr<mtqq_fun> share_instance();
    // Drops the instance (tests).
    static void release_instance();

    bool isRunning() const { return running_; }
    void start();
    void stop();

  private:
    std::atomic<bool> running_{false};
};

}  // namespace zorvan
