// The shared client outlives everything that may still send while the program ends (a detached
// download worker, a global queue): it is never destroyed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "net/http_client.h"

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

}  // namespace
