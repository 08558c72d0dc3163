/*
 * Tests StreamSocket, which connects to a host, writes, reads up to a delimiter or a fixed length,
 * and reports connect, read and disconnect events to a delegate. SocketEvents records each event
 * as a string, notes whether it ran on the socket's serial queue, and lets a test block until a
 * given number of events has arrived. The fixture creates sockets on that queue and connects them
 * to a scripted raw TCP server, over plain TCP or over TLS with the shared test CA.
 */
#include "net/stream_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "fnd/dispatch.h"
#include "support/app_test.h"
#include "support/raw_tcp_server.h"

namespace {

using namespace zorvan::testing;

// Every report of a socket, with whether it ran on the expected queue.
class SocketEvents : public net::StreamSocketDelegate {
  public:
    explicit SocketEvents(std::shared_ptr<fnd::dispatch::Queue> queue) : queue_(std::move(queue)) {}

    void socketDidConnect(net::StreamSocket&, const std::string& host, int port) override {
        add("connect " + host + ":" + std::to_string(port));
    }
    void socketDidRead(net::StreamSocket&, const std::string& data, long tag) override {
        add("read " + std::to_string(tag) + " " + data);
    }
    void socketDidDisconnect(net::StreamSocket&, const std::string& error) override {
        // An empty error string means the disconnect was asked for on this side; any error text is
        // recorded as lost.
        add(error.empty() ? "closed here" : "lost");
    }

    bool waitFor(std::size_t count, double seconds = 10) {
        std::unique_lock lock(mutex_);
        // Returns false when the time runs out before count events have arrived.
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return events_.size() >= count; });
    }
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool allOnQueue() {
        std::lock_guard lock(mutex_);
        return onQueue_;
    }

  private:
    void add(std::string event) {
        {
            std::lock_guard lock(mutex_);
            // A single event delivered off the queue makes allOnQueue false from then on.
            onQueue_ = onQueue_ && queue_->isCurrent();
            events_.push_back(std::move(event));
        }
        // Notified after the lock is released, so the waiting thread can take the lock straight
        // away.
        changed_.notify_all();
    }
    std::shared_ptr<fnd::dispatch::Queue> queue_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    bool onQueue_ = true;
};

class StreamSocketTest : public AppTest {
  protected:
    std::shared_ptr<net::StreamSocket> socket(const std::shared_ptr<SocketEvents>& to) {
        return net::StreamSocket::create(to, queue);
    }
    std::shared_ptr<net::StreamSocket> connected(int port, bool tls = false) {
        auto s = socket(events);
        net::StreamSocket::Options options;
        options.tls = tls;
        options.caFile = TestCA::shared().caFile();
        // A true result means only that the attempt began; the refused case below also returns
        // true and reports "lost" afterwards.
        EXPECT_TRUE(s->connect("127.0.0.1", port, options, nullptr));
        return s;
    }

    std::shared_ptr<fnd::dispatch::Queue> queue = fnd::dispatch::serial("VNCSocketQueue");
    std::shared_ptr<SocketEvents> events = std::make_shared<SocketEvents>(queue);
};

TEST_F(StreamSocketTest, WritesGivenBeforeTheConnectionLeaveInOrder) {
    RawTcpServer server;
    server.setScript(RawTcpServer::Script::silent());
    auto s = connected(server.port());
    // Written right after connect, possibly before it completes; the server must still receive
    // them in order.
    for (const char* piece : {"first ", "second ", "third"})
        s->write(piece);
    ASSERT_TRUE(server.waitForText(0, "third"));
    EXPECT_EQ(server.received(0), "first second third");
    ASSERT_TRUE(events->waitFor(1));
    EXPECT_EQ(events->events()[0], "connect 127.0.0.1:" + std::to_string(server.port()));
    s->disconnect();
    ASSERT_TRUE(events->waitFor(2));
    EXPECT_EQ(events->events()[1], "closed here");
    EXPECT_TRUE(events->allOnQueue());
}

TEST_F(StreamSocketTest, ReadsUpToEachDelimiterInTurn) {
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        RawTcpServer server(tls ? RawTcpServer::Mode::TLS : RawTcpServer::Mode::Plain);
        server.setScript(
            RawTcpServer::Script::answering("HEAD\r\n\r\nbody\r\n0\r\n\r\nrest", "go"));
        auto local = std::make_shared<SocketEvents>(queue);
        // Replaced on each iteration so that the previous server's events do not count toward this
        // one.
        events = local;
        auto s = connected(server.port(), tls);
        // Both reads are queued before the script answers; the "go" written below triggers the
        // answer.
        s->readToDelimiter("\r\n\r\n", 1);
        s->readToDelimiter("\r\n0\r\n\r\n", 2);
        s->readLength(3, 3);  // a read by length takes what came after the last delimiter
        s->write("go");
        ASSERT_TRUE(local->waitFor(4));
        EXPECT_EQ(local->events()[1], "read 1 HEAD\r\n\r\n");
        EXPECT_EQ(local->events()[2], "read 2 body\r\n0\r\n\r\n");
        // After both delimiters are consumed, "rest" is left over and a length of 3 takes "res".
        // Index 0 holds the connect event.
        EXPECT_EQ(local->events()[3], "read 3 res");
        s->disconnect();
        ASSERT_TRUE(local->waitFor(5));
        // Exactly five events: connect, three reads and the close, with nothing extra.
        EXPECT_EQ(local->events().size(), 5u);
    }
}

TEST_F(StreamSocketTest, TlsByNameChecksTheCertificatesName) {
    RawTcpServer server(RawTcpServer::Mode::TLS);
    server.setScript(RawTcpServer::Script::answering("pong\n", "ping"));
    auto s = socket(events);
    net::StreamSocket::Options options;
    options.tls = true;
    options.caFile = TestCA::shared().caFile();
    // Connecting by name makes the certificate's name count, so localhost must be one of the names
    // it covers.
    ASSERT_TRUE(s->connect("localhost", server.port(), options, nullptr));
    s->readToDelimiter("\n", 7);
    s->write("ping");
    ASSERT_TRUE(events->waitFor(2));
    EXPECT_EQ(events->events()[1], "read 7 pong\n");
    s->disconnect();
}

TEST_F(StreamSocketTest, ALostConnectionIsReportedOnce) {
    RawTcpServer closing;
    closing.setScript(RawTcpServer::Script::closing("go"));
    RawTcpServer impostor(RawTcpServer::Mode::TLS, &TestCA::untrusted());
    impostor.setScript(RawTcpServer::Script::silent());
    int refusedPort;
    {
        // The server is destroyed when this block ends, leaving a port on which nothing listens.
        RawTcpServer gone;
        refusedPort = gone.port();
    }
    struct Case {
        const char* name;
        int port;
        bool tls;
        std::vector<std::string> expected;
    };
    // Expected entries are prefixes, so "lost" matches any error text. Each case must report the
    // loss exactly once, even though disconnect is still called afterwards.
    const std::vector<Case> cases = {
        {"closed by the peer", closing.port(), false, {"connect", "lost"}},
        {"refused", refusedPort, false, {"lost"}},
        {"certificate of another CA", impostor.port(), true, {"lost"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto local = std::make_shared<SocketEvents>(queue);
        events = local;
        auto s = connected(c.port, c.tls);
        s->readToDelimiter("\r\n", 0);
        s->write("go");
        ASSERT_TRUE(local->waitFor(c.expected.size()));
        s->disconnect();
        // Lets background work finish, so a late duplicate report would show in the count.
        fnd::dispatch::waitForBackgroundIdle(10);
        auto seen = local->events();
        ASSERT_EQ(seen.size(), c.expected.size());
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i].substr(0, c.expected[i].size()), c.expected[i]);
    }
    // The failed handshake means the "go" write never reached the impostor.
    EXPECT_EQ(impostor.received(0), "");
}

TEST_F(StreamSocketTest, AConnectionThatCannotBeginIsRefusedAtOnce) {
    struct Case {
        const char* name;
        std::string host;
        int port;
        std::string caFile;
    };
    // Each case is refused synchronously with an error message: an empty host, a port outside 1 to
    // 65535, or TLS with a missing CA file.
    const std::vector<Case> cases = {
        {"no host", "", 80, ""},
        {"port 0", "127.0.0.1", 0, ""},
        {"port past 65535", "127.0.0.1", 70000, ""},
        {"missing CA file", "127.0.0.1", 443, "/nonexistent/ca.pem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = socket(events);
        net::StreamSocket::Options options;
        options.tls = !c.caFile.empty();
        options.caFile = c.caFile;
        std::string error;
        EXPECT_FALSE(s->connect(c.host, c.port, options, &error));
        EXPECT_FALSE(error.empty());
        s->disconnect();
    }
    RawTcpServer server;
    auto used = connected(server.port());
    // A socket that has already connected refuses a second connect.
    EXPECT_FALSE(used->connect("127.0.0.1", server.port(), {}, nullptr));
    used->disconnect();
    ASSERT_TRUE(events->waitFor(1));
    fnd::dispatch::waitForBackgroundIdle(10);
    // The rfind test at position 0 checks for the "connect" prefix; none of the refused attempts
    // may have produced a "lost" report.
    for (const std::string& e : events->events())
        EXPECT_TRUE(e.rfind("connect", 0) == 0 || e == "closed here") << e;
}

}  // namespace
