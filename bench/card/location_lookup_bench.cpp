// provinceCityObjectForLocationId with the bundled tables, against reading the two files and
// parsing them with nlohmann::json (the anchor) in the same run: each iteration does one of
// each, and the ratio of their times should stay within 1.2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "service/ModelCardEditorObject.h"

namespace {

using Clock = std::chrono::steady_clock;

// The anchor's work: read both tables and parse them without exceptions, with a missing file taken
// as an empty array or object; returning the two sizes gives DoNotOptimize a result that depends
// on both parses.
std::size_t parseTables(const std::string& provinces, const std::string& cities) {
    auto a = nlohmann::json::parse(fnd::file::read(provinces).value_or("[]"), nullptr, false);
    auto b = nlohmann::json::parse(fnd::file::read(cities).value_or("{}"), nullptr, false);
    return a.size() + b.size();
}

void BM_LocationLookupBesideParsing(benchmark::State& state) {
    const auto provinces = fnd::Bundle::main().pathForResource("Province.txt");
    const auto cities = fnd::Bundle::main().pathForResource("City.txt");
    // Skip rather than time parsing of absent files.
    if (!provinces || !cities) {
        state.SkipWithError("the bundle has no Province.txt or City.txt");
        return;
    }
    double lookupSeconds = 0, anchorSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Only the lookup lies between t0 and t1, and the parse follows at once in the same
        // iteration, so a change in load falls on both sides alike.
        auto names = zorvan::ModelCardEditorObject::provinceCityObjectForLocationId("101029001");
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(parseTables(*provinces, *cities));
        auto t2 = Clock::now();
        // Touching the lookup's result after t2 keeps it from being optimised away without timing
        // the access.
        benchmark::DoNotOptimize(names->cityArr().size());
        lookupSeconds += std::chrono::duration<double>(t1 - t0).count();
        anchorSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    // Rates are iterations over summed seconds; for example, 1000 lookups in 0.5 s gives 2000 per
    // second.
    state.counters["lookups_per_s"] = lookupSeconds > 0 ? n / lookupSeconds : 0;
    state.counters["parses_per_s"] = anchorSeconds > 0 ? n / anchorSeconds : 0;
    state.counters["lookup_over_parse"] = anchorSeconds > 0 ? lookupSeconds / anchorSeconds : 0;
}
BENCHMARK(BM_LocationLookupBesideParsing)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace
