// The bare WebKitGTK anchor of bench/webview: the same page (50 KB of script, given inline as
// text instead of from the cache) loaded in a plain WebKit view, then 1,000 evaluate round
// trips, with nothing of ours in between but the display; then the same through the platform's
// page engine. Prints the rates, the resident memory of the process with the page loaded and
// the number of web processes.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <dirent.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "fnd/run_loop.h"
#include "ui/web/web_engine_loader.h"
#include "ui/web/webkit/web_display.h"
#include "webview_page.h"

namespace {

using steady = std::chrono::steady_clock;

bool finished = false;
const char* kBase = "http://127.0.0.1:9/app/index.html";

// The page with its script inline: both sides load it as text, so neither touches a network.
const std::string& inlinePage() {
    static const std::string page = [] {
        std::string html = bench_webview::pageHTML();
        std::string tag = "<script src='app.js'></script>";
        html.replace(html.find(tag), tag.size(),
                     "<script>" + bench_webview::pageScript() + "</script>");
        return html;
    }();
    return page;
}

// The same work through the platform's page engine, on the run loop.
void measurePageEngine() {
    fnd::RunLoop::main().bindToCurrentThread();
    std::string error;
    ui::WebEngine* engine = ui::web_engine_loader::shared(&error);
    if (!engine) {
        std::printf("page engine: %s\n", error.c_str());
        return;
    }
    engine->setEphemeral(true);
    int done = 0;
    ui::WebPageHooks hooks;
    hooks.finished = [&] { ++done; };
    hooks.failed = [&](const ui::WebError&) { ++done; };
    auto page = engine->makePage(320, 480, hooks);
    auto load = [&] {
        int before = done;
        page->loadHTML(inlinePage(), kBase);
        return fnd::RunLoop::main().runUntil([&] { return done > before; }, 30);
    };
    load();
    const int loads = 20;
    auto begun = steady::now();
    for (int i = 0; i < loads; ++i)
        if (!load()) return;
    double loadSeconds = std::chrono::duration<double>(steady::now() - begun).count();
    begun = steady::now();
    for (int i = 0; i < 1000; ++i)
        page->evaluate("bridge.send('drosk.kitrel.function.back', {n: " + std::to_string(i) +
                           "}); bridge.fetchQueue();",
                       10);
    double evaluateSeconds = std::chrono::duration<double>(steady::now() - begun).count();
    std::printf("page engine:  load %.2f ms/page (%.1f loads/s), evaluate %.0f/s\n",
                1000 * loadSeconds / loads, loads / loadSeconds, 1000 / evaluateSeconds);
}

std::string evaluate(WebKitWebView* view, const std::string& script) {
    std::string text;
    bool done = false;
    struct Call {
        std::string* text;
        bool* done;
    } call{&text, &done};
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* call = static_cast<Call*>(data);
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source),
                                                                         result, nullptr);
            if (value) {
                char* s = jsc_value_to_string(value);
                *call->text = s ? s : "";
                g_free(s);
                g_object_unref(value);
            }
            *call->done = true;
        },
        &call);
    while (!done)
        g_main_context_iteration(nullptr, TRUE);
    return text;
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Web processes are spawned by this process (directly, or through a helper).
int webProcesses() {
    int count = 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    while (dirent* entry = readdir(proc)) {
        std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
        std::string name;
        if (!(comm >> name) || name.rfind("WebKitWebProces", 0) != 0) continue;
        std::ifstream environ(std::string("/proc/") + entry->d_name + "/stat");
        std::string pid, comm2, state;
        long ppid = 0;
        environ >> pid >> comm2 >> state >> ppid;
        if (ppid == getpid()) ++count;
    }
    closedir(proc);
    return count;
}

}  // namespace

int main() {
    const std::string& display = ui::web_display::ensure();
    if (display.empty()) {
        std::printf("webkit anchor: no display\n");
        return 1;
    }
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) return 1;
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    GtkWidget* window = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 320, 480);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer) {
                         if (e == WEBKIT_LOAD_FINISHED) finished = true;
                     }),
                     nullptr);
    auto load = [&] {
        finished = false;
        webkit_web_view_load_html(view, inlinePage().c_str(), kBase);
        while (!finished)
            g_main_context_iteration(nullptr, TRUE);
    };
    load();  // the web process starts
    const int loads = 20;
    auto begun = steady::now();
    for (int i = 0; i < loads; ++i)
        load();
    double loadSeconds = std::chrono::duration<double>(steady::now() - begun).count();
    if (evaluate(view, "records.length > 100 && document.title") != "Cards") {
        std::printf("webkit anchor: the page's script did not run\n");
        return 1;
    }
    begun = steady::now();
    for (int i = 0; i < 1000; ++i)
        evaluate(view, "bridge.send('drosk.kitrel.function.back', {n: " + std::to_string(i) +
                           "}); bridge.fetchQueue();");
    double evaluateSeconds = std::chrono::duration<double>(steady::now() - begun).count();
    std::printf(
        "webkit anchor: load %.2f ms/page (%.1f loads/s), evaluate %.0f/s, "
        "resident %ld KB with one page, %d web process(es)\n",
        1000 * loadSeconds / loads, loads / loadSeconds, 1000 / evaluateSeconds,
        residentKilobytes(), webProcesses());
    gtk_widget_destroy(window);
    g_object_unref(context);
    g_object_unref(data);
    measurePageEngine();
    return 0;
}
