// Small POSTs to a loopback server, each path of net against bare libcurl doing the same work
// (the anchors):
// - sequential: net::HttpClient::send against one reused easy handle;
// - asynchronous: net::RequestQueue (the client's multi worker, completions on the main loop)
//   against a curl_multi handle driven directly, both with the same number of requests in flight.
// The client side runs pinned to one CPU and the server to another, so the figures do not depend
// on where the scheduler puts the threads. Prints the rates and net's share of each anchor.
// Target: net keeps at least 80 % of each anchor's rate (the client adds checks, a handle pool
// and, for the queue, the hand-over to the main loop; no more than a fifth of the bare rate).
// The program exits with 1 when a side does not run or a target is missed.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sched.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fnd/run_loop.h"
#include "net/http_client.h"
#include "net/request_queue.h"
#include "support/http_server.h"

namespace {

using zorvan::testing::HttpServer;
using zorvan::testing::Reply;

constexpr int kBatch = 64;    // asynchronous requests per iteration
constexpr int kInFlight = 2;  // as the application's request queue runs them
const std::vector<std::pair<std::string, std::string>> kFields = {
    {"req", "{\"version\":\"1.0\",\"os_type\":\"ios\",\"param\":{\"user_id\":\"42\"}}"}};

HttpServer* server = nullptr;

void countRate(benchmark::State& state, int requestsPerIteration = 1) {
    state.counters["req/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * requestsPerIteration,
                           benchmark::Counter::kIsRate);
}

size_t collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// An easy handle set up once for the anchors' POST, writing the answer into `body`.
CURL* anchorHandle(std::string* body) {
    static const std::string url = server->url("/post");
    static const std::string form = net::Request::postForm("", kFields).encodedForm();
    static curl_slist* headers = curl_slist_append(
        nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, body);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    // The same exchange as net's requests: net accepts gzip answers, which the server then
    // compresses; without it both would be measuring different server work.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    return easy;
}

bool answeredOk(CURL* easy) {
    long status = 0;
    return curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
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

void BM_anchor(benchmark::State& state) {
    static std::string body;
    static CURL* easy = anchorHandle(&body);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(easy) != CURLE_OK || !answeredOk(easy)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    countRate(state);
}

void BM_net_async(benchmark::State& state) {
    static net::HttpClient client;
    net::RequestQueue queue(client, kInFlight);
    auto request = net::Request::postForm(server->url("/post"), kFields);
    for (auto _ : state) {
        int done = 0, failed = 0;
        for (int i = 0; i < kBatch; ++i)
            queue.add(request, [&](const net::Response& response) {
                ++done;
                if (response.status != 200) ++failed;
            });
        bool finished = fnd::RunLoop::main().runUntil([&] { return done == kBatch; }, 30);
        if (!finished || failed > 0) {
            state.SkipWithError("requests failed");
            break;
        }
    }
    countRate(state, kBatch);
}

void BM_multi_anchor(benchmark::State& state) {
    static CURLM* multi = curl_multi_init();
    static std::array<std::string, kInFlight> bodies;
    static std::array<CURL*, kInFlight> handles = [] {
        std::array<CURL*, kInFlight> made{};
        for (int i = 0; i < kInFlight; ++i)
            made[i] = anchorHandle(&bodies[i]);
        return made;
    }();
    for (auto _ : state) {
        int started = 0, finished = 0;
        bool failed = false;
        auto start = [&](int slot) {
            bodies[slot].clear();
            curl_multi_add_handle(multi, handles[slot]);
            ++started;
        };
        for (int slot = 0; slot < kInFlight; ++slot)
            start(slot);
        while (finished < kBatch && !failed) {
            int running = 0, left = 0;
            curl_multi_perform(multi, &running);
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                CURL* easy = message->easy_handle;
                failed = failed || message->data.result != CURLE_OK || !answeredOk(easy);
                curl_multi_remove_handle(multi, easy);
                ++finished;
                int slot = 0;
                while (handles[slot] != easy)
                    ++slot;
                if (started < kBatch) start(slot);
            }
            if (finished < kBatch) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        if (failed) {
            state.SkipWithError("requests failed");
            break;
        }
    }
    countRate(state, kBatch);
}

// Keeps each benchmark's rate (the median over repetitions, or the single run) to print the
// ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            auto rate = run.counters.find("req/s");
            if (rate == run.counters.end()) continue;
            const std::string& name = run.run_name.function_name;
            if (run.aggregate_name == "median")
                medians[name] = rate->second.value;
            else if (run.aggregate_name.empty())
                singles[name] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double rate(const std::string& name) const {
        if (auto it = medians.find(name); it != medians.end()) return it->second;
        auto it = singles.find(name);
        return it != singles.end() ? it->second : 0;
    }

  private:
    std::map<std::string, double> medians;
    std::map<std::string, double> singles;
};

constexpr double kTargetShare = 80;  // per cent of the anchor's rate

// Whether both sides ran and the target was met.
bool printRatio(const RatioReporter& reporter, const char* what, const std::string& net,
                const std::string& anchor) {
    double ours = reporter.rate(net), theirs = reporter.rate(anchor);
    if (ours <= 0 || theirs <= 0) {
        std::printf("%s: FAILED: %s did not run\n", what, ours <= 0 ? net.c_str() : anchor.c_str());
        return false;
    }
    const double share = 100.0 * ours / theirs;
    std::printf(
        "%s: net %.0f req/s, anchor %.0f req/s, net/anchor %.1f %% (target at least "
        "%.0f %%: %s)\n",
        what, ours, theirs, share, kTargetShare, share >= kTargetShare ? "met" : "MISSED");
    return share >= kTargetShare;
}

// The CPUs this process may run on, in order.
std::vector<int> allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

// Pins the calling thread; threads it starts afterwards inherit the CPU.
bool pinCallingThread(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

}  // namespace

BENCHMARK(BM_net)->UseRealTime();
BENCHMARK(BM_anchor)->UseRealTime();
BENCHMARK(BM_net_async)->UseRealTime();
BENCHMARK(BM_multi_anchor)->UseRealTime();

int main(int argc, char** argv) {
    fnd::RunLoop::main().bindToCurrentThread();
    // The server's threads are started while this thread is on the server's CPU, then this
    // thread (and the client's worker, started later from it) moves to the client's.
    std::vector<int> cpus = allowedCpus();
    int clientCpu = cpus.empty() ? -1 : cpus.back();
    int serverCpu = cpus.size() >= 2 ? cpus[cpus.size() - 2] : clientCpu;
    if (serverCpu >= 0 && !pinCallingThread(serverCpu)) serverCpu = -1;
    HttpServer loopback;
    loopback.route("POST", "/post", Reply::text("{\"code\":\"200\"}"));
    server = &loopback;
    if (clientCpu >= 0 && !pinCallingThread(clientCpu)) clientCpu = -1;
    std::printf("client on CPU %d, server on CPU %d\n", clientCpu, serverCpu);

    // Defaults first, so the same flags given on the command line win: five rounds of each,
    // run in random interleaved order so every benchmark sees the same machine load.
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args = {argv[0], repetitions.data(), interleave.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    bool met = printRatio(reporter, "sequential POSTs", "BM_net", "BM_anchor");
    std::string async = "asynchronous POSTs, " + std::to_string(kInFlight) + " in flight";
    met = printRatio(reporter, async.c_str(), "BM_net_async", "BM_multi_anchor") && met;
    benchmark::Shutdown();
    server = nullptr;
    return met ? 0 : 1;
}
