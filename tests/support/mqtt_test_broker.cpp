/*
 * A TLS MQTT broker for tests that listens on a loopback port and keeps, per user, the messages
 * given to publish() until a client acknowledges them. An accept thread makes one Connection per
 * client and starts a serving thread for it. That thread reads whole packets, handles each under
 * the shared mutex, and writes the replies queued in the connection's outbox; an eventfd wakes it
 * when other threads queue bytes or ask it to close. All kept messages, counters, records and
 * behaviour flags live in Impl behind one mutex. stop() ends the accept thread first, then
 * unblocks and joins every serving thread before freeing anything.
 */
#include "support/mqtt_test_broker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace zorvan::testing {

namespace {

// Most significant byte first; for example 258 gives 00 00 01 02.
void putBE32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// MQTT string: a two-byte big-endian length, then the bytes. Sizes above 65535 keep only their low
// 16 bits.
void putString(std::string& out, const std::string& s) {
    out.push_back(static_cast<char>(s.size() >> 8));
    out.push_back(static_cast<char>(s.size() & 0xff));
    out += s;
}

// Remaining length in base-128 digits, least significant first, with 0x80 marking that more
// follow. For example 200 bytes give 0xC8 (72 | 0x80), then 0x01.
std::string packet(std::uint8_t header, const std::string& body) {
    std::string out(1, static_cast<char>(header));
    std::size_t length = body.size();
    do {
        std::uint8_t digit = length % 128;
        length /= 128;
        if (length > 0) digit |= 0x80;
        out.push_back(static_cast<char>(digit));
    } while (length > 0);
    return out + body;
}

// Big-endian, so 300 gives 0x01 0x2C.
std::string packetId(int id) {
    return {static_cast<char>(id >> 8), static_cast<char>(id & 0xff)};
}

// Reads a length-prefixed string at `pos`; false when it does not fit.
bool readString(const std::string& body, std::size_t& pos, std::string& out) {
    // `pos` stays untouched whenever this returns false.
    if (pos + 2 > body.size()) return false;
    std::size_t n = (std::uint8_t(body[pos]) << 8) | std::uint8_t(body[pos + 1]);
    if (pos + 2 + n > body.size()) return false;
    out = body.substr(pos + 2, n);
    pos += 2 + n;
    return true;
}

}  // namespace

// The serving threads hold a shared_ptr to Impl. The accept thread holds only a raw pointer, which
// is why stop() joins it before anything else.
struct MqttTestBroker::Impl : std::enable_shared_from_this<Impl> {
    // `outbox` and the flags are touched under `mutex`. Only the connection's own thread writes to
    // `ssl`.
    struct Connection {
        int fd = -1;
        int wake = -1;
        SSL* ssl = nullptr;
        std::string clientId;
        bool subscribed = false;
        bool tlsDone = false;
        bool closeRequested = false;
        bool closeAfterPublish = false;
        std::deque<std::string> outbox;
        std::thread thread;
    };
    // One message kept for a user until a "$DELDOWN/" subscription acknowledges its id.
    struct Kept {
        int id;
        std::string json;
    };

    SSL_CTX* ctx = nullptr;
    int listener = -1;
    int listenerWake = -1;
    int port = 0;
    std::thread acceptThread;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;  // a connection opened or closed
    bool stopping = false;
    std::vector<std::shared_ptr<Connection>> connections;
    // Keyed by the user id without the "kitrel/" prefix, oldest first.
    std::map<std::string, std::deque<Kept>> kept;
    std::map<std::string, int> lastId;
    std::vector<MqttConnect> connects;
    std::vector<MqttSubscription> subscriptions;
    // Consumed one per "kitrel/" subscription, in place of the batch.
    std::deque<std::string> scriptedSubacks;
    std::size_t livePublishes = 0, pubacks = 0;
    int connackCode = 0;
    bool silent = false;
    bool closeAfterNextPublish = false;

    // Adding to the eventfd counter makes a poll on it return.
    static void wakeUp(int fd) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(fd, &one, sizeof one);
    }

    void acceptLoop() {
        for (;;) {
            pollfd fds[2] = {{listener, POLLIN, 0}, {listenerWake, POLLIN, 0}};
            // A failed poll, such as one interrupted by a signal, is simply retried.
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) return;
            int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            int on = 1;
            // TCP_NODELAY makes small MQTT packets leave at once rather than waiting to coalesce.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            auto c = std::make_shared<Connection>();
            c->fd = fd;
            c->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            std::lock_guard lock(mutex);
            // The check runs under the lock, so stop() has a copy of every connection it must
            // join. A client accepted after stop began is closed here instead.
            if (stopping) {
                ::close(fd);
                ::close(c->wake);
                return;
            }
            connections.push_back(c);
            c->thread = std::thread([self = shared_from_this(), c] { self->serve(*c); });
        }
    }

    // Reads exactly n bytes (false when the peer went away).
    static bool readFully(SSL* ssl, char* out, std::size_t n) {
        while (n > 0) {
            // Each read is capped at 1 MiB so the count fits the int that SSL_read takes.
            int got = SSL_read(ssl, out, static_cast<int>(std::min<std::size_t>(n, 1 << 20)));
            if (got <= 0) return false;
            out += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

    static bool readPacket(SSL* ssl, std::uint8_t& header, std::string& body) {
        char h;
        if (!readFully(ssl, &h, 1)) return false;
        header = static_cast<std::uint8_t>(h);
        std::size_t length = 0, multiplier = 1;
        // Reads at most four length digits and stops at the first digit without 0x80.
        for (int i = 0; i < 4; ++i) {
            char d;
            if (!readFully(ssl, &d, 1)) return false;
            length += (std::uint8_t(d) & 0x7f) * multiplier;
            multiplier *= 128;
            if (!(std::uint8_t(d) & 0x80)) break;
        }
        body.assign(length, '\0');
        // Bodies of length zero, such as PINGREQ, need no further read.
        return length == 0 || readFully(ssl, body.data(), length);
    }

    // Sends what is queued for the connection; false when it is to close.
    bool flush(Connection& c) {
        // The outbox is swapped out under the lock and written unlocked, so publish() can keep
        // queuing meanwhile.
        std::deque<std::string> out;
        bool closeAfter = false;
        {
            std::lock_guard lock(mutex);
            out.swap(c.outbox);
            closeAfter = c.closeRequested;
        }
        for (auto& bytes : out)
            if (SSL_write(c.ssl, bytes.data(), static_cast<int>(bytes.size())) <= 0) return false;
        // Queued bytes are written before the close takes effect. A refusing CONNACK therefore
        // still reaches the client.
        return !closeAfter;
    }

    // Every caller here holds `mutex`, which guards `outbox` against the swap in flush().
    void send(Connection& c, std::string bytes) {
        // Called on the connection's own thread or under the lock; queued either way so one
        // thread writes.
        c.outbox.push_back(std::move(bytes));
        wakeUp(c.wake);
    }

    std::string batchFor(const std::string& userId) {
        auto it = kept.find(userId);
        // With nothing kept, the payload is the single granted-QoS byte and carries no batch.
        if (it == kept.end() || it->second.empty()) return std::string(1, '\x01');
        std::vector<std::pair<std::uint32_t, std::string>> records;
        for (auto& k : it->second)
            records.emplace_back(k.id, k.json);
        return packBatch(records);
    }

    static std::string userOf(const std::string& clientId) {
        // "kitrel/42" gives "42". Any other client id gives an empty user.
        return clientId.rfind("kitrel/", 0) == 0 ? clientId.substr(7) : "";
    }

    void handle(Connection& c, std::uint8_t header, const std::string& body) {
        std::lock_guard lock(mutex);
        // The packet type is the header's high nibble.
        switch (header >> 4) {
            case 1: {  // CONNECT
                MqttConnect record;
                std::size_t pos = 0;
                // Needs the protocol name plus four bytes: level, flags and keep-alive. A shorter
                // CONNECT closes the connection with no CONNACK.
                if (!readString(body, pos, record.protocolName) || pos + 4 > body.size()) {
                    c.closeRequested = true;
                    return;
                }
                record.level = std::uint8_t(body[pos]);
                record.cleanSession = (std::uint8_t(body[pos + 1]) & 0x02) != 0;
                record.keepAlive = (std::uint8_t(body[pos + 2]) << 8) | std::uint8_t(body[pos + 3]);
                pos += 4;
                // A missing client id leaves it empty, and the CONNECT is still recorded.
                readString(body, pos, record.clientId);
                c.clientId = record.clientId;
                connects.push_back(record);
                // When silent, the CONNECT is recorded but never answered.
                if (silent) return;
                bool known = (record.protocolName == "MQIsdp" && record.level == 3) ||
                             (record.protocolName == "MQTT" && record.level == 4);
                // An unknown protocol name or level gets return code 1, otherwise the configured
                // code. Any nonzero code closes the connection once the CONNACK is written.
                int code = known ? connackCode : 1;
                send(c, packet(0x20, std::string{'\0', static_cast<char>(code)}));
                if (code != 0) c.closeRequested = true;
                return;
            }
            case 8: {  // SUBSCRIBE
                if (body.size() < 2) return;
                int id = (std::uint8_t(body[0]) << 8) | std::uint8_t(body[1]);
                std::size_t pos = 2;
                std::string payload;
                std::string topic;
                // Each topic must be followed by its QoS byte. A truncated entry ends the loop,
                // and earlier topics are still answered.
                while (readString(body, pos, topic) && pos < body.size()) {
                    int qos = std::uint8_t(body[pos++]);
                    subscriptions.push_back({c.clientId, topic, qos});
                    // "$DELDOWN/kitrel/42:7" drops message 7 from user "42"'s store and grants QoS
                    // 1.
                    if (topic.rfind("$DELDOWN/", 0) == 0) {
                        acknowledge(topic.substr(9));
                        payload += '\x01';
                    } else if (topic == c.clientId && !userOf(topic).empty()) {
                        c.subscribed = true;
                        if (!scriptedSubacks.empty()) {
                            payload += scriptedSubacks.front();
                            scriptedSubacks.pop_front();
                        } else {
                            payload += batchFor(userOf(topic));
                        }
                    } else {
                        payload += '\x01';
                    }
                }
                // One SUBACK answers all topics, with their return bytes in request order.
                if (!silent) send(c, packet(0x90, packetId(id) + payload));
                return;
            }
            case 4:  // PUBACK
                // PUBACKs are counted only. Their ids are not matched, and nothing leaves `kept`.
                ++pubacks;
                return;
            case 12:  // PINGREQ
                if (!silent) send(c, packet(0xd0, ""));
                return;
            case 14:  // DISCONNECT
                // Wakes the serving thread so flush() sees the close request and the loop ends.
                c.closeRequested = true;
                wakeUp(c.wake);
                return;
            // Every other type is ignored, including PUBLISH from clients.
            default:
                return;
        }
    }

    // "kitrel/<id>:<message id>": that message leaves the user's store.
    void acknowledge(const std::string& what) {
        // The last colon splits the text. A non-numeric id gives 0, which no kept message has,
        // since ids start at 1.
        auto colon = what.rfind(':');
        if (colon == std::string::npos) return;
        std::string user = userOf(what.substr(0, colon));
        int id = std::atoi(what.c_str() + colon + 1);
        auto it = kept.find(user);
        if (it == kept.end()) return;
        auto& list = it->second;
        list.erase(
            std::remove_if(list.begin(), list.end(), [id](const Kept& k) { return k.id == id; }),
            list.end());
    }

    void serve(Connection& c) {
        // The context demands a client certificate, so a client without one fails here and the
        // thread goes straight to cleanup.
        c.ssl = SSL_new(ctx);
        SSL_set_fd(c.ssl, c.fd);
        bool ok = SSL_accept(c.ssl) == 1;
        if (ok) {
            std::lock_guard lock(mutex);
            c.tlsDone = true;
        }
        // Notified on failure too, so waiters re-check the count either way.
        changed.notify_all();
        while (ok) {
            // SSL may already hold decrypted bytes the socket no longer shows as readable, so poll
            // is skipped then.
            if (!SSL_has_pending(c.ssl)) {
                pollfd fds[2] = {{c.fd, POLLIN, 0}, {c.wake, POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0) continue;
                // Drains the eventfd counter, then writes whatever other threads queued, such as
                // live PUBLISHes or a drop.
                if (fds[1].revents) {
                    std::uint64_t n;
                    [[maybe_unused]] auto r = ::read(c.wake, &n, sizeof n);
                    if (!flush(c)) break;
                    {
                        std::lock_guard lock(mutex);
                        if (stopping) break;
                    }
                }
                // A wake with no incoming data goes back to polling without a blocking read.
                if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            }
            std::uint8_t header;
            std::string body;
            if (!readPacket(c.ssl, header, body)) break;
            handle(c, header, body);
            if (!flush(c)) break;
        }
        {
            // The Connection stays in `connections` until stop(). These flags make
            // openConnections() and publish() ignore it.
            std::lock_guard lock(mutex);
            c.tlsDone = false;
            c.subscribed = false;
            c.closeRequested = true;
        }
        changed.notify_all();
        // The descriptors stay open until stop() closes them, so their numbers cannot be reused
        // while stop() still uses them.
        SSL_shutdown(c.ssl);
        ::shutdown(c.fd, SHUT_RDWR);
    }

    void stop() {
        std::vector<std::shared_ptr<Connection>> all;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            all = connections;
        }
        if (listenerWake >= 0) wakeUp(listenerWake);
        if (acceptThread.joinable()) acceptThread.join();
        // Shutting the socket ends a blocked SSL_read, and the eventfd wake ends a blocked poll.
        for (auto& c : all) {
            ::shutdown(c->fd, SHUT_RDWR);
            wakeUp(c->wake);
        }
        // The SSL object and descriptors are freed only after the thread using them has been
        // joined.
        for (auto& c : all) {
            if (c->thread.joinable()) c->thread.join();
            SSL_free(c->ssl);
            ::close(c->fd);
            ::close(c->wake);
        }
        if (listener >= 0) ::close(listener);
        if (listenerWake >= 0) ::close(listenerWake);
        if (ctx) SSL_CTX_free(ctx);
    }
};

MqttTestBroker::MqttTestBroker(const TestCA* ca, const std::string& listenAddress)
    : impl_(std::make_shared<Impl>()) {
    // A null `ca` uses TestCA::shared().
    const TestCA& certs = ca ? *ca : TestCA::shared();
    impl_->ctx = SSL_CTX_new(TLS_server_method());
    // Any failed setup step returns before the accept thread starts, so running() reports false.
    if (!impl_->ctx) return;
    if (SSL_CTX_use_certificate_chain_file(impl_->ctx, certs.certFile().c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(impl_->ctx, certs.keyFile().c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_load_verify_locations(impl_->ctx, certs.caFile().c_str(), nullptr) != 1)
        return;
    SSL_CTX_set_verify(impl_->ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);

    impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Only 127.x.x.x addresses are accepted.
    if (inet_pton(AF_INET, listenAddress.c_str(), &address.sin_addr) != 1 ||
        (ntohl(address.sin_addr.s_addr) >> 24) != 127)
        return;
    socklen_t size = sizeof address;
    // Port 0 from the zeroed address lets the kernel pick a free port. getsockname reads it back.
    if (::bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(impl_->listener, 64) != 0 ||
        ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    impl_->port = ntohs(address.sin_port);
    impl_->listenerWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // A client that goes away mid-write must not kill the test: the broker's threads start
    // with SIGPIPE blocked.
    sigset_t pipe, previous;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // A new thread inherits the creating thread's signal mask. The mask is changed only around the
    // thread's creation, then restored for the caller, while the serving threads inherit it from
    // the accept thread.
    pthread_sigmask(SIG_BLOCK, &pipe, &previous);
    impl_->acceptThread = std::thread([impl = impl_.get()] { impl->acceptLoop(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

MqttTestBroker::~MqttTestBroker() {
    impl_->stop();
}

// True only when the constructor reached the start of the accept thread.
bool MqttTestBroker::running() const {
    return impl_->acceptThread.joinable();
}
int MqttTestBroker::port() const {
    return impl_->port;
}

int MqttTestBroker::publish(const std::string& userId, const std::string& json) {
    std::lock_guard lock(impl_->mutex);
    int& last = impl_->lastId[userId];
    // Ids run 1, 2, … up to 65535, after which 65535 % 65535 + 1 wraps back to 1.
    last = last % 65535 + 1;
    // Kept even when no client is subscribed or the broker is silent.
    impl_->kept[userId].push_back({last, json});
    std::string body;
    // The PUBLISH body holds topic "kitrel/<id>", then the packet id, then the JSON. Header 0x32
    // is PUBLISH at QoS 1.
    putString(body, "kitrel/" + userId);
    body += packetId(last) + json;
    for (auto& c : impl_->connections) {
        if (!c->subscribed || c->clientId != "kitrel/" + userId || impl_->silent) continue;
        impl_->send(*c, packet(0x32, body));
        ++impl_->livePublishes;
        // The flag is consumed by the first matching connection. Its close follows after flush()
        // has written this PUBLISH.
        if (impl_->closeAfterNextPublish) {
            impl_->closeAfterNextPublish = false;
            c->closeRequested = true;
        }
    }
    return last;
}

std::vector<int> MqttTestBroker::kept(const std::string& userId) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<int> out;
    auto it = impl_->kept.find(userId);
    if (it != impl_->kept.end())
        for (auto& k : it->second)
            out.push_back(k.id);
    return out;
}

std::size_t MqttTestBroker::livePublishes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->livePublishes;
}
std::size_t MqttTestBroker::pubacks() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->pubacks;
}
std::vector<MqttConnect> MqttTestBroker::connects() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->connects;
}
std::vector<MqttSubscription> MqttTestBroker::subscriptions() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->subscriptions;
}
// Closed connections stay in the vector, but their `tlsDone` is false.
int MqttTestBroker::openConnections() const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(std::count_if(impl_->connections.begin(), impl_->connections.end(),
                                          [](auto& c) { return c->tlsDone; }));
}

bool MqttTestBroker::waitForOpenConnections(int count, double timeoutSeconds) const {
    std::unique_lock lock(impl_->mutex);
    // The predicate is re-checked on each open or close and requires exactly `count`, not at
    // least.
    return impl_->changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        return std::count_if(impl_->connections.begin(), impl_->connections.end(),
                             [](auto& c) { return c->tlsDone; }) == count;
    });
}

void MqttTestBroker::scriptSuback(std::string payload) {
    std::lock_guard lock(impl_->mutex);
    impl_->scriptedSubacks.push_back(std::move(payload));
}
// Applies to CONNECTs handled afterwards, and only to known protocol levels.
void MqttTestBroker::setConnackCode(int code) {
    std::lock_guard lock(impl_->mutex);
    impl_->connackCode = code;
}
void MqttTestBroker::setSilent(bool silent) {
    std::lock_guard lock(impl_->mutex);
    impl_->silent = silent;
}
void MqttTestBroker::closeAfterNextPublish() {
    std::lock_guard lock(impl_->mutex);
    impl_->closeAfterNextPublish = true;
}
// Each serving thread closes its own connection after its next flush().
void MqttTestBroker::dropConnections() {
    std::lock_guard lock(impl_->mutex);
    for (auto& c : impl_->connections) {
        c->closeRequested = true;
        Impl::wakeUp(c->wake);
    }
}

std::string MqttTestBroker::packBatch(
    const std::vector<std::pair<std::uint32_t, std::string>>& records) {
    // Starts with the granted-QoS byte, then the record count, then each record's id, its
    // compressed length and its data.
    std::string out(1, '\x01');
    putBE32(out, static_cast<std::uint32_t>(records.size()));
    for (auto& [id, json] : records) {
        // compressBound gives room for the worst case, and the buffer is cut back to the size
        // compress() reports.
        uLongf size = compressBound(json.size());
        std::string packed(size, '\0');
        compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                 reinterpret_cast<const Bytef*>(json.data()), json.size());
        packed.resize(size);
        putBE32(out, id);
        putBE32(out, static_cast<std::uint32_t>(packed.size()));
        out += packed;
    }
    return out;
}

}  // namespace zorvan::testing
