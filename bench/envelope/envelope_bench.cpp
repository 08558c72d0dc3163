// Envelopes built and signed per second (small and list-sized parameters), and synchronous
// facade calls per second against the loopback service stand-in over HTTPS and plain HTTP.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "net/reachability.h"
#include "service/GRRequestUtility.h"
#include "service/request_envelope.h"
#include "service/service_call.h"
#include "support/app_test.h"
#include "support/service_stub.h"

namespace {

using Json = nlohmann::json;
using namespace zorvan;

void rate(benchmark::State& state, const char* name) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_envelope_small(benchmark::State& state) {
    zorvan::testing::ServiceStub stub(false);  // installs the signing keys
    Json param = {{"location_id", "101029001"}, {"user_id", "1001"}};
    for (auto _ : state)
        benchmark::DoNotOptimize(request_envelope::build(param));
    rate(state, "envelopes/s");
}

void BM_envelope_search(benchmark::State& state) {
    zorvan::testing::ServiceStub stub(false);
    Json param = {
        {"location_id", "101029001"},
        {"user_id", "1001"},
        {"limit", "0,20"},
        {"query",
         {{"tag", "古风"}, {"order", "1"}, {"key", "%E5%B9%BF"}, {"price", ""}, {"hour", ""}}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(request_envelope::build(param));
    rate(state, "envelopes/s");
}

void facadeCalls(benchmark::State& state, bool tls) {
    zorvan::testing::ServiceStub stub(tls);
    const auto& endpoint = GRRequestUtility::endpoint_for("requestHotDataArr");
    auto params = [](const service_call::Context& c) -> std::optional<Json> {
        Json p = {{"location_id", GRRequestUtility::location_id()}};
        if (c.userId) p["user_id"] = *c.userId;
        return p;
    };
    for (auto _ : state) {
        if (!service_call::run(endpoint, params)) {
            state.SkipWithError("call failed");
            break;
        }
    }
    if (!stub.envelopeErrors().empty()) state.SkipWithError("envelope refused");
    rate(state, "calls/s");
}

void BM_facade_https(benchmark::State& state) {
    facadeCalls(state, true);
}
void BM_facade_http(benchmark::State& state) {
    facadeCalls(state, false);
}

BENCHMARK(BM_envelope_small);
BENCHMARK(BM_envelope_search);
BENCHMARK(BM_facade_https)->UseRealTime();
BENCHMARK(BM_facade_http)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::Mobile);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
