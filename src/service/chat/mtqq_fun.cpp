#include "service/chat/mtqq_fun.h"

#include <arpa/inet.h>
#include <mosquitto.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/notification_names.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/clock.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/thread.h"
#include "fnd/thread_check.h"
#include "service/chat/chat_broker_endpoint.h"
#include "service/chat/upload_file_state.h"
#include "service/net_work_fun.h"

namespace zorvan {

namespace {

constexpr int kKeepAliveSeconds = 10;
constexpr int kPassTimeoutMs = 50;
// Packets already waiting when a pass has read one are read in the same pass, up to this many,
// so that messages arriving together are stored with one commit.
constexpr int kMorePacketsPerPass = 100;

std::string topicOf(const std::string& userId) {
    return "kitrel/" + userId;
}

const incoming_chat_message::ack_queue& ackQueue() {
    static const incoming_chat_message::ack_queue queue = [](int messageId,
                                                             const std::string& clientId) {
        mtqq_fun::insert_new_mid_with(messageId, clientId);
    };
    return queue;
}

// Resolves the broker's name on a helper thread, so a stalled resolver never holds the
// connection thread: false when the name does not resolve, or not before `stopped` says so or
// the time-out. A lookup left behind ends on its own and touches nothing but its own record.
// The library then resolves the same name again, answered as quickly.
bool lookupInTime(const std::string& host, int port, double seconds,
                  const std::function<bool()>& stopped) {
    in_addr v4{};
    in6_addr v6{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1 ||
        ::inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return true;
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done_cv;
        bool done = false;
        bool found = false;
    };
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host, service = std::to_string(port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        const bool found = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &result) == 0;
        if (result) ::freeaddrinfo(result);
        {
            std::lock_guard lock(lookup->mutex);
            lookup->done = true;
            lookup->found = found;
        }
        lookup->done_cv.notify_all();
    }).detach();
    using steady = std::chrono::steady_clock;
    const auto until = steady::now() + std::chrono::duration_cast<steady::duration>(
                                           std::chrono::duration<double>(seconds));
    std::unique_lock lock(lookup->mutex);
    while (!lookup->done) {
        if (stopped() || steady::now() >= until) return false;
        lookup->done_cv.wait_until(lock,
                                   std::min(until, steady::now() + std::chrono::milliseconds(50)));
    }
    return lookup->found;
}

// The client key has no pass phrase: give none rather than whatever the buffer holds.
int noPassPhrase(char*, int, int, void*) {
    return 0;
}

}  // namespace

std::mutex mtqq_fun::instance_mutex_;
std::shared_ptr<mtqq_fun> mtqq_fun::instance_;
std::atomic<bool> mtqq_fun::offline_batch_received_{false};

mtqq_fun::mtqq_fun() {
    static std::once_flag libraryOnce;
    std::call_once(libraryOnce, [] { mosquitto_lib_init(); });
    offline_batch_received_ = false;
}

mtqq_fun::~mtqq_fun() {
    stop_thread();
    destroy_client();
}

std::shared_ptr<mtqq_fun> mtqq_fun::share_instance() {
    std::lock_guard lock(instance_mutex_);
    if (!instance_) {
        instance_ = std::make_shared<mtqq_fun>();
        auto& center = fnd::NotificationCenter::defaultCenter();
        center.observe(instance_, notification_names::kApplicationEnterBackgroundNotify,
                       &mtqq_fun::stop_mosq);
        center.observe(instance_, notification_names::kApplicationEnterForeNotify,
                       &mtqq_fun::start_mosq);
        net_work_fun::set_session_observer(fnd::bindWeak(instance_, &mtqq_fun::wake_loop));
        instance_->start_thread();
        // The loop uses other singletons: it ends before static objects are destroyed.
        static std::once_flag exitOnce;
        std::call_once(exitOnce, [] { std::atexit(&mtqq_fun::stop_at_exit); });
    }
    return instance_;
}

void mtqq_fun::release_instance() {
    std::shared_ptr<mtqq_fun> instance;
    {
        std::lock_guard lock(instance_mutex_);
        instance = std::move(instance_);
    }
    if (instance) instance->stop_thread();
}

std::shared_ptr<mtqq_fun> mtqq_fun::create_driven(std::function<void(double)> sleeper) {
    auto out = std::make_shared<mtqq_fun>();
    out->sleeper_ = std::move(sleeper);
    return out;
}

void mtqq_fun::start_thread() {
    thread_ = fnd::startThread([this] {
        // A broker that went away must not end the process when the next write fails: the
        // write reports the error instead.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        start_mtqq_queue();
    });
}

bool mtqq_fun::stop_thread(double timeoutSeconds) {
    {
        std::lock_guard lock(wait_mutex_);
        if (loop_ == Loop::Running) loop_ = Loop::Quitting;
    }
    wait_cv_.notify_all();
    if (!thread_.joinable()) return true;
    if (timeoutSeconds >= 0) {
        std::unique_lock lock(wait_mutex_);
        if (!wait_cv_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                               [this] { return loop_ == Loop::Finished; })) {
            lock.unlock();
            thread_.detach();
            return false;
        }
    }
    thread_.join();
    return true;
}

void mtqq_fun::stop_at_exit() {
    std::shared_ptr<mtqq_fun> instance;
    {
        std::lock_guard lock(instance_mutex_);
        instance = instance_;
    }
    if (!instance || instance->stop_thread(2.0)) return;
    // The detached loop still uses the instance: it is never destroyed.
    static auto* kept = new std::shared_ptr<mtqq_fun>(instance);
    (void)kept;
}

void mtqq_fun::stop_mosq() {
    drop_requested_ = true;
    background_ = true;
    wake_loop();
}

void mtqq_fun::start_mosq() {
    background_ = false;
    wake_loop();
}

void mtqq_fun::wake_loop() {
    {
        std::lock_guard lock(wait_mutex_);
        woken_ = true;
    }
    wait_cv_.notify_all();
}

void mtqq_fun::trans_connect_state(int state) {
    fnd::NotificationCenter::defaultCenter().postValue(kStateNotification, state);
}

bool mtqq_fun::offline_batch_received() {
    return offline_batch_received_.load();
}

nlohmann::json mtqq_fun::return_mid_infor_dic() {
    return upload_file_state::all();
}

void mtqq_fun::insert_new_mid_with(int messageId, const std::string& clientId) {
    upload_file_state::insert(messageId, clientId);
}

int mtqq_fun::return_new_mid_by_send_id(const std::string& clientId) {
    return upload_file_state::first(clientId);
}

void mtqq_fun::remove_new_mid_by_send_id(const std::string& clientId) {
    upload_file_state::remove_first(clientId, upload_file_state::first(clientId));
}

void mtqq_fun::start_mtqq_queue() {
    while (!quitting())
        run_pass();
    // The thread owns the client: it closes the connection before it ends.
    clear_mosq();
    {
        std::lock_guard lock(wait_mutex_);
        loop_ = Loop::Finished;
    }
    wait_cv_.notify_all();
}

void mtqq_fun::sleep_idle() {
    if (sleeper_) {
        sleeper_(1.0);
        return;
    }
    // Read before the lock: the session takes locks of its own. A change after this read
    // leaves woken_ set, so the wait below does not miss it.
    const bool nothingToDo = background_ || !net_work_fun::net_fun_instance()->_send_client_id();
    std::unique_lock lock(wait_mutex_);
    if (nothingToDo)
        wait_cv_.wait(lock, [this] { return loop_ != Loop::Running || woken_; });
    else
        wait_cv_.wait_for(lock, std::chrono::seconds(1),
                          [this] { return loop_ != Loop::Running || woken_; });
    woken_ = false;
}

bool mtqq_fun::quitting() {
    std::lock_guard lock(wait_mutex_);
    return loop_ != Loop::Running;
}

void mtqq_fun::assert_connection_thread() {
    if (connection_thread_ == std::thread::id()) connection_thread_ = std::this_thread::get_id();
    FND_CHECK(connection_thread_ == std::this_thread::get_id(),
              "libmosquitto is used on the connection thread only");
}

// One pass: keep the connection of the signed-in user open (or close it), run one network
// pass of at most 50 ms (then read what is already waiting, without waiting), store what it
// received, and acknowledge at most one handled message.
void mtqq_fun::run_pass() {
    assert_connection_thread();
    reset_mosq();
    if (!mosq_) {
        sleep_idle();
        return;
    }
    auto user = net_work_fun::net_fun_instance()->_send_client_id();
    if (!user || background_) {
        clear_mosq();
        sleep_idle();
        return;
    }
    if (socket_ <= 0) {
        sleep_idle();
        clear_mosq();
        return;
    }
    // Read before the pass: an id the pass queues is acknowledged in a later one, after the
    // database holds its message.
    int pending = upload_file_state::first(client_id_);
    in_library_ = true;
    int rc = mosquitto_loop(mosq_, kPassTimeoutMs, 1);
    for (int more = 0; rc == MOSQ_ERR_SUCCESS && more < kMorePacketsPerPass && readable(); ++more)
        rc = mosquitto_loop(mosq_, 0, 1);
    in_library_ = false;
    // Stored before anything of this pass is acknowledged; a pass leaves nothing unstored.
    std::vector<std::pair<int, std::string>> stored;
    try {
        received_.flush([&stored](int messageId, const std::string& clientId) {
            stored.emplace_back(messageId, clientId);
        });
    } catch (const std::exception& e) {
        // Those not acknowledged yet come again; their ids tell them apart.
        fnd::log::info("chat connection: deliveries not all handled (%s)", e.what());
    }
    upload_file_state::insert(stored);
    if (rc != MOSQ_ERR_SUCCESS) {
        clear_mosq();
    } else if (pending != 0) {
        std::string topic = "$DELDOWN/" + client_id_ + ":" + std::to_string(pending);
        // The id leaves the archive only when the client took the subscribe; otherwise it
        // goes in a later pass or after the next connect.
        if (mosquitto_subscribe(mosq_, nullptr, topic.c_str(), 1) == MOSQ_ERR_SUCCESS)
            upload_file_state::remove_first(client_id_, pending);
    }
    const Link link = link_;
    if (link == Link::Refused || link == Link::Closed ||
        (link == Link::Connected && drop_requested_))
        clear_mosq();
}

bool mtqq_fun::readable() const {
    pollfd fd{mosquitto_socket(mosq_), POLLIN, 0};
    return fd.fd >= 0 && ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);
}

void mtqq_fun::reset_mosq() {
    if (background_) return;
    if (mosq_ && socket_ != -1) {
        // A connection belongs to the user it was opened for: another user (or nobody) signed
        // in meanwhile closes it, so nobody keeps receiving the previous user's messages.
        auto user = net_work_fun::net_fun_instance()->_send_client_id();
        if (user && *user == pre_drosk_id_ && link_ == Link::Connecting) {
            if (fnd::Clock::nowSeconds() < connect_deadline_) return;
            fnd::log::info("chat connection: connect timed out");
            clear_mosq();
            trans_connect_state(kNoConnection);
            return;
        }
        if (user && *user == pre_drosk_id_) {
            link_ = Link::Connected;
            trans_connect_state(kConnected);
            return;
        }
        clear_mosq();
        if (socket_ != -1) return;
    }
    init_mtqq_thread();
}

void mtqq_fun::init_mtqq_thread() {
    auto network = NetworkUnit::sharedInstance();
    if (network->isNetworkDisable()) {
        trans_connect_state(kNoConnection);
        return;
    }
    auto user = net_work_fun::net_fun_instance()->_send_client_id();
    if (!user) {
        if (mosq_) clear_mosq();
        return;
    }
    if (*user != pre_drosk_id_ && mosq_) {
        clear_mosq();
        // A new user gets a client of its own: new id, TLS and callbacks.
        destroy_client();
    }
    pre_drosk_id_ = *user;
    client_id_ = topicOf(*user);
    trans_connect_state(kConnecting);

    auto endpoint = chat_broker_endpoint::from_settings(network->isWifiEnable());
    if (!mosq_ && !create_client(client_id_)) {
        socket_ = -1;
        trans_connect_state(kNoConnection);
        return;
    }
    in_library_ = true;
    int rc = MOSQ_ERR_INVAL;
    if (!endpoint.host.empty()) {
        connect_deadline_ = fnd::Clock::nowSeconds() + kConnectTimeoutSeconds;
        if (lookupInTime(endpoint.host, endpoint.port, kConnectTimeoutSeconds,
                         [this] { return quitting(); }))
            rc = mosquitto_connect_async(mosq_, endpoint.host.c_str(), endpoint.port,
                                         kKeepAliveSeconds);
        else
            rc = MOSQ_ERR_EAI;
    }
    in_library_ = false;
    if (rc != MOSQ_ERR_SUCCESS) {
        fnd::log::info("chat connection: connect failed (%s)", mosquitto_strerror(rc));
        socket_ = -1;
        trans_connect_state(kNoConnection);
        return;
    }
    // Connected and subscribed once the broker answers (on_connect, in a later pass).
    socket_ = mosquitto_socket(mosq_);
    link_ = Link::Connecting;
}

void mtqq_fun::on_connect(mosquitto*, void* object, int rc) {
    auto* self = static_cast<mtqq_fun*>(object);
    if (rc != 0) {
        fnd::log::info("chat connection: refused by the broker (%d)", rc);
        self->link_ = Link::Refused;
        return;
    }
    self->trans_connect_state(kConnected);
    // A background asked for before this connection does not end it.
    self->drop_requested_ = false;
    self->link_ = Link::Connected;
    offline_batch_received_ = false;
    mosquitto_subscribe(self->mosq_, nullptr, self->client_id_.c_str(), 1);
}

bool mtqq_fun::create_client(const std::string& clientId) {
    auto endpoint =
        chat_broker_endpoint::from_settings(NetworkUnit::sharedInstance()->isWifiEnable());
    mosq_ = mosquitto_new(clientId.c_str(), true, this);
    if (!mosq_) return false;
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V31);
    // The broker is verified against the settings' CA file (else the system store) and its
    // host name; the bundle folder is never a CA path.
    const char* caFile = endpoint.caFile.empty() ? nullptr : endpoint.caFile.c_str();
    const char* caPath = caFile ? nullptr : "/etc/ssl/certs";
    int rc = mosquitto_tls_set(
        mosq_, caFile, caPath, endpoint.clientCert.empty() ? nullptr : endpoint.clientCert.c_str(),
        endpoint.clientKey.empty() ? nullptr : endpoint.clientKey.c_str(), noPassPhrase);
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_insecure_set(mosq_, false);
    if (rc != MOSQ_ERR_SUCCESS) {
        fnd::log::info("chat connection: TLS set-up failed (%s)", mosquitto_strerror(rc));
        destroy_client();
        return false;
    }
    mosquitto_connect_callback_set(mosq_, &mtqq_fun::on_connect);
    mosquitto_message_callback_set(mosq_, &mtqq_fun::on_message);
    mosquitto_subscribe_callback_set(mosq_, &mtqq_fun::on_subscribe);
    return true;
}

void mtqq_fun::clear_mosq() {
    if (!mosq_ || in_library_) return;
    link_ = Link::Closed;
    if (socket_ != -1) {
        mosquitto_disconnect(mosq_);
        // Closed at once: the next connect replaces the descriptor.
        int fd = mosquitto_socket(mosq_);
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }
    socket_ = -1;
}

void mtqq_fun::destroy_client() {
    if (!mosq_) return;
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
    socket_ = -1;
    link_ = Link::Closed;
}

void mtqq_fun::on_message(mosquitto*, void* object, const mosquitto_message* message) {
    auto* self = static_cast<mtqq_fun*>(object);
    try {
        auto* bytes = static_cast<const std::uint8_t*>(message->payload);
        auto length = static_cast<std::size_t>(message->payloadlen);
        if (const auto& payload = self->handlers_.payload)
            payload(bytes, length, message->mid, ackQueue());
        else
            self->received_.add_payload(bytes, length, message->mid);
    } catch (const std::exception& e) {
        fnd::log::info("chat connection: delivery not handled (%s)", e.what());
    }
}

// The library hands the acknowledgement's payload over as its granted-QoS list, one int per
// byte; turned back into bytes it is the offline batch.
void mtqq_fun::on_subscribe(mosquitto*, void* object, int, int count, const int* granted) {
    auto* self = static_cast<mtqq_fun*>(object);
    offline_batch_received_ = true;
    try {
        std::vector<std::uint8_t> payload(count > 0 ? static_cast<std::size_t>(count) : 0);
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<std::uint8_t>(granted[i]);
        if (const auto& batch = self->handlers_.offline_batch)
            batch(payload.data(), payload.size(), ackQueue());
        else
            self->received_.add_offline_batch(payload.data(), payload.size());
    } catch (const std::exception& e) {
        fnd::log::info("chat connection: offline batch not handled (%s)", e.what());
    }
}

}  // namespace zorvan
