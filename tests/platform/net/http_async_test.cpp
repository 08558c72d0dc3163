/*
 * Tests the asynchronous side of HttpClient against a local HttpServer. Completions and progress
 * callbacks must run on the main run loop, which waitFor pumps on the test thread. The in-flight
 * count must drop only after an answer is handed on. Cancels and time-outs must end requests
 * promptly with the matching error code, and RequestQueue must never run more than two requests at
 * once. One test drives MultiWorker directly with a hand-built Transfer to check the in-flight
 * count at the moment of handover.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "net/http_client.h"
#include "net/multi_worker.h"
#include "net/request_queue.h"
#include "net/transfer.h"
#include "net_fixture.h"
#include "support/http_server.h"

namespace zorvan::testing {
namespace {

using net::HttpClient;
using net::MultipartPart;
using net::Progress;
using net::Request;
using net::RequestQueue;
using net::Response;
using net::TransportErrorCode;

// Builds a reply that the server holds back for the given seconds, long enough that only a cancel
// or a time-out can end the request within a test's wait.
Reply slow(double seconds) {
    Reply r = Reply::text("slow");
    r.delaySeconds = seconds;
    return r;
}

class HttpAsyncTest : public AppTest {
  protected:
    HttpServer server;
    HttpClient client;
};

TEST_F(HttpAsyncTest, CompletionRunsOnTheMainRunLoop) {
    server.route("POST", "/a", Reply::text("done"));
    std::optional<Response> got;
    std::thread::id ranOn;
    // The completion records its thread so the test can check that it ran on the thread that pumps
    // the main loop through waitFor.
    client.sendAsync(Request::postForm(server.url("/a"), {{"req", "1"}}), [&](const Response& r) {
        got = r;
        ranOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->body, "done");
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(client.inFlight(), 0u);
}

// A caller waiting for nothing in flight then takes the loop's queued work: the answer must
// already be among it. Asked while a request is being handed on, the count waits for it.
TEST_F(HttpAsyncTest, NothingInFlightMeansEveryAnswerIsHandedOn) {
    server.route("GET", "/a", Reply::text("done"));
    net::detail::MultiWorker worker(nullptr);
    std::atomic<bool> entered{false}, asked{false}, handedOn{false};
    // Spins, yielding, for up to ten seconds and then returns whether the flag was set; the bound
    // keeps a stuck handover from hanging the test.
    const auto within = [](const std::atomic<bool>& flag) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!flag && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        return flag.load();
    };
    worker.submit(1,
                  std::make_unique<net::detail::Transfer>(Request::get(server.url("/a")),
                                                          net::detail::TransferOptions{}),
                  [&](std::uint64_t, const Response&) {
                      entered = true;
                      within(asked);
                      handedOn = true;
                  });
    ASSERT_TRUE(within(entered));
    asked = true;
    // If inFlight returned before the callback finished, handedOn would still be false here and
    // the count could be 1.
    const std::size_t count = worker.inFlight();
    EXPECT_TRUE(handedOn) << "counted " << count << " before the answer was handed on";
    EXPECT_EQ(count, 0u);
}

TEST_F(HttpAsyncTest, CancelAllOnlyCancelsWhatWasAlreadySent) {
    server.route("GET", "/a", Reply::text("fine"));
    // A cancelAll made before any worker exists must not affect the send that follows.
    client.cancelAll();  // nothing in flight, no worker yet
    std::optional<Response> got;
    client.sendAsync(Request::get(server.url("/a")), [&](const Response& r) { got = r; });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_TRUE(got->ok());
    EXPECT_EQ(got->body, "fine");
}

TEST_F(HttpAsyncTest, UploadProgressReachesFullAndNamesItsKey) {
    server.route("POST", "/sendserverpic.cgi", Reply::text("10"));
    auto request = Request::postMultipart(
        server.url("/sendserverpic.cgi"),
        {MultipartPart::text("data", "{}"),
         MultipartPart::file("photo", randomBytes(1 << 20), "p.jpg", "image/jpeg")});
    request.uploadKey = "4f1c2b";
    std::vector<Progress> reports;
    request.onProgress = [&](const Progress& p) { reports.push_back(p); };
    bool done = false;
    client.sendAsync(request, [&](const Response&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_FALSE(reports.empty());
    double last = -1;
    bool full = false;
    for (const auto& p : reports) {
        EXPECT_EQ(p.uploadKey, "4f1c2b");
        // Fractions never fall from one report to the next, starting from -1 so the first report
        // always passes.
        EXPECT_GE(p.uploadFraction(), last);
        last = p.uploadFraction();
        // A full report has every byte sent, and its total exceeds the 1 MiB photo because the
        // multipart boundaries and part headers add to it.
        full = full || (p.bytesToSend > (1u << 20) && p.bytesSent == p.bytesToSend);
    }
    EXPECT_TRUE(full);
    EXPECT_DOUBLE_EQ(last, 1.0);
}

// The chat send is synchronous on a thread of its own; its progress still reaches the main loop.
TEST_F(HttpAsyncTest, SynchronousSendOnAWorkerThreadReportsProgressOnMain) {
    server.route("POST", "/up", Reply::text("ok"));
    auto request = Request::postMultipart(
        server.url("/up"),
        {MultipartPart::file("opus", randomBytes(300000), "a.zip", "application/zip")});
    request.uploadKey = "key-7";
    double best = 0;
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMain = true;
    request.onProgress = [&](const Progress& p) {
        best = std::max(best, p.uploadFraction());
        onMain = onMain && std::this_thread::get_id() == mainThread;
    };
    std::atomic<bool> finished{false};
    // client.send blocks on this thread. The wake lets the main loop's waitFor see finished
    // without waiting for some other event.
    std::thread sender([&] {
        client.send(request);
        finished = true;
        fnd::RunLoop::main().wake();
    });
    // Progress is delivered on the main loop, so best only reaches 1.0 while waitFor is pumping
    // it.
    ASSERT_TRUE(waitFor([&] { return finished && best == 1.0; }));
    sender.join();
    EXPECT_TRUE(onMain);
}

TEST_F(HttpAsyncTest, CancelStopsASlowRequestPromptly) {
    server.route("GET", "/slow", slow(10));
    std::optional<Response> got;
    auto id =
        client.sendAsync(Request::get(server.url("/slow")), [&](const Response& r) { got = r; });
    // Waiting until the server has seen the request ensures the cancel hits a transfer that is
    // under way, not one still being set up.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
    double seconds = timed([&] {
        client.cancel(id);
        // The 2-second cap sits inside the timing, so a slow cancel shows up as more than 0.5
        // seconds rather than as a hang.
        waitFor([&] { return got.has_value(); }, 2);
    });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error.code, TransportErrorCode::Cancelled);
    EXPECT_LT(seconds, 0.5);
    EXPECT_EQ(client.inFlight(), 0u);
    client.cancel(id);  // a finished id is ignored
}

TEST_F(HttpAsyncTest, AsyncTimeOutEndsWithinASecondOfIt) {
    server.route("GET", "/slow", slow(10));
    std::optional<Response> got;
    auto request = Request::get(server.url("/slow"));
    request.timeoutSeconds = 0.5;
    double seconds = timed([&] {
        client.sendAsync(request, [&](const Response& r) { got = r; });
        waitFor([&] { return got.has_value(); }, 3);
    });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error.code, TransportErrorCode::TimedOut);
    // With a 0.5-second time-out, the 0.45 floor allows small timer slack, and the 1.5 ceiling
    // checks that the request ends within a second of the time-out.
    EXPECT_GE(seconds, 0.45);
    EXPECT_LT(seconds, 1.5);
}

TEST_F(HttpAsyncTest, QueueNeverRunsAThirdRequest) {
    // The first of each pair waits (bounded) for the second to arrive, so two requests are
    // in the server together however slowly the machine runs, and a third would be seen too.
    std::mutex lock;
    std::condition_variable arrivedMore;
    int arrived = 0;
    server.route("GET", "/work", [&](const RecordedRequest&) {
        std::unique_lock<std::mutex> held(lock);
        int mine = ++arrived;
        arrivedMore.notify_all();
        // Odd arrivals wait, under the lock, for the next arrival, so requests overlap in pairs in
        // the server. A third request running at once would then show in maxConcurrent.
        if (mine % 2 == 1)
            arrivedMore.wait_for(held, std::chrono::seconds(10), [&] { return arrived > mine; });
        return Reply::text("work");
    });
    RequestQueue queue(client);
    int done = 0;
    std::size_t mostRunning = 0;
    for (int i = 0; i < 6; ++i) {
        queue.add(Request::get(server.url("/work?n=" + std::to_string(i))), [&](const Response& r) {
            EXPECT_EQ(r.status, 200);
            ++done;
        });
        mostRunning = std::max(mostRunning, queue.running());
    }
    // Right after six adds, two requests run and four wait, so the queue starts its first two
    // requests as soon as they are added.
    EXPECT_EQ(queue.waiting(), 4u);
    ASSERT_TRUE(waitFor([&] {
        // Sampling running on every pump of the loop catches any moment when more than two
        // requests run.
        mostRunning = std::max(mostRunning, queue.running());
        return done == 6;
    }));
    EXPECT_EQ(server.maxConcurrent(), 2);
    EXPECT_LE(mostRunning, 2u);
    EXPECT_EQ(server.requestCount(), 6u);
}

TEST_F(HttpAsyncTest, QueueCancelDropsWaitingAndStopsRunningRequests) {
    server.route("GET", "/slow", slow(10));
    RequestQueue queue(client);
    std::vector<std::optional<Response>> got(3);
    std::vector<RequestQueue::RequestId> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(queue.add(Request::get(server.url("/slow")),
                                [&got, i](const Response& r) { got[i] = r; }));
    }
    // The third request is still waiting. Cancelling it drops it from the queue and answers it
    // with Cancelled, so the server only ever sees the two that were running.
    queue.cancel(ids[2]);
    ASSERT_TRUE(waitFor([&] { return got[2].has_value() && server.requestCount() == 2; }));
    EXPECT_EQ(got[2]->error.code, TransportErrorCode::Cancelled);
    queue.cancelAll();
    ASSERT_TRUE(waitFor([&] { return got[0] && got[1]; }, 2));
    EXPECT_EQ(got[0]->error.code, TransportErrorCode::Cancelled);
    EXPECT_EQ(got[1]->error.code, TransportErrorCode::Cancelled);
    // The count stays at 2 after cancelAll, since the cancelled waiting request was never sent.
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(queue.running(), 0u);
}

}  // namespace
}  // namespace zorvan::testing
