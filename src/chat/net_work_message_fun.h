#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "fnd/object.h"

namespace fnd {
class Timer;
}

namespace zorvan {

// The outgoing message queue: a repeating one-second timer drains it towards the chat servers.
// It pauses in the background and resumes in the foreground. The sending itself comes with
// the chat subsystem; so far the queue holds its messages and runs its timer. Main thread.
class net_work_message_fun : public fnd::Object {
  public:
    ~net_work_message_fun() override;

    // Keeps the queued messages (an array, may be empty) and starts observing.
    void init_with_array(const nlohmann::json& messages);
    // Starts the one-second timer unless it runs already.
    void start_message_queue();
    void stop_message_queue();
    bool isRunning() const;
    const nlohmann::json& messages() const { return messages_; }

  private:
    void drain();

    nlohmann::json messages_ = nlohmann::json::array();
    std::shared_ptr<fnd::Timer> timer_;
};

}  // namespace zorvan
