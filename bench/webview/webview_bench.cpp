// Ours: the time the platform's web view takes to load a page whose 50 KB of script comes from
// the shared URL cache (no network), and to answer 1,000 evaluate calls of the kind a page
// bridge makes, in one web view. Anchor: the same page and calls in a bare WebKitGTK view, run
// afterwards as a child program (webview_webkit_anchor, which prints both sides' figures, the
// platform's page engine taking turns with the bare view). No target: the figures are for
// comparison. Exits 1 when the web engine cannot run, a page does not load, a call gives no
// answer or the anchor program fails.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/web_engine.h"
#include "fnd/file.h"
#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "net/url_cache.h"
#include "process_figures.h"
#include "ui/web/web_view.h"
#include "webview_page.h"

namespace {

// A host that never resolves: everything comes from the cache. (Port 9 would not do: browsers
// refuse to load from it.)
const std::string kPageURL = "http://webview-bench.invalid/app/index.html";
const std::string kScriptURL = "http://webview-bench.invalid/app/app.js";

struct Loaded : ui::WebViewDelegate {
    void webViewDidFinishLoad(ui::WebView&) override { ++finished; }
    void webView_didFailLoadWithError(ui::WebView&, const ui::WebError&) override { ++failed; }
    int finished = 0;
    int failed = 0;
};

std::shared_ptr<ui::WebView> web;
std::shared_ptr<Loaded> delegate;
bool failed = false;

void fail(benchmark::State& state, const char* what) {
    state.SkipWithError(what);
    failed = true;
}

// A fresh application home for this run, so no earlier run's files (or another user's) count.
std::string makeHome() {
    std::string path =
        (std::filesystem::temp_directory_path() / "zorvan-webview-bench-XXXXXX").string();
    return mkdtemp(path.data()) ? path : std::string();
}

void setUp(const std::string& home) {
    fnd::RunLoop::main().bindToCurrentThread();
    fnd::Sandbox::setHome(home);
    ui::WebView::setDefaultUserAgent("Bench/1.0");
    auto cache = std::make_shared<net::URLCache>(8 << 20, 0, fnd::Sandbox::cachesPath("URLCache"));
    net::CachedResponse page;
    page.url = kPageURL;
    page.mimeType = "text/html";
    page.textEncodingName = "utf-8";
    page.data = bench_webview::pageHTML();
    cache->storeCachedResponse(kPageURL, page);
    net::CachedResponse script;
    script.url = kScriptURL;
    script.mimeType = "application/javascript";
    script.data = bench_webview::pageScript();
    cache->storeCachedResponse(kScriptURL, script);
    net::URLCache::setShared(cache);
    web = fnd::make<ui::WebView>(gfx::Rect{0, 0, 320, 480});
    delegate = std::make_shared<Loaded>();
    web->setDelegate(delegate);
    std::printf("script: %zu bytes\n", script.data.size());
}

bool loadPage() {
    int before = delegate->finished + delegate->failed;
    web->loadRequest(net::Request::get(kPageURL));
    return fnd::RunLoop::main().runUntil(
               [&] { return delegate->finished + delegate->failed > before; }, 10) &&
           delegate->failed == 0;
}

void BM_loadFromCache(benchmark::State& state) {
    for (auto _ : state) {
        if (!loadPage()) {
            fail(state, "the page did not load");
            break;
        }
    }
    if (web->stringByEvaluatingJavaScriptFromString("records.length > 100 && document.title") !=
        "Cards")
        fail(state, "the page's script did not run");
}

void BM_thousandEvaluates(benchmark::State& state) {
    if (!loadPage()) {
        fail(state, "the page did not load");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            std::string text = web->stringByEvaluatingJavaScriptFromString(
                "bridge.send('drosk.kitrel.function.back', {n: " + std::to_string(i) +
                "}); bridge.fetchQueue();");
            if (text.size() < 20) {
                fail(state, "evaluate gave no answer");
                return;
            }
        }
    }
    state.counters["evaluate/s"] = benchmark::Counter(
        1000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_loadFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_thousandEvaluates)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);  // first: it may end the program (--help)
    const std::string home = makeHome();
    if (home.empty()) {
        std::perror("mkdtemp");
        return 1;
    }
    fnd::RunLoop::main().bindToCurrentThread();
    if (!bench_common::webEngineOrSay("webview")) {
        fnd::file::removeAll(home);
        return 1;
    }
    setUp(home);
    // The first load starts the web process; the figures are for the loads after it, as the
    // anchor's are.
    if (!loadPage()) {
        std::printf("webview: FAILED: the first load\n");
        failed = true;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("web view: resident %ld KB with one page, %d web process(es)\n",
                bench_webview::residentKilobytes(), bench_webview::webProcesses());
    web.reset();
    delegate.reset();
    net::URLCache::setShared(nullptr);
    fnd::file::removeAll(home);
    // The bare engine runs in a process of its own, sharing nothing with this one's engine.
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string anchor =
        error ? std::string() : (self.parent_path() / "webview_webkit_anchor").string();
    std::fflush(stdout);
    if (anchor.empty() || std::system(("'" + anchor + "'").c_str()) != 0) {
        std::printf("webview: FAILED: the webkit anchor did not run\n");
        failed = true;
    }
    return failed ? 1 : 0;
}
