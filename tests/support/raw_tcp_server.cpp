/*
 * Runs a loopback test server on an io_context driven by one background thread, which the
 * constructor starts and the destructor stops and joins. Each accepted connection takes the next
 * index in a shared vector and a copy of the script in force at that moment. It then gets a
 * Session that performs the TLS handshake when a context is loaded, reads repeatedly and appends
 * each chunk under the mutex. A session lives only while a pending handler holds its shared
 * pointer. Every update notifies one condition variable, and the waiting queries re-check their
 * predicates on it under the same mutex.
 */
#include "support/raw_tcp_server.h"

#include <array>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zorvan::testing {

namespace {

using asio::ip::tcp;

}  // namespace

RawTcpServer::Script RawTcpServer::Script::answering(std::string bytes, std::string trigger) {
    Script script;
    script.action = Action::Answer;
    script.answer = std::move(bytes);
    script.trigger = std::move(trigger);
    return script;
}

RawTcpServer::Script RawTcpServer::Script::closing(std::string trigger) {
    Script script;
    script.action = Action::Close;
    script.trigger = std::move(trigger);
    return script;
}

RawTcpServer::Script RawTcpServer::Script::silent() {
    Script script;
    script.action = Action::Silent;
    return script;
}

// State shared by the io thread and the test thread; `mutex` guards `script` and `connections`,
// and `changed` is signalled after each update.
struct RawTcpServer::Impl {
    // The state of one accepted connection, shared with the test's queries.
    struct RawConnection {
        std::string bytes;
        bool closed = false;
        // Set the first time the trigger is found, so a script fires at most once per connection.
        bool acted = false;
    };

    // A connection's stream, plain or TLS, and its buffer; lives while it has work in flight.
    struct Session : std::enable_shared_from_this<Session> {
        Session(Impl& owner, tcp::socket socket, std::size_t index, Script script)
            : owner(owner), index(index), script(std::move(script)) {
            if (owner.tlsContext)
                tls = std::make_unique<asio::ssl::stream<tcp::socket>>(std::move(socket),
                                                                       *owner.tlsContext);
            else
                plain = std::make_unique<tcp::socket>(std::move(socket));
        }

        tcp::socket& lowest() { return tls ? tls->next_layer() : *plain; }

        void start() {
            // A TLS session reads only after a successful handshake; a failed handshake is
            // recorded as a closed connection with no bytes.
            if (!tls) return begin();
            tls->async_handshake(asio::ssl::stream_base::server,
                                 [self = shared_from_this()](const asio::error_code& ec) {
                                     if (ec) return self->finish();
                                     self->begin();
                                 });
        }

        void begin() {
            // A Close script with an empty trigger ends the connection before any read; an Answer
            // with an empty trigger fires on the first chunk, since find of an empty string
            // returns 0.
            if (script.action == Script::Action::Close && script.trigger.empty()) return finish();
            read();
        }

        void read() {
            // Each handler captures a shared pointer to the session, keeping it alive until the
            // handler runs; any error, end of stream included, ends the connection.
            auto done = [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                if (ec) return self->finish();
                self->onBytes(n);
            };
            if (tls)
                tls->async_read_some(asio::buffer(scratch), std::move(done));
            else
                plain->async_read_some(asio::buffer(scratch), std::move(done));
        }

        // The trigger is searched for in all bytes received so far, so a trigger split over two
        // reads, say "\r\n0" then "\r\n\r\n", still matches on the second.
        void onBytes(std::size_t n) {
            bool act = false;
            {
                std::lock_guard lock(owner.mutex);
                RawConnection& c = owner.connections[index];
                c.bytes.append(scratch.data(), n);
                if (!c.acted && script.action != Script::Action::Silent &&
                    c.bytes.find(script.trigger) != std::string::npos) {
                    c.acted = true;
                    act = true;
                }
            }
            owner.changed.notify_all();
            if (act && script.action == Script::Action::Close) return finish();
            // An Answer with an empty answer still marks the script as acted, but sends nothing.
            if (act && !script.answer.empty()) {
                auto done = [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                    if (ec) self->finish();
                };
                if (tls)
                    asio::async_write(*tls, asio::buffer(script.answer), std::move(done));
                else
                    asio::async_write(*plain, asio::buffer(script.answer), std::move(done));
            }
            // Reading continues while the answer is written, so bytes the peer sends later are
            // still recorded.
            read();
        }

        void finish() {
            // Errors are ignored because the socket may already be closed by the peer or by an
            // earlier finish.
            asio::error_code ignored;
            lowest().shutdown(tcp::socket::shutdown_both, ignored);
            lowest().close(ignored);
            {
                std::lock_guard lock(owner.mutex);
                owner.connections[index].closed = true;
            }
            owner.changed.notify_all();
        }

        Impl& owner;
        std::size_t index;
        Script script;
        std::unique_ptr<asio::ssl::stream<tcp::socket>> tls;
        std::unique_ptr<tcp::socket> plain;
        std::array<char, 4096> scratch{};
    };

    // The script is copied under the lock at accept time, so setScript only changes connections
    // accepted afterwards. Accepting is re-armed after each success and stops at the first error.
    void accept() {
        acceptor.async_accept([self = this](const asio::error_code& ec, tcp::socket socket) {
            if (ec) return;
            std::size_t index;
            Script current;
            {
                std::lock_guard lock(self->mutex);
                index = self->connections.size();
                self->connections.emplace_back();
                current = self->script;
            }
            self->changed.notify_all();
            std::make_shared<Session>(*self, std::move(socket), index, std::move(current))->start();
            self->accept();
        });
    }

    bool waitFor(const std::function<bool()>& done, double timeoutSeconds) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), done);
    }

    // Declared so that the acceptor and the pending sessions go before the TLS context.
    std::unique_ptr<asio::ssl::context> tlsContext;
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable changed;
    Script script;
    // Indexed in accept order and never shrunk, so an index stays valid for the server's lifetime.
    std::vector<RawConnection> connections;
};

// In TLS mode the server presents the chain and key of the given CA, or of the shared one when
// none is given; port 0 lets the system pick a free port.
RawTcpServer::RawTcpServer(Mode mode, const TestCA* ca) : impl_(std::make_unique<Impl>()) {
    if (mode == Mode::TLS) {
        const TestCA& certs = ca ? *ca : TestCA::shared();
        impl_->tlsContext = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        impl_->tlsContext->use_certificate_chain_file(certs.certFile());
        impl_->tlsContext->use_private_key_file(certs.keyFile(), asio::ssl::context::pem);
    }
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    // The first accept is queued before the thread starts, so run() has work and does not return
    // at once.
    impl_->accept();
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

RawTcpServer::~RawTcpServer() {
    // Stopping and joining before impl_ is destroyed keeps the thread from using a freed Impl.
    impl_->io.stop();
    impl_->thread.join();
}

int RawTcpServer::port() const {
    return impl_->acceptor.local_endpoint().port();
}

void RawTcpServer::setScript(Script script) {
    std::lock_guard lock(impl_->mutex);
    impl_->script = std::move(script);
}

std::size_t RawTcpServer::connections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->connections.size();
}

std::string RawTcpServer::received(std::size_t index) const {
    std::lock_guard lock(impl_->mutex);
    return index < impl_->connections.size() ? impl_->connections[index].bytes : std::string();
}

bool RawTcpServer::closed(std::size_t index) const {
    std::lock_guard lock(impl_->mutex);
    return index < impl_->connections.size() && impl_->connections[index].closed;
}

bool RawTcpServer::waitForBytes(std::size_t index, std::size_t count, double timeoutSeconds) const {
    // With count 5 and 3 bytes received, this waits for 2 more or the timeout; an index not yet
    // accepted keeps the predicate false.
    return impl_->waitFor(
        [&] {
            return index < impl_->connections.size() &&
                   impl_->connections[index].bytes.size() >= count;
        },
        timeoutSeconds);
}

bool RawTcpServer::waitForText(std::size_t index, const std::string& text,
                               double timeoutSeconds) const {
    return impl_->waitFor(
        [&] {
            return index < impl_->connections.size() &&
                   impl_->connections[index].bytes.find(text) != std::string::npos;
        },
        timeoutSeconds);
}

bool RawTcpServer::waitForClose(std::size_t index, double timeoutSeconds) const {
    return impl_->waitFor(
        [&] { return index < impl_->connections.size() && impl_->connections[index].closed; },
        timeoutSeconds);
}

}  // namespace zorvan::testing
