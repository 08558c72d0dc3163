// Sequential small POSTs to a loopback server, through net::HttpClient and through a bare libcurl
// easy handle set up once and reused (the anchor). Prints both rates and net's share of the anchor.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fnd/run_loop.h"
#include "net/http_client.h"
#include "support/http_server.h"

namespace {

using zorvan::testing::HttpServer;
using zorvan::testing::Reply;

constexpr int kRequests = 1000;
constexpr int kRounds = 5;
const std::vector<std::pair<std::string, std::string>> kFields = {
    {"req", "{\"version\":\"1.0\",\"os_type\":\"ios\",\"param\":{\"user_id\":\"42\"}}"}};

HttpServer* server = nullptr;

void countRate(benchmark::State& state) {
    state.counters["req/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_net(benchmark::State& state) {
    static net::HttpClient client;
    auto request = net::Request::postForm(server->url("/post"), kFields);
    for (auto _ : state) {
        auto response = client.send(request);
        if (response.status != 200) {
            state.SkipWithError("request failed");
            break;
        }
    }
    countRate(state);
}

size_t collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

void BM_anchor(benchmark::State& state) {
    static CURL* easy = nullptr;
    static std::string body, url = server->url("/post"),
                             form = net::Request::postForm("", kFields).encodedForm();
    static curl_slist* headers = nullptr;
    if (!easy) {
        easy = curl_easy_init();
        headers = curl_slist_append(
            headers, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, form.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
        // The same exchange as net's requests: net accepts gzip answers, which the server then
        // compresses; without it both would be measuring different server work.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    }
    for (auto _ : state) {
        body.clear();
        long status = 0;
        if (curl_easy_perform(easy) != CURLE_OK ||
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) {
            state.SkipWithError("request failed");
            break;
        }
    }
    countRate(state);
}

// Keeps the median rate of each benchmark to print their ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.aggregate_name != "median") continue;
            auto rate = run.counters.find("req/s");
            if (rate != run.counters.end())
                medians[run.run_name.function_name] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

BENCHMARK(BM_net)->Iterations(kRequests)->Repetitions(kRounds)->UseRealTime();
BENCHMARK(BM_anchor)->Iterations(kRequests)->Repetitions(kRounds)->UseRealTime();

int main(int argc, char** argv) {
    fnd::RunLoop::main().bindToCurrentThread();
    HttpServer loopback;
    loopback.route("POST", "/post", Reply::text("{\"code\":\"200\"}"));
    server = &loopback;
    // Rounds of the two run in random interleaved order so both see the same machine load.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double net = reporter.medians["BM_net"], anchor = reporter.medians["BM_anchor"];
    if (net > 0 && anchor > 0) {
        std::printf(
            "\n%d sequential POSTs: net %.0f req/s, anchor %.0f req/s, net/anchor %.1f %%\n",
            kRequests, net, anchor, 100.0 * net / anchor);
    }
    benchmark::Shutdown();
    server = nullptr;
    return 0;
}
