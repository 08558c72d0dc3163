/*
 * Implements StreamSocket on one shared asio I/O thread, giving each socket its own strand so that
 * its handlers run one at a time. Public calls post to that strand, which runs the chain: resolve,
 * connect, an optional TLS handshake, then Connected. Once connected, queued writes and reads are
 * pumped one operation each at a time. State moves Idle, Connecting, Connected, Closed. Delegate
 * calls never run on the I/O thread; report hands them to the socket's dispatch queue. Every
 * posted handler holds a shared_ptr, so the socket outlives its pending work.
 */
#include "net/stream_socket.h"

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <array>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <future>
#include <thread>
#include <utility>

#include "fnd/dispatch.h"
#include "fnd/thread.h"

namespace net {
namespace {

using asio::ip::tcp;

// One I/O thread serves every stream socket; it lives until the program ends. Then it is
// stopped before OpenSSL (started when its library loaded) frees what a handshake may be using.
asio::io_context& socketIoContext() {
    // C++ runs this static initializer once, even with concurrent callers, so only one context and
    // one thread exist. The context is never deleted.
    static asio::io_context* context = [] {
        // The concurrency hint 1 matches the single thread that runs it.
        auto* io = new asio::io_context(1);
        // These are statics so that the atexit lambda, which captures nothing, can reach them.
        static std::promise<void> ran;
        static std::future<void> ranOut = ran.get_future();
        fnd::startThread([io] {
            // Without the work guard, run() would return as soon as no socket had work pending;
            // with it, only stop() ends the loop.
            auto guard = asio::make_work_guard(*io);
            io->run();
            // Its OpenSSL state (error queue, random generators) is freed here rather than by
            // the thread's exit, which races the program's own end and its leak check.
            OPENSSL_thread_stop();
            ran.set_value();
        }).detach();
        // At exit the loop is stopped. The wait lets the thread reach OPENSSL_thread_stop first,
        // but gives up after two seconds so exit cannot hang.
        std::atexit([] {
            socketIoContext().stop();
            ranOut.wait_for(std::chrono::seconds(2));
        });
        return io;
    }();
    return *context;
}

std::string socketErrorText(const asio::error_code& error) {
    // A clean close by the peer arrives as eof and gets a plainer text; any other error uses the
    // system's message.
    if (error == asio::error::eof) return "Socket closed by remote peer";
    return error.message();
}

}  // namespace

struct StreamSocket::Impl {
    enum class State { Idle, Connecting, Connected, Closed };

    Impl(std::weak_ptr<StreamSocketDelegate> d, std::shared_ptr<fnd::dispatch::Queue> q)
        : strand(asio::make_strand(socketIoContext())),
          resolver(strand),
          delegate(std::move(d)),
          queue(std::move(q)) {}

    // With TLS, the TCP socket sits under the ssl stream. Connecting, shutdown and close act on
    // this bottom layer. After a successful connect, exactly one of tls and plain is set.
    tcp::socket& lowest() { return tls ? tls->next_layer() : *plain; }

    // Every handler of this socket runs through the strand, which is why the state fields below
    // need no lock.
    asio::strand<asio::io_context::executor_type> strand;
    tcp::resolver resolver;
    std::unique_ptr<asio::ssl::context> sslContext;
    std::unique_ptr<asio::ssl::stream<tcp::socket>> tls;
    std::unique_ptr<tcp::socket> plain;
    std::weak_ptr<StreamSocketDelegate> delegate;
    std::shared_ptr<fnd::dispatch::Queue> queue;

    // Touched on the strand only.
    State state = State::Idle;
    // While writing is true, the front string is the one in flight. It is popped only after its
    // async_write completes, so its buffer stays valid for the whole operation.
    std::deque<std::string> writes;
    bool writing = false;
    // A read ends at its delimiter, or after its length when it has no delimiter.
    struct Read {
        std::string delimiter;
        std::size_t length = 0;
        long tag = 0;
    };
    std::deque<Read> reads;
    bool reading = false;
    // Bytes read but not yet delivered; each satisfied read takes its bytes from the front.
    std::string received;
    // Each async_read_some fills up to 4096 bytes here. The reading flag allows only one read in
    // flight, so a single buffer is enough.
    std::array<char, 4096> scratch{};
};

std::shared_ptr<StreamSocket> StreamSocket::create(std::weak_ptr<StreamSocketDelegate> delegate,
                                                   std::shared_ptr<fnd::dispatch::Queue> queue) {
    // A null queue means the delegate is called on the main dispatch queue.
    if (!queue) queue = fnd::dispatch::main();
    // The constructor is private, so make_shared cannot reach it. Every socket ends up owned by a
    // shared_ptr, which the shared_from_this calls in all methods need.
    return std::shared_ptr<StreamSocket>(new StreamSocket(std::move(delegate), std::move(queue)));
}

StreamSocket::StreamSocket(std::weak_ptr<StreamSocketDelegate> delegate,
                           std::shared_ptr<fnd::dispatch::Queue> queue)
    : impl_(std::make_unique<Impl>(std::move(delegate), std::move(queue))) {}

StreamSocket::~StreamSocket() = default;

bool StreamSocket::connect(const std::string& host, int port, const Options& options,
                           std::string* error) {
    auto refuse = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (host.empty()) return refuse("no host");
    if (port <= 0 || port > 65535) return refuse("port out of range");
    // host_ is set only by a connect that began, so any later connect is refused, even after the
    // socket closed.
    if (!host_.empty()) return refuse("socket already used");
    Impl& d = *impl_;
    if (options.tls) {
        d.sslContext = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
        asio::error_code ec;
        if (options.caFile.empty())
            d.sslContext->set_default_verify_paths(ec);
        else
            d.sslContext->load_verify_file(options.caFile, ec);
        // No field but the ssl context has changed yet, and host_ is still empty, so connect may
        // be called again.
        if (ec) return refuse("CA file: " + ec.message());
        d.sslContext->set_verify_mode(asio::ssl::verify_peer, ec);
        // verify_peer checks the certificate chain; host_name_verification also requires the
        // certificate to name this host.
        d.sslContext->set_verify_callback(asio::ssl::host_name_verification(host), ec);
        d.tls = std::make_unique<asio::ssl::stream<tcp::socket>>(d.strand, *d.sslContext);
        // The name the server picks its certificate by; an address literal is sent as none.
        asio::error_code notAnAddress;
        asio::ip::make_address(host, notAnAddress);
        if (notAnAddress) SSL_set_tlsext_host_name(d.tls->native_handle(), host.c_str());
    } else {
        d.plain = std::make_unique<tcp::socket>(d.strand);
    }
    host_ = host;
    port_ = port;
    // The captured shared_ptr keeps the socket alive until beginConnect runs on the strand.
    asio::post(d.strand, [self = shared_from_this()] { self->beginConnect(); });
    return true;
}

void StreamSocket::write(std::string bytes) {
    // An empty write is ignored.
    if (bytes.empty()) return;
    asio::post(impl_->strand, [self = shared_from_this(), bytes = std::move(bytes)]() mutable {
        // close clears the queues, so work that arrives after it is dropped.
        if (self->impl_->state == Impl::State::Closed) return;
        self->impl_->writes.push_back(std::move(bytes));
        self->pumpWrites();
    });
}

void StreamSocket::readToDelimiter(std::string delimiter, long tag) {
    if (delimiter.empty()) return;
    // Reads are queued in call order and delivered in that order.
    asio::post(impl_->strand, [self = shared_from_this(), delimiter = std::move(delimiter), tag] {
        if (self->impl_->state == Impl::State::Closed) return;
        self->impl_->reads.push_back({delimiter, 0, tag});
        self->pumpReads();
    });
}

void StreamSocket::readLength(std::size_t length, long tag) {
    if (length == 0) return;
    asio::post(impl_->strand, [self = shared_from_this(), length, tag] {
        if (self->impl_->state == Impl::State::Closed) return;
        self->impl_->reads.push_back({"", length, tag});
        self->pumpReads();
    });
}

void StreamSocket::disconnect() {
    // The empty error tells the delegate the socket was closed here, not by a failure.
    asio::post(impl_->strand, [self = shared_from_this()] { self->close(""); });
}

void StreamSocket::beginConnect() {
    Impl& d = *impl_;
    // Skips a second run and also a disconnect that landed before this post ran, which leaves the
    // state Closed.
    if (d.state != Impl::State::Idle) return;
    d.state = Impl::State::Connecting;
    d.resolver.async_resolve(
        host_, std::to_string(port_),
        [self = shared_from_this()](const asio::error_code& ec, tcp::resolver::results_type found) {
            // close cancels the resolver, and a disconnect leaves the state Closed, so a late
            // result is ignored.
            if (self->impl_->state != Impl::State::Connecting) return;
            if (ec) return self->close(socketErrorText(ec));
            // async_connect tries each resolved endpoint in turn until one connects or all fail.
            asio::async_connect(self->impl_->lowest(), found,
                                [self](const asio::error_code& ec, const tcp::endpoint&) {
                                    self->onConnected(ec);
                                });
        });
}

void StreamSocket::onConnected(const std::error_code& ec) {
    Impl& d = *impl_;
    if (d.state != Impl::State::Connecting) return;
    if (ec) return close(socketErrorText(ec));
    // A plain socket is ready at once. A TLS socket stays Connecting through the handshake, so a
    // close during it is still noticed.
    if (!d.tls) return onReady();
    d.tls->async_handshake(asio::ssl::stream_base::client,
                           [self = shared_from_this()](const asio::error_code& ec) {
                               if (self->impl_->state != Impl::State::Connecting) return;
                               if (ec) return self->close("TLS: " + socketErrorText(ec));
                               self->onReady();
                           });
}

void StreamSocket::onReady() {
    // The connect report is queued before any read's data, so the delegate hears of the connection
    // first. Work queued earlier starts now.
    impl_->state = Impl::State::Connected;
    report([host = host_, port = port_](StreamSocketDelegate& delegate, StreamSocket& socket) {
        delegate.socketDidConnect(socket, host, port);
    });
    pumpWrites();
    pumpReads();
}

void StreamSocket::pumpWrites() {
    Impl& d = *impl_;
    // Only one async_write runs at a time, so bytes leave in the order they were queued.
    if (d.state != Impl::State::Connected || d.writing || d.writes.empty()) return;
    d.writing = true;
    auto done = [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
        Impl& d = *self->impl_;
        // The flag is cleared even after a close, so that it never stays stuck.
        d.writing = false;
        if (d.state != Impl::State::Connected) return;
        if (ec) return self->close(socketErrorText(ec));
        d.writes.pop_front();
        self->pumpWrites();
    };
    if (d.tls)
        asio::async_write(*d.tls, asio::buffer(d.writes.front()), std::move(done));
    else
        asio::async_write(*d.plain, asio::buffer(d.writes.front()), std::move(done));
}

void StreamSocket::pumpReads() {
    Impl& d = *impl_;
    // Delivers every queued read that received already satisfies. Example: received holds
    // "ab\r\ncd" and the reads are [delimiter "\r\n", length 2]. The first gets "ab\r\n" (end = 2
    // + 2 = 4), the second gets "cd", and received is left empty.
    while (d.state == Impl::State::Connected && !d.reads.empty()) {
        const Impl::Read& read = d.reads.front();
        std::size_t end = read.length;
        if (read.delimiter.empty()) {
            if (d.received.size() < end) break;
        } else {
            std::size_t at = d.received.find(read.delimiter);
            if (at == std::string::npos) break;
            end = at + read.delimiter.size();
        }
        std::string data = d.received.substr(0, end);
        d.received.erase(0, end);
        report([data = std::move(data), tag = read.tag](StreamSocketDelegate& delegate,
                                                        StreamSocket& socket) {
            delegate.socketDidRead(socket, data, tag);
        });
        d.reads.pop_front();
    }
    // More data is requested only while some read is still unsatisfied, with at most one
    // async_read_some at a time.
    if (d.state != Impl::State::Connected || d.reading || d.reads.empty()) return;
    d.reading = true;
    auto done = [self = shared_from_this()](const asio::error_code& ec, std::size_t count) {
        Impl& d = *self->impl_;
        d.reading = false;
        if (d.state != Impl::State::Connected) return;
        if (ec) return self->close(socketErrorText(ec));
        // Appends the new bytes, then reruns the loop to see whether the front read is now
        // satisfied.
        d.received.append(d.scratch.data(), count);
        self->pumpReads();
    };
    if (d.tls)
        d.tls->async_read_some(asio::buffer(d.scratch), std::move(done));
    else
        d.plain->async_read_some(asio::buffer(d.scratch), std::move(done));
}

void StreamSocket::close(const std::string& error) {
    Impl& d = *impl_;
    if (d.state == Impl::State::Closed) return;
    // began is false only when connect never got as far as setting host_. Such a socket reports no
    // disconnect; one closed between connect and beginConnect still does.
    bool began = d.state != Impl::State::Idle || !host_.empty();
    d.state = Impl::State::Closed;
    d.writes.clear();
    d.reads.clear();
    asio::error_code ignored;
    // Cancelling makes a pending resolve complete with an error, and its handler then sees Closed.
    d.resolver.cancel();
    if (d.tls || d.plain) {
        // Shutting down the TCP socket beneath any TLS layer sends no TLS close. Pending
        // operations complete with an error, and their handlers return because the state is
        // Closed.
        d.lowest().shutdown(tcp::socket::shutdown_both, ignored);
        d.lowest().close(ignored);
    }
    if (!began) return;
    report([error](StreamSocketDelegate& delegate, StreamSocket& socket) {
        delegate.socketDidDisconnect(socket, error);
    });
}

void StreamSocket::report(std::function<void(StreamSocketDelegate&, StreamSocket&)> call) {
    // The delegate is held weakly, so the call is dropped once it is gone; self keeps the socket
    // alive until the queue runs the call.
    impl_->queue->async([self = shared_from_this(), call = std::move(call)] {
        if (auto delegate = self->impl_->delegate.lock()) call(*delegate, *self);
    });
}

}  // namespace net
