// Messages per second received by the chat connection: 5,000 QoS 1 messages published to
// "kitrel/<id>" on the real mosquitto broker over TLS, timed from the first publish until the
// last one has been stored and announced; against `mosquitto_sub -q 1 -C 5000` on the same broker in the same
// run, timed from the first publish until it exits.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "chat/chet_info_db.h"
#include "chat/incoming_chat_message.h"
#include "chat/mtqq_fun.h"
#include "fnd/bundle.h"
#include "fnd/notification_center.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "net/reachability.h"
#include "service/net_work_fun.h"
#include "support/mosquitto_daemon.h"

extern char** environ;

namespace {

using namespace zorvan;
using Clock = std::chrono::steady_clock;
constexpr int kMessages = 5000;

// Publishes kMessages QoS 1 messages to the topic and returns when the broker took them all.
void publishAll(int port, const std::string& topic) {
    const auto& ca = testing::TestCA::shared();
    mosquitto* pub = mosquitto_new("bench-publisher", true, nullptr);
    mosquitto_tls_set(pub, ca.caFile().c_str(), nullptr, ca.clientCertFile().c_str(),
                      ca.clientKeyFile().c_str(), nullptr);
    mosquitto_int_option(pub, MOSQ_OPT_SEND_MAXIMUM, 1000);
    std::atomic<int> acknowledged{0};
    mosquitto_user_data_set(pub, &acknowledged);
    mosquitto_publish_callback_set(
        pub, [](mosquitto*, void* counter, int) { ++*static_cast<std::atomic<int>*>(counter); });
    if (mosquitto_connect(pub, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS) return;
    mosquitto_loop_start(pub);
    for (int i = 1; i <= kMessages; ++i) {
        std::string text = nlohmann::json{{"to_user_id", topic.substr(7)},
                                          {"send_user_id", "2002"},
                                          {"notice_id", i},
                                          {"content", "message " + std::to_string(i)}}
                               .dump();
        mosquitto_publish(pub, nullptr, topic.c_str(), static_cast<int>(text.size()), text.data(),
                          1, false);
    }
    while (acknowledged < kMessages)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mosquitto_disconnect(pub);
    mosquitto_loop_stop(pub, false);
    mosquitto_destroy(pub);
}

bool waitForLog(const testing::MosquittoDaemon& broker, const std::string& text) {
    for (int i = 0; i < 2000; ++i) {
        if (broker.log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

double connectionRate(const testing::MosquittoDaemon& broker) {
    std::atomic<int> handled{0};
    // The incoming handling as it is: a message counts once stored and announced.
    auto counter = std::make_shared<fnd::Object>();
    fnd::NotificationCenter::defaultCenter().addObserver(
        counter, incoming_chat_message::kMessageNotification,
        [&](const fnd::Notification&) { ++handled; });
    auto connection = mtqq_fun::create_driven(
        [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); });
    std::atomic<bool> quit{false};
    std::thread loop([&] {
        while (!quit)
            connection->run_pass();
    });
    waitForLog(broker, "Received SUBSCRIBE from kitrel/1001");
    auto start = Clock::now();
    std::thread publisher([&] { publishAll(broker.port(), "kitrel/1001"); });
    while (handled < kMessages && Clock::now() - start < std::chrono::minutes(2))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    publisher.join();
    quit = true;
    loop.join();
    connection.reset();
    fnd::NotificationCenter::defaultCenter().removeObserver(counter.get());
    return handled / seconds;
}

double mosquittoSubRate(const testing::MosquittoDaemon& broker) {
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
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return 0;
    waitForLog(broker, "Received SUBSCRIBE from bench-sub");
    auto start = Clock::now();
    std::thread publisher([&] { publishAll(broker.port(), "kitrel/9009"); });
    int status;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    publisher.join();
    posix_spawn_file_actions_destroy(&actions);
    return kMessages / seconds;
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
    settings["chat_broker"] = {{"host", {{"normal", "127.0.0.1"}, {"wifi", "127.0.0.1"}}},
                               {"port", broker.port()},
                               {"ca_file", ca.caFile()},
                               {"client_cert", ca.clientCertFile()},
                               {"client_key", ca.clientKeyFile()}};
    fnd::Bundle::main().overrideSettings(settings);
    net::Reachability::setOverride(net::NetworkState::Mobile);
    net_work_fun::net_fun_instance()->login_with_id(std::string("1001"));
    double app = 0, sub = 0;
    for (auto _ : state) {
        app = connectionRate(broker);
        sub = mosquittoSubRate(broker);
    }
    state.counters["messages/s"] = app;
    state.counters["mosquitto_sub messages/s"] = sub;
    state.counters["ratio"] = sub > 0 ? app / sub : 0;
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_ChatReceive)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    fnd::RunLoop::main().bindToCurrentThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
