#pragma once

#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/object.h"

namespace fnd {
struct Notification;
class Timer;
}  // namespace fnd

namespace zorvan {

// The outgoing message queue. Items are {"send", "rec", "key", "text" (when not empty), "img",
// "mp3"}: the own id, the partner, the message key and the file names in the chat media
// folder. The row of each item is already stored (state 2) before it is queued, so a message
// that never leaves survives as a failed row and is resent with the same key.
//
// A repeating one-second timer on the main thread starts the first pending item on a thread
// of its own; one item is in flight at a time and items leave in the order they came. The
// result is written narrowed to the item's conversation, announced with kResultNotification
// on the send thread and then ended on the main thread: a sent item leaves the queue, a
// failed one moves to the failed list. The pending and failed lists are main-thread state;
// appends from other threads hop to the main thread.
class net_work_message_fun : public fnd::Object {
  public:
    static constexpr const char* kNewMessageNotification = "kitrel_new_message_notify";
    static constexpr const char* kRestartNotification = "kitrel_new_message_for_restart_notify";
    static constexpr const char* kResultNotification = "kitrel_send_image_with_url_notify";
    static constexpr const char* kMediaFolder = "near_collision_img_support_dir";
    // Larger voice files are not sent (the whole file goes into one form post).
    static constexpr std::size_t kMaxVoiceBytes = 1000000;

    ~net_work_message_fun() override;

    // Keeps the queued items (an array, may be empty) and starts observing.
    void init_with_array(const nlohmann::json& messages);
    // Starts the one-second timer unless it runs already.
    void start_message_queue();
    void stop_message_queue();
    bool isRunning() const;

    // Appends an item; from another thread the append is handed to the main thread.
    void new_message(const nlohmann::json& item);
    // Appends the first failed item whose "flag" equals the value (items carry none as
    // queued, so this finds nothing unless a caller tagged one).
    void new_message_for_rein_queue(const nlohmann::json& flag);
    // The timer's tick: starts the first pending item unless one is in flight.
    void start_queue();

    // The text with every emoji of the face table turned into its face code.
    static std::string replace_content_with_face(const std::string& text);
    // Sends one item on the calling thread, writes its state and posts the result notice;
    // returns the notice's flag (1 sent, 2 refused or voice too large, -1 failed).
    static int send_item(const nlohmann::json& item);

    const std::deque<nlohmann::json>& messages() const { return pending_; }
    const std::vector<nlohmann::json>& failed_messages() const { return failed_; }
    bool _in_run() const { return inRun_; }
    // Marks a send as running (no tick starts another) or not. Main thread.
    void set_in_run(bool running) { inRun_ = running; }

  private:
    // Observers: the notification's value is the item, or the flag.
    void message_noted(const fnd::Notification& note);
    void restart_noted(const fnd::Notification& note);
    void message_fun_end();
    void message_fun_fail_end();
    void joinSender();

    std::deque<nlohmann::json> pending_;
    std::vector<nlohmann::json> failed_;
    std::shared_ptr<fnd::Timer> timer_;
    bool inRun_ = false;
    std::thread sender_;
};

}  // namespace zorvan
