#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json_fwd.hpp>

#include "fnd/object.h"
#include "service/chat/incoming_chat_batch.h"
#include "service/chat/incoming_chat_message.h"

struct mosquitto;
struct mosquitto_message;

namespace zorvan {

// Sets the connection state shown by the conversation lists. Only the notification carries
// the state; the delegate is kept for the screens that register themselves.
class mqtt_connnect_state_delegate {
  public:
    virtual ~mqtt_connnect_state_delegate() = default;
    virtual void mqtt_connect_current_state(int) {}
};

// The one MQTT client of the process: keeps a TLS connection to the chat broker for the
// signed-in user while the application is in the foreground, subscribes to "kitrel/<id>" with
// QoS 1, hands deliveries and subscribe acknowledgements (the offline batch) to the incoming
// handling, acknowledges handled messages by subscribing to "$DELDOWN/kitrel/<id>:<message id>",
// and posts "KITREL_MESSAGE_CONNECT_STATE_NOTIFY" with 0 (no connection), 1 (connecting) or 2
// (connected).
//
// Connecting never blocks the thread: the socket connect, the TLS handshake and the wait for
// the broker's answer run inside the passes (each at most 50 ms), so a stop is seen within a
// pass and the thread can always be joined.
//
// Threading: libmosquitto, the connection state and every field the connection thread owns are
// used only there (the thread running the loop, or in tests the one calling run_pass);
// callbacks, the incoming handling and the state notifications run there. Other threads only
// post requests (start_mosq/stop_mosq, a change of session) that the next pass reads.
class mtqq_fun : public fnd::Object {
  public:
    static constexpr const char* kStateNotification = "KITREL_MESSAGE_CONNECT_STATE_NOTIFY";
    static constexpr int kNoConnection = 0, kConnecting = 1, kConnected = 2;
    // How long (on the clock) the name lookup, TCP and TLS connect and the broker's answer may
    // take together before the attempt is given up and tried again.
    static constexpr double kConnectTimeoutSeconds = 10;

    // Where deliveries go. Empty members mean the incoming-message handling, which stores what
    // a pass received with one commit at the end of the pass and only then queues the
    // acknowledgements. Tests and the kill probe record deliveries instead, one at a time.
    // `queueAck` is insert_new_mid_with:with_send_id:.
    struct Handlers {
        std::function<void(const std::uint8_t*, std::size_t, int messageId,
                           const incoming_chat_message::ack_queue&)>
            payload;
        std::function<void(const std::uint8_t*, std::size_t,
                           const incoming_chat_message::ack_queue&)>
            offline_batch;
    };
    // Empty members restore the defaults. Connection thread only (a driven instance's caller).
    void set_handlers(Handlers handlers) { handlers_ = std::move(handlers); }

    // The singleton with its connection thread, created on the first call; the thread runs
    // until release_instance (tests) or the end of the process.
    static std::shared_ptr<mtqq_fun> share_instance();
    // Stops and joins the thread, closes the connection and drops the instance (tests).
    static void release_instance();

    // An instance without a thread: the caller's thread is the connection thread and drives
    // it with run_pass (tests, the probe). `sleeper` replaces the loop's one-second waits.
    static std::shared_ptr<mtqq_fun> create_driven(std::function<void(double)> sleeper);

    ~mtqq_fun() override;

    // Background and foreground; the loop closes or reopens the connection in its next pass.
    void stop_mosq();
    void start_mosq();
    bool isRunning() const { return !background_.load(); }

    // One pass of the loop (see mtqq_fun.cpp). Connection thread only.
    void run_pass();
    // Posts the connection state notification.
    void trans_connect_state(int state);

    bool is_connected() const { return link_.load() == Link::Connected; }  // open and subscribed
    // YES once a subscribe acknowledgement arrived since the last successful connection.
    static bool offline_batch_received();

    // The acknowledgement archive "upload_file_state".
    static nlohmann::json return_mid_infor_dic();
    static void insert_new_mid_with(int messageId, const std::string& clientId);
    static int return_new_mid_by_send_id(const std::string& clientId);
    // Drops the oldest pending id (nothing when none is pending).
    static void remove_new_mid_by_send_id(const std::string& clientId);

    // The conversation list showing now sets itself here and clears it when it goes; the state
    // still reaches it only by the notification. One slot for the process (the client is one),
    // so a screen can register before the connection exists. Main thread only.
    static inline std::weak_ptr<mqtt_connnect_state_delegate> state_delegate;

    mtqq_fun();  // use share_instance or create_driven

  private:
    // The connection as the connection thread sees it; only that thread changes it.
    enum class Link {
        Closed,      // nothing open
        Connecting,  // connect issued; the passes drive the handshake until the broker answers
        Connected,   // the broker took it and the user's topic is subscribed
        Refused,     // the broker said no; the pass closes it and a later one tries again
    };
    // The loop thread's life, under wait_mutex_.
    enum class Loop { Running, Quitting, Finished };

    void start_thread();
    // Asks the loop to end and joins it; with a time-out, a loop still busy after it (a connect
    // blocked on the network) is left running detached and false is returned.
    bool stop_thread(double timeoutSeconds = -1);
    static void stop_at_exit();
    void start_mtqq_queue();
    void reset_mosq();
    void init_mtqq_thread();
    void clear_mosq();
    void destroy_client();
    bool create_client(const std::string& clientId);
    // Waits one second, or, while there is nothing to connect (nobody signed in, or in the
    // background), until that changes.
    void sleep_idle();
    // Ends the current wait early: the session or the foreground changed.
    void wake_loop();
    bool quitting();
    bool readable() const;  // the socket has bytes waiting now
    void assert_connection_thread();

    static void on_connect(mosquitto*, void*, int);
    static void on_message(mosquitto*, void*, const mosquitto_message*);
    static void on_subscribe(mosquitto*, void*, int, int, const int*);

    static std::mutex instance_mutex_;
    static std::shared_ptr<mtqq_fun> instance_;
    static std::atomic<bool> offline_batch_received_;

    // Requests from other threads, read by the connection thread.
    std::atomic<bool> background_{false};
    // Set by stop_mosq: the open connection is closed at the end of a pass even when the
    // foreground came back before the loop saw the background. A later connect answers it.
    std::atomic<bool> drop_requested_{false};

    // Written by the connection thread only; others may read it (is_connected).
    std::atomic<Link> link_{Link::Closed};

    // Connection thread only.
    mosquitto* mosq_ = nullptr;
    int socket_ = -1;
    // Inside a library call (its callbacks included): the connection is not closed under it.
    bool in_library_ = false;
    double connect_deadline_ = 0;
    std::string pre_drosk_id_;
    std::string client_id_;
    std::thread::id connection_thread_;
    Handlers handlers_;
    incoming_chat_batch received_;  // what the current pass received, stored at its end

    // The loop thread and its interruptible one-second waits.
    std::function<void(double)> sleeper_;
    std::thread thread_;
    std::mutex wait_mutex_;
    std::condition_variable wait_cv_;
    Loop loop_ = Loop::Running;
    bool woken_ = false;  // a change arrived since the loop last looked
};

}  // namespace zorvan
