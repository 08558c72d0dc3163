// The demo service under load, two figures, each with its target:
//
// 1. Answers per second of the people search ("/mobile_app/event/search.php", every person, a
//    page of 20) and of a card ("/mobile_app/event/get_detail_info.php" with the asker's follow
//    state), posted one after another as signed envelopes by the application's own client over
//    one kept-alive TLS connection; against a bare cpp-httplib TLS server (same certificate)
//    answering the same POSTs with a fixed body of the same size, in the same run, in turns, five
//    rounds each. Target: the best round of the service reaches at least half the best round of
//    the anchor.
// 2. A chat message from one user to another: the application's send (HTTP to the chat host) as
//    user A, until user B's chat connection (the application's MQTT client on the service's
//    mosquitto broker) has stored and announced it; 100 messages one after another. Target:
//    median under 50 ms.
//
// The program exits with 1 when a target is missed or a request fails.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "demo/demo_service.h"
#include "fnd/bundle.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "net/http_client.h"
#include "net/reachability.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/incoming_chat_message.h"
#include "service/chat/mtqq_fun.h"
#include "service/net_work_fun.h"
#include "service/request_envelope.h"

namespace {

using namespace zorvan;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kRequests = 400;
constexpr int kRounds = 5;
constexpr int kMessages = 100;
constexpr double kRateTarget = 0.5;
constexpr double kLatencyTargetMs = 50;
bool failed = false;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Json post(const std::string& base, const std::string& path, const Json& param) {
    auto envelope = request_envelope::build(param);
    if (!envelope) return Json();
    net::Response r =
        request_envelope::post(base + path, *envelope, request_envelope::Posting::Multipart, 15);
    if (r.status != 200) return Json();
    return fnd::json::parse(r.body).value_or(Json());
}

struct Account {
    std::string userId, token;
};

Account signUp(demo::DemoService& service, const std::string& base, const std::string& phone) {
    post(base, "/account-host/app/reg.php",
         {{"phone", phone},
          {"pwd", "bench-pass"},
          {"verify_code", service.signInCode()},
          {"role", "model"},
          {"app_name", "zorvan"}});
    Json d = fnd::json::member(
        post(base, "/account-host/app/login.php", {{"phone", phone}, {"pwd", "bench-pass"}}),
        "data");
    return {fnd::json::text(d, "user_id"), fnd::json::text(d, "app_access_token")};
}

// One round of the service: search and card in turn; answers per second, 0 on a failure.
double serviceRound(const std::string& base, const std::string& asker, std::size_t& bodySize) {
    const Json query = {{"tag", ""}, {"order", ""}, {"key", ""}, {"price", ""}, {"hour", ""}};
    auto start = Clock::now();
    for (int i = 0; i < kRequests; ++i) {
        Json answer = i % 2 ? post(base, "/mobile_app/event/get_detail_info.php",
                                   {{"v_id", "1001"}, {"user_id", asker}})
                            : post(base, "/mobile_app/event/search.php",
                                   {{"location_id", "101029001"},
                                    {"query", query},
                                    {"limit", "0,20"},
                                    {"user_id", asker}});
        if (fnd::json::text(answer, "code") != "200") return 0;
        bodySize = std::max(bodySize, fnd::json::dump(answer).size());
    }
    return kRequests / secondsSince(start);
}

// One round of the anchor: the same posts, a fixed body.
double anchorRound(const std::string& base) {
    auto start = Clock::now();
    for (int i = 0; i < kRequests; ++i) {
        Json answer = post(base, i % 2 ? "/card" : "/search", {{"v_id", "1001"}});
        if (fnd::json::text(answer, "code") != "200") return 0;
    }
    return kRequests / secondsSince(start);
}

void BM_PeopleSearchAndCard(benchmark::State& state) {
    std::string error;
    std::string folder = (std::filesystem::temp_directory_path() / "zorvan-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return state.SkipWithError("no folder");
    demo::DemoService::Options options;
    options.folder = folder + "/service";
    options.data = fnd::Bundle::main().path() + "/demo";
    auto service = demo::DemoService::start(options, error);
    if (!service) return state.SkipWithError(error.c_str());
    const std::string base = service->stub().server().baseUrl();
    Account asker = signUp(*service, base, "13700000001");

    // The anchor: the same certificate, a fixed answer as long as the service's longest.
    std::size_t bodySize = 0;
    if (serviceRound(base, asker.userId, bodySize) == 0)
        return state.SkipWithError("the service failed a request");
    std::string body = "{\"code\":\"200\",\"data\":\"" + std::string(bodySize - 28, 'x') + "\"}";
    const std::string caFolder = options.folder;
    httplib::SSLServer anchor((caFolder + "/server.pem").c_str(),
                              (caFolder + "/server.key").c_str());
    // As the service's server is set: no Nagle delay on the small answers.
    anchor.set_tcp_nodelay(true);
    for (const char* path : {"/search", "/card"})
        anchor.Post(path, [&body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
    int port = anchor.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { anchor.listen_after_bind(); });
    // Ready once it accepts what the service accepts: the same posts.
    for (int i = 0; i < 500 && !anchor.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::string anchorBase = "https://127.0.0.1:" + std::to_string(port);

    double best = 0, bestAnchor = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double s = serviceRound(base, asker.userId, bodySize);
            double a = anchorRound(anchorBase);
            std::printf("round %d: service %.0f/s, bare httplib %.0f/s\n", round + 1, s, a);
            failed = failed || s == 0 || a == 0;
            best = std::max(best, s);
            bestAnchor = std::max(bestAnchor, a);
        }
    }
    anchor.stop();
    listener.join();
    const double ratio = bestAnchor > 0 ? best / bestAnchor : 0;
    state.counters["answers/s"] = best;
    state.counters["anchor answers/s"] = bestAnchor;
    state.counters["ratio"] = ratio;
    failed = failed || ratio < kRateTarget;
    std::printf("best rounds: ratio %.2f (target >= %.2f): %s\n", ratio, kRateTarget,
                ratio >= kRateTarget ? "met" : "missed");
    service.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PeopleSearchAndCard)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// User B's chat connection, driven on a thread of its own as the application drives it.
class Recipient : public fnd::Object {
  public:
    void start() {
        fnd::NotificationCenter::defaultCenter().addObserver(
            shared_from_this(), incoming_chat_message::kMessageNotification,
            [this](const fnd::Notification&) {
                std::lock_guard lock(mutex_);
                ++announced_;
                changed_.notify_all();
            });
        connection_ = mtqq_fun::create_driven(
            [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); });
        loop_ = std::thread([this] {
            while (!quit_)
                connection_->run_pass();
        });
    }
    int announced() {
        std::lock_guard lock(mutex_);
        return announced_;
    }
    bool waitFor(int count, double seconds) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return announced_ >= count; });
    }
    void stop() {
        quit_ = true;
        if (loop_.joinable()) loop_.join();
        connection_.reset();
    }

  private:
    std::shared_ptr<mtqq_fun> connection_;
    std::thread loop_;
    std::atomic<bool> quit_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    int announced_ = 0;
};

void BM_ChatMessageBetweenUsers(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "zorvan-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return state.SkipWithError("no folder");
    fnd::Sandbox::setHome(folder + "/home");
    if (!chet_info_db::create_chet_db()) return state.SkipWithError("no chat database");
    std::string error;
    demo::DemoService::Options options;
    options.folder = folder + "/service";
    options.data = fnd::Bundle::main().path() + "/demo";
    options.chat = true;
    auto service = demo::DemoService::start(options, error);
    if (!service) return state.SkipWithError(error.c_str());
    const std::string base = service->stub().server().baseUrl();
    Account a = signUp(*service, base, "13700000011");
    Account b = signUp(*service, base, "13700000012");
    net::Reachability::setOverride(net::NetworkState::Mobile);
    net_work_fun::net_fun_instance()->login_with_id(b.userId);
    auto recipient = fnd::make<Recipient>();
    recipient->start();

    std::vector<double> latencies;
    for (auto _ : state) {
        // The first message also waits for the connection to be up.
        auto first = net_work_fun::net_fun_instance()
                         ->request_send_with_sendid_rec_id_content_with_img_with_mp3_with_key(
                             a.userId, b.userId, "你好", std::nullopt, std::nullopt, "k0");
        if (!recipient->waitFor(1, 30)) return state.SkipWithError("the first message never came");
        for (int i = 1; i <= kMessages; ++i) {
            auto start = Clock::now();
            Json sent = net_work_fun::net_fun_instance()
                            ->request_send_with_sendid_rec_id_content_with_img_with_mp3_with_key(
                                a.userId, b.userId, "消息 " + std::to_string(i), std::nullopt,
                                std::nullopt, "k" + std::to_string(i));
            if (fnd::json::intValue(sent, "flag") != 1 || !recipient->waitFor(i + 1, 10)) {
                failed = true;
                break;
            }
            latencies.push_back(secondsSince(start) * 1000);
        }
        (void)first;
    }
    recipient->stop();
    if (latencies.size() < std::size_t(kMessages)) {
        failed = true;
        return state.SkipWithError("a message was lost");
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    state.counters["median ms"] = median;
    state.counters["p90 ms"] = latencies[latencies.size() * 9 / 10];
    failed = failed || median >= kLatencyTargetMs;
    std::printf("chat: median %.1f ms, p90 %.1f ms (target median < %.0f ms): %s\n", median,
                latencies[latencies.size() * 9 / 10], kLatencyTargetMs,
                median < kLatencyTargetMs ? "met" : "missed");
    service.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ChatMessageBetweenUsers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    fnd::RunLoop::main().bindToCurrentThread();
    fnd::Bundle::setPath(std::string(ZORVAN_SOURCE_DIR) + "/resources");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
