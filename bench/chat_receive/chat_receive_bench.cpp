// Messages per second received by the chat connection: 5,000 QoS 1 messages published to
// "kitrel/<id>" on the real mosquitto broker over TLS, timed from the first publish until the
// last one has been stored and announced; against `mosquitto_sub -q 1 -C 5000` on the same broker
// in the same run, timed from the first publish until it exits. Both run against the same broker
// with the same settings (its default in-flight window of 20 per client), in turns, five rounds
// each; the best round of each side makes the ratio (target: at most half the anchor's rate
// lost), so a moment of load on a shared machine does not decide it. The program exits with 1
// when a round lost messages or the target is missed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "fnd/bundle.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "net/reachability.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/incoming_chat_message.h"
#include "service/chat/mtqq_fun.h"
#include "service/chat/upload_file_state.h"
#include "service/net_work_fun.h"
#include "support/mosquitto_daemon.h"

// Passed to posix_spawn so that mosquitto_sub inherits this process's environment.
extern char** environ;

namespace {

using namespace zorvan;
using Clock = std::chrono::steady_clock;
constexpr int kMessages = 5000;
constexpr int kRounds = 5;
// The connection's best rate must be at least half of the best mosquitto_sub rate.
constexpr double kTarget = 0.5;
// Set at the end of BM_ChatReceive and turned into the exit status by main.
bool targetMissed = false;

// One side's measurement in one round. handled is how many of the kMessages messages arrived
// before the wait ended.
struct Round {
    double rate = 0;         // messages per second
    double clientCpuMs = 0;  // the connection thread, or mosquitto_sub
    double brokerCpuMs = 0;
    int handled = 0;
};

// Publishes kMessages QoS 1 messages (notice ids first, first + 1, ...) to the topic and returns
// when the broker took them all.
void publishAll(int port, const std::string& topic, int firstNotice) {
    const auto& ca = testing::TestCA::shared();
    // A clean-session client using the same test CA certificate and key as both receiving sides.
    mosquitto* pub = mosquitto_new("bench-publisher", true, nullptr);
    mosquitto_tls_set(pub, ca.caFile().c_str(), nullptr, ca.clientCertFile().c_str(),
                      ca.clientKeyFile().c_str(), nullptr);
    // Lets up to 1000 QoS 1 publishes be unacknowledged at once, so the publisher can run ahead of
    // the receivers.
    mosquitto_int_option(pub, MOSQ_OPT_SEND_MAXIMUM, 1000);
    // Atomic because the publish callback runs on the mosquitto loop thread while this thread
    // polls the value.
    std::atomic<int> acknowledged{0};
    mosquitto_user_data_set(pub, &acknowledged);
    mosquitto_publish_callback_set(
        pub, [](mosquitto*, void* counter, int) { ++*static_cast<std::atomic<int>*>(counter); });
    // If the connection fails, nothing is published and the receiving side waits out its own
    // timeout.
    if (mosquitto_connect(pub, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS) return;
    mosquitto_loop_start(pub);
    for (int i = 0; i < kMessages; ++i) {
        // substr(7) drops the seven characters of "kitrel/", so "kitrel/1001" yields "1001".
        std::string text = nlohmann::json{{"to_user_id", topic.substr(7)},
                                          {"send_user_id", "2002"},
                                          {"notice_id", firstNotice + i},
                                          {"content", "message " + std::to_string(i)}}
                               .dump();
        // Each message is sent at QoS 1 and not retained.
        mosquitto_publish(pub, nullptr, topic.c_str(), static_cast<int>(text.size()), text.data(),
                          1, false);
    }
    // Polls every 1 ms with no upper bound until every publish has been acknowledged.
    while (acknowledged < kMessages)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mosquitto_disconnect(pub);
    // Waits for the loop thread to end after the disconnect, before the client is destroyed.
    mosquitto_loop_stop(pub, false);
    mosquitto_destroy(pub);
}

// Waits until the broker's log, from `offset` on, holds the text.
bool waitForLog(const testing::MosquittoDaemon& broker, std::size_t offset,
                const std::string& text) {
    // Makes up to 2000 attempts 5 ms apart, about 10 s in all, and re-reads the log from offset on
    // each attempt.
    for (int i = 0; i < 2000; ++i) {
        std::ifstream in(broker.logFile());
        in.seekg(static_cast<std::streamoff>(offset));
        std::stringstream tail;
        tail << in.rdbuf();
        if (tail.str().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Returns 0 when the log cannot be sized, so the search then covers the whole log.
std::size_t logSize(const testing::MosquittoDaemon& broker) {
    std::error_code ignored;
    auto size = std::filesystem::file_size(broker.logFile(), ignored);
    return ignored ? 0 : static_cast<std::size_t>(size);
}

// Reads the broker's user and system CPU in clock ticks and converts them to ms. For example, 250
// ticks at 100 ticks per second give 2500 ms.
double brokerCpuMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // Fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stod(field);
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// CPU time of that one thread in ms, or 0 when its clock cannot be read.
double threadCpuMs(std::thread& thread) {
    clockid_t clock;
    timespec t{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &t) != 0)
        return 0;
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The application's connection, running on its own thread across the rounds.
class ConnectionSide : public fnd::Object {
  public:
    // Keeps a reference to the broker, which must outlive this object.
    explicit ConnectionSide(const testing::MosquittoDaemon& broker) : broker_(broker) {}

    bool start() {
        // The log size is taken before subscribing, so only a SUBSCRIBE logged after this point
        // counts.
        std::size_t offset = logSize(broker_);
        // shared_from_this needs the object to be owned by a shared_ptr already, as BM_ChatReceive
        // arranges with make_shared.
        fnd::NotificationCenter::defaultCenter().addObserver(
            shared_from_this(), incoming_chat_message::kMessageNotification,
            [this](const fnd::Notification&) {
                std::lock_guard lock(mutex_);
                // The count is changed under mutex_, the lock run waits on, so the wake-up at
                // kMessages cannot be missed.
                if (++handled_ >= kMessages) done_.notify_all();
            });
        connection_ = mtqq_fun::create_driven(
            [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); });
        // The loop thread keeps calling run_pass until stop sets quit_.
        loop_ = std::thread([this] {
            while (!quit_)
                connection_->run_pass();
        });
        // Succeeds only when the broker logs the connection's SUBSCRIBE within about 10 s.
        return waitForLog(broker_, offset, "Received SUBSCRIBE from kitrel/1001");
    }

    Round run(int round) {
        {
            std::lock_guard lock(mutex_);
            // The counter is reset before publishing, so messages from an earlier round cannot
            // count toward this one.
            handled_ = 0;
        }
        Round out;
        double brokerBefore = brokerCpuMs(broker_.pid());
        double cpuBefore = threadCpuMs(loop_);
        auto start = Clock::now();
        // Notice ids start at 1 + round × 5000, so round 2 sends 10001 to 15000 and no id repeats
        // across rounds.
        std::thread publisher(
            [&] { publishAll(broker_.port(), "kitrel/1001", 1 + round * kMessages); });
        {
            std::unique_lock lock(mutex_);
            // Waits at most two minutes. A shorter count is kept in handled and is reported as
            // lost.
            done_.wait_for(lock, std::chrono::minutes(2), [&] { return handled_ >= kMessages; });
            out.handled = handled_;
        }
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        out.clientCpuMs = threadCpuMs(loop_) - cpuBefore;
        out.brokerCpuMs = brokerCpuMs(broker_.pid()) - brokerBefore;
        // For example, 5000 messages handled in 0.5 s give a rate of 10,000/s.
        out.rate = out.handled / seconds;
        publisher.join();
        // Every round starts as the first did: the acknowledgements of the last one all sent.
        for (int i = 0; i < 6000 && upload_file_state::first("kitrel/1001") != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return out;
    }

    void stop() {
        // The loop thread is stopped and joined before the connection it drives is released, and
        // only then is the observer removed.
        quit_ = true;
        if (loop_.joinable()) loop_.join();
        connection_.reset();
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
    }

  private:
    const testing::MosquittoDaemon& broker_;
    std::shared_ptr<mtqq_fun> connection_;
    std::thread loop_;
    std::atomic<bool> quit_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    int handled_ = 0;
};

// -C makes mosquitto_sub exit after kMessages messages. It listens on its own topic,
// "kitrel/9009", so the two receivers never share messages.
Round mosquittoSubRound(const testing::MosquittoDaemon& broker, int round) {
    const auto& ca = testing::TestCA::shared();
    std::vector<std::string> args = {"/usr/bin/mosquitto_sub",
                                     "-h",
                                     "127.0.0.1",
                                     "-p",
                                     std::to_string(broker.port()),
                                     "--cafile",
                                     ca.caFile(),
                                     "--cert",
                                     ca.clientCertFile(),
                                     "--key",
                                     ca.clientKeyFile(),
                                     "-q",
                                     "1",
                                     "-C",
                                     std::to_string(kMessages),
                                     "-i",
                                     "bench-sub",
                                     "-t",
                                     "kitrel/9009"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The received payloads go to /dev/null instead of flooding the benchmark output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    Round out;
    std::size_t offset = logSize(broker);
    pid_t pid;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return out;
    // The result is not checked, so timing starts even if the SUBSCRIBE was never seen.
    waitForLog(broker, offset, "Received SUBSCRIBE from bench-sub");
    double brokerBefore = brokerCpuMs(broker.pid());
    auto start = Clock::now();
    std::thread publisher([&] { publishAll(broker.port(), "kitrel/9009", 1 + round * kMessages); });
    int status = 0;
    rusage usage{};
    // wait4 returns the child's resource usage along with its exit status, and the CPU figure is
    // taken from that usage.
    wait4(pid, &status, 0, &usage);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.brokerCpuMs = brokerCpuMs(broker.pid()) - brokerBefore;
    // User plus system time: seconds × 1000 plus microseconds ÷ 1000, giving ms.
    out.clientCpuMs = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0 +
                      (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
    publisher.join();
    // Counted all or nothing: a clean exit means all kMessages arrived, anything else counts as 0.
    out.handled = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kMessages : 0;
    out.rate = out.handled / seconds;
    return out;
}

void BM_ChatReceive(benchmark::State& state) {
    std::string home = (std::filesystem::temp_directory_path() / "zorvan-bench-XXXXXX").string();
    if (!::mkdtemp(home.data())) return state.SkipWithError("no home");
    fnd::Sandbox::setHome(home);
    if (!chet_info_db::create_chet_db()) return state.SkipWithError("no chat database");
    fnd::Bundle::setPath(std::string(ZORVAN_SOURCE_DIR) + "/resources");
    testing::MosquittoDaemon broker;
    if (!broker.running()) return state.SkipWithError("mosquitto did not start");
    const auto& ca = testing::TestCA::shared();
    nlohmann::json settings = fnd::Bundle::main().settings();
    // Both host variants point at the local broker, with its port and the test CA files.
    settings["chat_broker"] = {{"host", {{"normal", "127.0.0.1"}, {"wifi", "127.0.0.1"}}},
                               {"port", broker.port()},
                               {"ca_file", ca.caFile()},
                               {"client_cert", ca.clientCertFile()},
                               {"client_key", ca.clientKeyFile()}};
    fnd::Bundle::main().overrideSettings(settings);
    net::Reachability::setOverride(net::NetworkState::Mobile);
    net_work_fun::net_fun_instance()->login_with_id(std::string("1001"));

    Round app, sub;
    bool lost = false;
    for (auto _ : state) {
        // A fresh connection subscribes for each iteration, and each iteration runs every round.
        auto side = std::make_shared<ConnectionSide>(broker);
        if (!side->start()) {
            side->stop();
            return state.SkipWithError("the connection did not subscribe");
        }
        for (int round = 0; round < kRounds; ++round) {
            Round a = side->run(round);
            // The two sides take turns within each round, so a burst of machine load falls on both
            // rather than on one.
            Round s = mosquittoSubRound(broker, round);
            std::printf(
                "round %d: connection %.0f/s (thread %.0f ms, broker %.0f ms), "
                "mosquitto_sub %.0f/s (process %.0f ms, broker %.0f ms)\n",
                round + 1, a.rate, a.clientCpuMs, a.brokerCpuMs, s.rate, s.clientCpuMs,
                s.brokerCpuMs);
            lost = lost || a.handled < kMessages || s.handled < kMessages;
            // The whole Round with the best rate is kept, together with its CPU figures.
            if (a.rate > app.rate) app = a;
            if (s.rate > sub.rate) sub = s;
        }
        side->stop();
    }
    // The ratio is 0 when mosquitto_sub never got a rate. For example, 6000/s against 10000/s
    // gives 0.6, which meets the 0.5 target.
    const double ratio = sub.rate > 0 ? app.rate / sub.rate : 0;
    state.counters["messages/s"] = app.rate;
    state.counters["mosquitto_sub messages/s"] = sub.rate;
    state.counters["ratio"] = ratio;
    targetMissed = lost || ratio < kTarget;
    std::printf("best rounds: ratio %.2f (target >= %.2f): %s\n", ratio, kTarget,
                lost           ? "messages lost"
                : targetMissed ? "missed"
                               : "met");
    if (lost) state.SkipWithError("a round did not receive every message");
    std::filesystem::remove_all(home);
}
// One iteration holds all five rounds, and the time is measured as wall time.
BENCHMARK(BM_ChatReceive)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The main run loop is bound to this thread before any benchmark uses the store or the
    // connection.
    fnd::RunLoop::main().bindToCurrentThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Exits with 1 when a round lost messages or the ratio fell below the target.
    return targetMissed ? 1 : 0;
}
