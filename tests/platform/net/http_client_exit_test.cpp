// The shared client outlives everything that may still send while the program ends (a detached
// download worker, a global queue): it is never destroyed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "net/http_client.h"
#include "net/transfer_gate.h"
#include "support/raw_tcp_server.h"
#include "support/test_ca.h"

namespace {

void sendAtExit() {
    // Port 1 refuses at once; what matters is calling through the client.
    net::HttpClient::shared().send(net::Request::get("http://127.0.0.1:1/"));
    std::_Exit(0);
}

TEST(HttpClientExitDeathTest, SendingWhileTheProgramEndsIsSafe) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the client exists, so it runs after anything the client's
            // construction registered for the program's end.
            std::atexit(sendAtExit);
            net::HttpClient::shared().send(net::Request::get("http://127.0.0.1:1/"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(HttpClientExitDeathTest, TlsTransfersOnOtherThreadsWhileTheProgramEndsAreSafe) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Each connection is closed on accept, so every send sets up TLS afresh (reading
            // the trusted certificates into OpenSSL) as fast as it can.
            zorvan::testing::RawTcpServer server;
            server.setScript(zorvan::testing::RawTcpServer::Script::closing());
            const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
            const std::string ca = zorvan::testing::TestCA::shared().caFile();
            std::atomic<int> sends{0};
            for (int t = 0; t < 3; ++t)
                std::thread([&] {
                    for (;;) {
                        net::HttpClient client;  // a fresh certificate store each time
                        client.setCAFile(ca);
                        client.send(net::Request::get(url));
                        client.sendAsync(net::Request::get(url), nullptr);
                        ++sends;
                    }
                }).detach();
            while (sends < 3)
                std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(HttpClientExitDeathTest, RemovingAnEndActionWaitsWhileTheEndRunsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The owner of an end action (a worker being destroyed) removes it while the
            // program's end runs it on another thread: the owner must not go on until the
            // action is over, or the action works on freed memory.
            auto& gate = net::detail::TransferGate::instance();
            std::atomic<bool> started{false};
            std::atomic<bool> release{false};
            std::atomic<bool> done{false};
            int key = 0;
            gate.atClose(&key, [&] {
                started = true;
                while (!release)
                    std::this_thread::yield();
                done = true;
            });
            std::thread ending([&] { gate.close(std::chrono::milliseconds(100)); });
            while (!started)
                std::this_thread::yield();
            std::thread releaser([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                release = true;
            });
            gate.removeAtClose(&key);
            const bool waited = done;
            releaser.join();
            ending.join();
            std::_Exit(waited ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
