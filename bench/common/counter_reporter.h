#pragma once

// Prints the runs as usual and keeps one counter of each (by benchmark name), so a bench can
// print its side's share of the anchor's figure once everything has run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench_common {

class CounterReporter : public benchmark::ConsoleReporter {
  public:
    // The counter kept: `counter` itself, or the first whose name holds "/s" when empty.
    explicit CounterReporter(std::string counter = "") : counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            for (const auto& [name, value] : run.counters)
                if (counter_.empty() ? name.find("/s") != std::string::npos : name == counter_) {
                    values_[run.benchmark_name()] = value.value;
                    break;
                }
        ConsoleReporter::ReportRuns(runs);
    }

    // The kept figure, 0 when the benchmark did not run.
    double operator[](const std::string& benchmark) const {
        auto it = values_.find(benchmark);
        return it == values_.end() ? 0 : it->second;
    }

  private:
    std::string counter_;
    std::map<std::string, double> values_;
};

}  // namespace bench_common
