// Envelopes built and signed per second (small and list-sized parameters), and synchronous
// facade calls per second against the loopback service stand-in over HTTPS and plain HTTP.
// Anchors, in the same run:
// - envelope: nlohmann::json writes the parameters, OpenSSL's MD5 signs prefix + text + suffix
//   (keys read once), and the envelope object is written, as the builder does;
// - facade: bare libcurl on one reused easy handle (kept-alive connection, the same CA file)
//   posts the same multipart "req" envelope, built as in the envelope anchor, to the same
//   address, and nlohmann::json parses the answer and checks its code; no retries, no token.
// The facade's share of each anchor's rate is printed at the end.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/evp.h>

#include <cstdio>
#include <ctime>
#include <map>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "common/counter_reporter.h"
#include "fnd/bundle.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "net/http_client.h"
#include "net/reachability.h"
#include "service/GRRequestUtility.h"
#include "service/request_envelope.h"
#include "service/service_call.h"
#include "service/service_host.h"
#include "support/app_test.h"
#include "support/service_stub.h"

namespace {

using Json = nlohmann::json;
using namespace zorvan;

// Stores the iteration count as a Google Benchmark rate counter under `name`, so the reporter
// shows iterations per second of measured time; main reads these figures back through the reporter
// to form the facade-to-anchor ratios.
void rate(benchmark::State& state, const char* name) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Builds and signs the two-member parameters once per iteration; DoNotOptimize keeps each built
// envelope alive, so the compiler cannot drop the builder's work.
void BM_envelope_small(benchmark::State& state) {
    zorvan::testing::ServiceStub stub(false);  // installs the signing keys
    Json param = {{"location_id", "101029001"}, {"user_id", "1001"}};
    for (auto _ : state)
        benchmark::DoNotOptimize(request_envelope::build(param));
    rate(state, "envelopes/s");
}

// The list-sized case: a nested query object with non-ASCII text, a percent-encoded key and empty
// strings. It holds the same members as the search anchor, so both sides sign identical
// parameters.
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

// One synchronous facade call per iteration against the stub, over HTTPS when `tls` is set. The
// first failed call ends the loop with the facade's stop text. An envelope the stub refused marks
// the run failed after the loop, so no rate stands on calls the stub rejected.
void facadeCalls(benchmark::State& state, bool tls) {
    zorvan::testing::ServiceStub stub(tls);
    const auto& endpoint = GRRequestUtility::endpoint_for("requestHotDataArr");
    // Parameters are made per call from the call's context: the location always, the user id only
    // when the context carries one.
    auto params = [](const service_call::Context& c) -> std::optional<Json> {
        Json p = {{"location_id", GRRequestUtility::location_id()}};
        if (c.userId) p["user_id"] = *c.userId;
        return p;
    };
    for (auto _ : state) {
        // A missing answer means the call gave up; breaking out keeps the remaining iterations
        // from timing failures.
        if (const auto outcome = service_call::call(endpoint, params); !outcome.answer) {
            state.SkipWithError(
                (std::string("call failed: ") + service_call::stop_text(outcome.stop)).c_str());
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

// The anchor's envelope: the same members, written and signed with the libraries directly.
struct BareSigner {
    // Keys and header values are read once, when the signer is made, so each build pays only for
    // writing the JSON and taking the digest.
    std::string prefix = fnd::Bundle::main().setting("protocol/sign_prefix");
    std::string suffix = fnd::Bundle::main().setting("protocol/sign_suffix");
    std::string version = service_host::get_version();
    std::string app = service_host::app_name();

    std::string build(const Json& param) const {
        // The digest covers prefix, then the compact JSON text of the parameters, then suffix. Any
        // difference in how dump orders or spaces the members changes the sign code.
        const std::string text = param.dump();
        const std::string signed_ = prefix + text + suffix;
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(signed_.data(), signed_.size(), digest, &length, EVP_md5(), nullptr);
        static const char* kHex = "0123456789abcdef";
        std::string hex;
        // Each digest byte becomes two lowercase hex digits, high nibble first; a byte 0xA3 gives
        // "a3". MD5's 16 bytes give 32 digits.
        for (unsigned int i = 0; i < length; ++i) {
            hex += kHex[digest[i] >> 4];
            hex += kHex[digest[i] & 15];
        }
        // The sign code is the 19 digits starting at index 5 of the hex text. ctime is the current
        // epoch second narrowed to 32 bits.
        Json envelope = {
            {"version", version}, {"os_type", "ios"}, {"ctime", std::int32_t(std::time(nullptr))},
            {"app_name", app},    {"is_enc", 0},      {"sign_code", hex.substr(5, 19)},
            {"param", param}};
        return envelope.dump();
    }
};

void bareEnvelopes(benchmark::State& state, const Json& param) {
    // Made before the signer, as in the builder benches, since the signer reads its keys when
    // constructed.
    zorvan::testing::ServiceStub stub(false);
    BareSigner signer;
    for (auto _ : state)
        benchmark::DoNotOptimize(signer.build(param));
    rate(state, "envelopes/s");
}

void BM_envelope_small_anchor(benchmark::State& state) {
    bareEnvelopes(state, {{"location_id", "101029001"}, {"user_id", "1001"}});
}

void BM_envelope_search_anchor(benchmark::State& state) {
    bareEnvelopes(
        state,
        {{"location_id", "101029001"},
         {"user_id", "1001"},
         {"limit", "0,20"},
         {"query",
          {{"tag", "古风"}, {"order", "1"}, {"key", "%E5%B9%BF"}, {"price", ""}, {"hour", ""}}}});
}

// libcurl write callback: appends each received chunk to the string given as CURLOPT_WRITEDATA. It
// returns the full byte count, because a shorter count makes libcurl abort the transfer.
std::size_t keep(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void bareCalls(benchmark::State& state, bool tls) {
    zorvan::testing::ServiceStub stub(tls);
    const auto& endpoint = GRRequestUtility::endpoint_for("requestHotDataArr");
    const std::string url = service_host::url(endpoint.role, endpoint.path);
    const std::string caFile = net::HttpClient::shared().caFile();
    BareSigner signer;
    // One easy handle serves every iteration, so libcurl keeps the connection open between posts;
    // URL, callback, CA file and timeout are set once.
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // With no CA file configured on the client, libcurl's own default trust store applies.
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    for (auto _ : state) {
        // The anchor's parameters carry only the location, with no user id.
        const std::string envelope =
            signer.build({{"location_id", GRRequestUtility::location_id()}});
        // A fresh form is made for each call and freed after the transfer; CURLOPT_MIMEPOST then
        // points at the current form only while it exists.
        curl_mime* form = curl_mime_init(curl);
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, "req");
        curl_mime_data(part, envelope.data(), envelope.size());
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
        // Cleared before each transfer, because keep only appends.
        body.clear();
        const CURLcode done = curl_easy_perform(curl);
        curl_mime_free(form);
        // Parsing without exceptions yields a discarded value on malformed text, which is_object
        // rejects. A missing "code" reads as "", so either case counts as a failed call rather
        // than throwing.
        const Json answer = Json::parse(body, nullptr, false);
        if (done != CURLE_OK || !answer.is_object() || answer.value("code", "") != "200") {
            state.SkipWithError("bare call failed");
            break;
        }
    }
    curl_easy_cleanup(curl);
    if (!stub.envelopeErrors().empty()) state.SkipWithError("envelope refused");
    rate(state, "calls/s");
}

void BM_facade_https_anchor(benchmark::State& state) {
    bareCalls(state, true);
}
void BM_facade_http_anchor(benchmark::State& state) {
    bareCalls(state, false);
}

BENCHMARK(BM_envelope_small);
BENCHMARK(BM_envelope_small_anchor);
BENCHMARK(BM_envelope_search);
BENCHMARK(BM_envelope_search_anchor);
// The calls wait on the network, so the rate is taken over wall time. This also gives the reported
// names the "/real_time" suffix that main looks up.
BENCHMARK(BM_facade_https)->UseRealTime();
BENCHMARK(BM_facade_https_anchor)->UseRealTime();
BENCHMARK(BM_facade_http)->UseRealTime();
BENCHMARK(BM_facade_http_anchor)->UseRealTime();

}  // namespace

// The home must point at a fresh temporary directory and the defaults must be reset before any
// benchmark reads them. Reachability is pinned to Mobile so every run sees the same network state.
int main(int argc, char** argv) {
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::Mobile);
    benchmark::Initialize(&argc, argv);
    bench_common::CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A ratio is printed only when both rates exist; 45000 envelopes/s against the anchor's 60000
    // prints 0.75.
    for (const char* name : {"BM_envelope_small", "BM_envelope_search"}) {
        const double ours = reporter[name], bare = reporter[std::string(name) + "_anchor"];
        if (ours > 0 && bare > 0) std::printf("%s: %.2f of the anchor's rate\n", name, ours / bare);
    }
    for (const char* name : {"BM_facade_https/real_time", "BM_facade_http/real_time"}) {
        std::string anchor = name;
        // The suffix goes before the slash: "BM_facade_https/real_time" becomes
        // "BM_facade_https_anchor/real_time".
        anchor.insert(anchor.find('/'), "_anchor");
        const double ours = reporter[name], bare = reporter[anchor];
        if (ours > 0 && bare > 0) std::printf("%s: %.2f of the anchor's rate\n", name, ours / bare);
    }
    benchmark::Shutdown();
    return 0;
}
