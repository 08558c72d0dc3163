/*
 * Tests qiv_hot_req, which posts the envelope it built to the hot-top endpoint and reports the
 * result to its delegate. A success carries the whole parsed answer, and both success and failure
 * carry the tag given at init, here 10. The fixture builds one request per test against the
 * loopback stub. The recorder keeps every callback in order, so each test compares the full event
 * list rather than just the last event. The cases cover answer codes, being offline, cancellation
 * by a second refresh or by free_asi_req, the Wi-Fi host, the main-thread rule and a delegate
 * released while a call is in flight.
 */
#include "service/qiv_hot_req.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "net/http_client.h"
#include "service/service_host.h"
#include "service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Used both to build the request's URL and to look up the stub's calls and scripts, so the two
// always match.
constexpr const char* kTop = "/mobile_app/event/get_hot_top.php";

// Records each delegate callback as a kind and its tag, and keeps the last successful answer for
// content checks.
struct HotRequestRecorder : qiv_hot_req_delegate {
    std::vector<std::pair<std::string, int>> events;  // ("ok" or "fail", tag)
    Json lastAnswer;
    void qiv_hot_req_success_with_data_with_tag(const Json& answer, int tag) override {
        events.emplace_back("ok", tag);
        lastAnswer = answer;
    }
    void qiv_hot_req_fail_with_tag(int tag) override { events.emplace_back("fail", tag); }
};

class AsyncRequestTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        recorder_ = std::make_shared<HotRequestRecorder>();
        req_ = fnd::make<qiv_hot_req>();
        // Inits with the API-role URL, the post cover data from the net_word_img_down_load
        // singleton, the recorder as delegate and tag 10, which every expected event repeats.
        req_->init_with_req_url_data_with_delegate_tag(
            service_host::url(service_host::Role::Api, kTop),
            *net_word_img_down_load::get_post_cover_data(), recorder_, 10);
    }
    void TearDown() override {
        // Drops the request before the base teardown so it is gone before the stub and the
        // singletons are released.
        req_.reset();
        ServiceTest::TearDown();
    }
    // Pumps the main run loop until at least `events` callbacks have arrived or 10 seconds pass,
    // and returns whether the condition was met so ASSERT can stop the test on a timeout.
    bool settled(std::size_t events) {
        return fnd::RunLoop::main().runUntil([&] { return recorder_->events.size() >= events; },
                                             10);
    }

    // Every completion, cancelled ones included, has run.
    void quiesce() {
        // Waiting for the HTTP client alone is not enough: completions are posted to the main
        // loop, so the queued tasks are drained after the transfers end.
        fnd::RunLoop::main().runUntil([] { return net::HttpClient::shared().inFlight() == 0; }, 10);
        fnd::RunLoop::main().drainTasks();
    }

    std::shared_ptr<HotRequestRecorder> recorder_;
    std::shared_ptr<qiv_hot_req> req_;
};

// One refresh gives exactly one "ok" with tag 10. The stub must have seen the same envelope text
// the request built, posted as a form to the api role.
TEST_F(AsyncRequestTest, SuccessHandsOverTheWholeAnswer) {
    req_->refresh_data();
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(recorder_->events, (std::vector<std::pair<std::string, int>>{{"ok", 10}}));
    EXPECT_EQ(recorder_->lastAnswer["data"]["layout"][0]["title"], "热门模特");
    auto call = stub_->calls(kTop).at(0);
    EXPECT_EQ(call.posting, EnvelopeForm::Form);
    EXPECT_EQ(call.req, req_->_req_data());
    EXPECT_EQ(call.role, "api");
}

TEST_F(AsyncRequestTest, AnswersThatAreFailures) {
    struct Case {
        const char* name;
        StubAnswer answer;
        const char* event;
    };
    // A "200" code counts as success whether it is text or a number, even with empty data. Any
    // other code, including 205, a non-200 HTTP status or a body that is not JSON gives a failure.
    const std::vector<Case> cases = {
        {"empty data", StubAnswer::code("200", Json::object()), "ok"},
        {"numeric code", StubAnswer::json({{"code", 200}}), "ok"},
        {"other code", StubAnswer::code("500"), "fail"},
        {"expired token is just a failure", StubAnswer::code("205"), "fail"},
        {"HTTP 404", StubAnswer::raw("{\"code\":\"200\"}", 404), "fail"},
        {"not JSON", StubAnswer::raw("<html>"), "fail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each pass so every case checks exactly one event of its own.
        recorder_->events.clear();
        stub_->script(kTop, {c.answer});
        req_->refresh_data();
        ASSERT_TRUE(settled(1));
        EXPECT_EQ(recorder_->events, (std::vector<std::pair<std::string, int>>{{c.event, 10}}));
    }
}

// Offline, the failure is delivered inside refresh_data itself, since the check runs without
// pumping the loop, and nothing reaches the stub.
TEST_F(AsyncRequestTest, OfflineFailsBeforeReturning) {
    net::Reachability::setOverride(net::NetworkState::None);
    req_->refresh_data();
    EXPECT_EQ(recorder_->events, (std::vector<std::pair<std::string, int>>{{"fail", 10}}));
    EXPECT_EQ(stub_->count(kTop), 0u);
}

TEST_F(AsyncRequestTest, SecondRefreshCancelsTheFirstSilently) {
    stub_->hold(kTop);
    req_->refresh_data();
    // Waits until the stub holds the first call, so the second refresh really overlaps a call in
    // flight.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kTop) == 1; }, 10));
    stub_->release(kTop);
    req_->refresh_data();
    ASSERT_TRUE(settled(1));
    // Lets the first call's completion run too. Still only one "ok" is recorded, so the cancelled
    // call reports nothing.
    quiesce();
    EXPECT_EQ(recorder_->events, (std::vector<std::pair<std::string, int>>{{"ok", 10}}));
}

TEST_F(AsyncRequestTest, FreedRequestReachesNobody) {
    stub_->hold(kTop);
    req_->refresh_data();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kTop) == 1; }, 10));
    // Freed while the stub still holds the call. After release and quiesce, no callback has run
    // and the request no longer reports loading.
    req_->free_asi_req();
    stub_->release(kTop);
    quiesce();
    EXPECT_TRUE(recorder_->events.empty());
    EXPECT_FALSE(req_->isLoading());
}

TEST_F(AsyncRequestTest, WifiUsesTheTwinAddress) {
    // Init was given the API-role URL, yet on Wi-Fi the call lands on the wifi_api role.
    net::Reachability::setOverride(net::NetworkState::WiFi);
    req_->refresh_data();
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(stub_->calls(kTop).at(0).role, "wifi_api");
}

// Every build stops a call from another thread at once rather than let it race the completion.
// No fixture: the child process that dies would leave its files behind.
TEST(AsyncRequestDeathTest, CallsFromAnotherThreadStop) {
    // The threadsafe style makes the child process re-run the test binary up to this statement
    // instead of forking the running process, which matters because the statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        void (qiv_hot_req::*call)();
    };
    // Member function pointers let both entry points go through the same death check.
    const std::vector<Case> cases = {{"refresh", &qiv_hot_req::refresh_data},
                                     {"free", &qiv_hot_req::free_asi_req}};
    auto req = fnd::make<qiv_hot_req>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda copies the shared pointer, so the thread holds its own reference. The message
        // is matched against the child's error output.
        EXPECT_DEATH(std::thread([req, call = c.call] { ((*req).*call)(); }).join(),
                     "must run on the main thread");
    }
}

// The delegate is dropped right after the call starts. The test passes only if the completion runs
// without it and loading still ends.
TEST_F(AsyncRequestTest, DeadDelegateIsANoOp) {
    req_->refresh_data();
    recorder_.reset();
    fnd::RunLoop::main().runUntil([&] { return !req_->isLoading(); }, 10);
    EXPECT_FALSE(req_->isLoading());
}

}  // namespace
}  // namespace zorvan::testing
