#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>

#include "ui/web/webkit/engine_host.h"
#include "ui/web/webkit/glib_pump.h"
#include "ui/web/webkit/served_scheme.h"
#include "ui/web/webkit/web_display.h"
#include "ui/web/webkit/webkit_page_impl.h"

namespace ui {

namespace {

bool ephemeralData = false;

}  // namespace

void setEphemeralData(bool ephemeral) {
    ephemeralData = ephemeral;
}

bool startEngine() {
    static const bool started = [] {
        const std::string& display = web_display::ensure();
        if (display.empty()) {
            engine_host::get().warn("no X display could be had");
            return false;
        }
        gdk_set_allowed_backends("x11");
        // The engine's window is offscreen: nothing reads it through the accessibility bus,
        // whose bridge would only connect to it (and keep what it set up until exit).
        setenv("NO_AT_BRIDGE", "1", 0);
#if defined(__SANITIZE_THREAD__)
        // The thread sanitizer cannot follow the engine's concurrent collector handing its heap
        // between threads (the engine is not instrumented): a collection then leaves the main
        // thread waiting for the heap for good. The collection runs on the main thread instead.
        setenv("JSC_useConcurrentGC", "false", 0);
#endif
        std::string name = display;
        char program[] = "zorvan";
        char option[] = "--display";
        char* args[] = {program, option, name.data(), nullptr};
        int argc = 3;
        char** argv = args;
        if (!gtk_init_check(&argc, &argv)) {
            engine_host::get().warn("GTK could not open display " + display);
            return false;
        }
        glib_pump::install();
        engine_host::get().beforeWait(renewFrameWait);
        return true;
    }();
    return started;
}

// One web context (and with it one network process) for the whole application.
WebKitWebContext* sharedContext() {
    static WebKitWebContext* context = [] {
        WebKitWebsiteDataManager* data = nullptr;
        if (ephemeralData) {
            data = webkit_website_data_manager_new_ephemeral();
        } else {
            std::string base = engine_host::get().dataDirectory();
            std::string cache = engine_host::get().cacheDirectory();
            data = webkit_website_data_manager_new("base-data-directory", base.c_str(),
                                                   "base-cache-directory", cache.c_str(), nullptr);
        }
        // Certificate errors end the load; they are never waved through.
        webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
        WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(data);
        g_object_unref(data);
        webkit_web_context_set_cache_model(made, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
        served_scheme::install(made);
        return made;
    }();
    return context;
}

}  // namespace ui
