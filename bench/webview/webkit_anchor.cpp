// The bare WebKitGTK anchor of bench/webview: the same page (50 KB of script) served from memory
// to a plain WebKit view through a scheme of this program's, then 1,000 evaluate round trips, with
// nothing of ours in between but the display; and the same work through the platform's page
// engine, the two taking turns. Prints the rates and main-thread CPU per operation, the resident
// memory of the process with the page loaded and the number of web processes. No target; exits
// 1 when either side cannot load the page or run its script.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "common/web_engine.h"
#include "fnd/run_loop.h"
#include "net/request.h"
#include "process_figures.h"
#include "ui/web/web_engine_loader.h"
#include "ui/web/webkit/web_display.h"
#include "webview_page.h"

namespace {

using steady = std::chrono::steady_clock;

// Both sides fetch the page and its script from this program, as the web view fetches them from
// the application's cache: two answered requests a load, no network.
const char* kScheme = "bench";
const std::string kBarePage = "bench://app/index.html";
const std::string kEnginePage = "http://webview-bench.invalid/app/index.html";
const std::string kEngineScript = "http://webview-bench.invalid/app/app.js";
const int kLoads = 20;
const int kEvaluates = 1000;
const int kRounds = 3;

std::string evaluateScript(int i) {
    return "bridge.send('drosk.kitrel.function.back', {n: " + std::to_string(i) +
           "}); bridge.fetchQueue();";
}

// Wall and main-thread CPU seconds of one measured step.
struct Cost {
    double wall = 0;
    double cpu = 0;
};

double threadCPU() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

template <typename Work>
Cost measure(int count, Work work) {
    auto begun = steady::now();
    double cpu = threadCPU();
    for (int i = 0; i < count; ++i)
        if (!work(i)) return Cost{-1, -1};
    return Cost{std::chrono::duration<double>(steady::now() - begun).count() / count,
                (threadCPU() - cpu) / count};
}

// The best (least disturbed) of the rounds.
void keepBest(Cost& best, Cost round) {
    if (round.wall < 0) return;
    if (best.wall == 0 || round.wall < best.wall) best.wall = round.wall;
    if (best.cpu == 0 || round.cpu < best.cpu) best.cpu = round.cpu;
}

struct Bare {
    WebKitWebsiteDataManager* data = nullptr;
    WebKitWebContext* context = nullptr;
    WebKitWebView* view = nullptr;
    GtkWidget* window = nullptr;
    bool finished = false;

    static void serve(WebKitURISchemeRequest* request, gpointer) {
        std::string path = webkit_uri_scheme_request_get_path(request);
        bool page = path == "/index.html";
        std::string body = page ? bench_webview::pageHTML() : bench_webview::pageScript();
        auto* kept = new std::string(std::move(body));
        GBytes* bytes = g_bytes_new_with_free_func(
            kept->data(), kept->size(),
            [](gpointer data) { delete static_cast<std::string*>(data); }, kept);
        GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
        g_bytes_unref(bytes);
        webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(kept->size()),
                                         page ? "text/html" : "application/javascript");
        g_object_unref(stream);
    }

    Bare() {
        data = webkit_website_data_manager_new_ephemeral();
        context = webkit_web_context_new_with_website_data_manager(data);
        webkit_web_context_register_uri_scheme(context, kScheme, serve, nullptr, nullptr);
        view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        window = gtk_offscreen_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 320, 480);
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        gtk_widget_show_all(window);
        g_signal_connect(view, "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer self) {
                             if (e == WEBKIT_LOAD_FINISHED)
                                 static_cast<Bare*>(self)->finished = true;
                         }),
                         this);
    }

    ~Bare() {
        gtk_widget_destroy(window);
        g_object_unref(context);
        g_object_unref(data);
    }

    bool load() {
        finished = false;
        webkit_web_view_load_uri(view, kBarePage.c_str());
        while (!finished)
            g_main_context_iteration(nullptr, TRUE);
        return true;
    }

    // As the web view converts an answer: a string, number or boolean becomes text.
    std::string evaluate(const std::string& script) {
        struct Call {
            std::string text;
            bool done = false;
        } call;
        webkit_web_view_evaluate_javascript(
            view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* call = static_cast<Call*>(data);
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(
                    WEBKIT_WEB_VIEW(source), result, nullptr);
                if (value) {
                    if (jsc_value_is_string(value) || jsc_value_is_number(value) ||
                        jsc_value_is_boolean(value)) {
                        char* s = jsc_value_to_string(value);
                        call->text = s ? s : "";
                        g_free(s);
                    }
                    g_object_unref(value);
                }
                call->done = true;
            },
            &call);
        while (!call.done)
            g_main_context_iteration(nullptr, TRUE);
        return call.text;
    }
};

// The platform's page engine on the run loop, its page served by its owner as the web view's is.
struct Engine {
    std::unique_ptr<ui::WebPageBackend> page;
    int done = 0;
    int failed = 0;

    bool start() {
        fnd::RunLoop::main().bindToCurrentThread();
        ui::WebEngine* engine = bench_common::webEngineOrSay("page engine");
        if (!engine) return false;
        ui::WebPageHooks hooks;
        hooks.finished = [this] { ++done; };
        hooks.failed = [this](const ui::WebError&) {
            ++done;
            ++failed;
        };
        hooks.serve = [](const net::Request& request) -> std::optional<ui::ServedAnswer> {
            ui::ServedAnswer answer;
            if (request.url == kEnginePage) {
                answer.mimeType = "text/html; charset=utf-8";
                answer.body = bench_webview::pageHTML();
            } else if (request.url == kEngineScript) {
                answer.mimeType = "application/javascript";
                answer.body = bench_webview::pageScript();
            } else {
                return std::nullopt;
            }
            return answer;
        };
        page = engine->makePage(320, 480, hooks);
        return page != nullptr;
    }

    bool load() {
        int before = done;
        page->load(net::Request::get(kEnginePage));
        return fnd::RunLoop::main().runUntil([&] { return done > before; }, 30) && failed == 0;
    }

    std::string evaluate(const std::string& script) { return page->evaluate(script, 10).text; }
};

void report(const char* side, Cost load, Cost evaluate) {
    std::printf("%s load %.2f ms/page (%.1f loads/s, CPU %.2f ms), evaluate %.0f/s (CPU %.1f us)\n",
                side, 1000 * load.wall, 1 / load.wall, 1000 * load.cpu, 1 / evaluate.wall,
                1e6 * evaluate.cpu);
}

}  // namespace

int main() {
    bench_common::findWebEngineInBuildTree();
    const std::string& display = ui::web_display::ensure();
    if (display.empty()) {
        std::printf("webkit anchor: no display\n");
        return 1;
    }
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) return 1;
    auto bare = std::make_unique<Bare>();
    bare->load();  // the web process starts
    if (bare->evaluate("records.length > 100 && document.title") != "Cards") {
        std::printf("webkit anchor: the page's script did not run\n");
        return 1;
    }
    // Taken before the page engine adds a web process and pages of its own.
    long resident = bench_webview::residentKilobytes();
    int processes = bench_webview::webProcesses();
    Engine engine;
    bool engineRuns = engine.start() && engine.load() &&
                      engine.evaluate("records.length > 100 && document.title") == "Cards";
    if (!engineRuns) {
        std::printf("page engine: FAILED: the page did not load\n");
        return 1;
    }
    // The sides take turns, so a busy spell of the machine falls on both.
    Cost bareLoad, bareEvaluate, engineLoad, engineEvaluate;
    for (int round = 0; round < kRounds; ++round) {
        keepBest(bareLoad, measure(kLoads, [&](int) { return bare->load(); }));
        keepBest(engineLoad, measure(kLoads, [&](int) { return engine.load(); }));
        keepBest(bareEvaluate, measure(kEvaluates, [&](int i) {
                     return bare->evaluate(evaluateScript(i)).size() >= 20;
                 }));
        keepBest(engineEvaluate, measure(kEvaluates, [&](int i) {
                     return engine.evaluate(evaluateScript(i)).size() >= 20;
                 }));
    }
    engine.page.reset();
    bare.reset();
    // A side whose every round failed has no figure.
    for (const Cost* cost : {&bareLoad, &bareEvaluate, &engineLoad, &engineEvaluate}) {
        if (cost->wall > 0) continue;
        std::printf("webkit anchor: FAILED: a side's loads or calls failed in every round\n");
        return 1;
    }
    report("webkit anchor:", bareLoad, bareEvaluate);
    std::printf("webkit anchor: resident %ld KB with one page, %d web process(es)\n", resident,
                processes);
    report("page engine:  ", engineLoad, engineEvaluate);
    std::printf("page engine / anchor: load %.0f %%, evaluate %.0f %%\n",
                100 * bareLoad.wall / engineLoad.wall,
                100 * bareEvaluate.wall / engineEvaluate.wall);
    return 0;
}
