// Main-queue dispatch throughput and notification posting with 100 observers.
#include <benchmark/benchmark.h>

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"

namespace {

void MainQueueDispatch(benchmark::State& state) {
    fnd::RunLoop::main().bindToCurrentThread();
    auto queue = fnd::dispatch::main();
    const int batch = 1000;
    long counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) queue->async([&counter] { ++counter; });
        fnd::RunLoop::main().runOnce();
    }
    benchmark::DoNotOptimize(counter);
    state.counters["tasks/s"] = benchmark::Counter(double(state.iterations()) * batch, benchmark::Counter::kIsRate);
}
BENCHMARK(MainQueueDispatch);

class Observer : public fnd::Object {};

void NotificationPost100Observers(benchmark::State& state) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.reset();
    std::vector<std::shared_ptr<Observer>> observers;
    long calls = 0;
    for (int i = 0; i < 100; ++i) {
        observers.push_back(fnd::make<Observer>());
        center.addObserver(observers.back(), "kitrel_bottom_set_num", [&calls](const fnd::Notification&) { ++calls; });
    }
    for (auto _ : state) center.postValue("kitrel_bottom_set_num", 7);
    benchmark::DoNotOptimize(calls);
    state.counters["posts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    center.reset();
}
BENCHMARK(NotificationPost100Observers);

}  // namespace

BENCHMARK_MAIN();
