// Main-queue dispatch throughput and notification posting with 100 observers, each beside an
// anchor doing the same work with the standard library alone:
// - dispatch: tasks pushed as std::function onto a std::deque under a std::mutex (any thread
//   may post) and run in order by the draining thread, 1,000 a batch;
// - notification: the observers of a name found in a std::unordered_map under a std::mutex,
//   the list copied out (an observer may remove itself while called) and each std::function
//   called with the nlohmann::json value.
// The shares of the anchors' rates are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/counter_reporter.h"
#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"

namespace {

constexpr int kBatch = 1000;

void MainQueueDispatch(benchmark::State& state) {
    fnd::RunLoop::main().bindToCurrentThread();
    auto queue = fnd::dispatch::main();
    long counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            queue->async([&counter] { ++counter; });
        fnd::RunLoop::main().runOnce();
    }
    benchmark::DoNotOptimize(counter);
    state.counters["tasks/s"] =
        benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(MainQueueDispatch);

void BareQueueDispatch(benchmark::State& state) {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    long counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            std::lock_guard lock(mutex);
            tasks.emplace_back([&counter] { ++counter; });
        }
        std::deque<std::function<void()>> due;
        {
            std::lock_guard lock(mutex);
            due.swap(tasks);
        }
        for (auto& task : due)
            task();
    }
    benchmark::DoNotOptimize(counter);
    state.counters["tasks/s"] =
        benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BareQueueDispatch);

class Observer : public fnd::Object {};

void NotificationPost100Observers(benchmark::State& state) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.reset();
    std::vector<std::shared_ptr<Observer>> observers;
    long calls = 0;
    for (int i = 0; i < 100; ++i) {
        observers.push_back(fnd::make<Observer>());
        center.addObserver(observers.back(), "kitrel_bottom_set_num",
                           [&calls](const fnd::Notification&) { ++calls; });
    }
    for (auto _ : state)
        center.postValue("kitrel_bottom_set_num", 7);
    benchmark::DoNotOptimize(calls);
    state.counters["posts/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    center.reset();
}
BENCHMARK(NotificationPost100Observers);

void BarePost100Observers(benchmark::State& state) {
    using Callback = std::function<void(const nlohmann::json&)>;
    std::mutex mutex;
    std::unordered_map<std::string, std::vector<Callback>> observers;
    long calls = 0;
    for (int i = 0; i < 100; ++i)
        observers["kitrel_bottom_set_num"].push_back([&calls](const nlohmann::json&) { ++calls; });
    for (auto _ : state) {
        const std::string name = "kitrel_bottom_set_num";
        const nlohmann::json value = 7;
        std::vector<Callback> called;
        {
            std::lock_guard lock(mutex);
            auto it = observers.find(name);
            if (it != observers.end()) called = it->second;
        }
        for (const auto& callback : called)
            callback(value);
    }
    benchmark::DoNotOptimize(calls);
    state.counters["posts/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BarePost100Observers);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_common::CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> pairs[] = {
        {"MainQueueDispatch", "BareQueueDispatch"},
        {"NotificationPost100Observers", "BarePost100Observers"}};
    for (const auto& [ours, bare] : pairs)
        if (reporter[ours] > 0 && reporter[bare] > 0)
            std::printf("%s: %.2f of the anchor's rate\n", ours, reporter[ours] / reporter[bare]);
    benchmark::Shutdown();
    return 0;
}
