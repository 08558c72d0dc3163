#include "ui/web/webkit/webkit_page.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/web/webkit/engine_host.h"
#include "ui/web/webkit/glib_pump.h"
#include "ui/web/webkit/page_load.h"
#include "ui/web/webkit/served_address.h"
#include "ui/web/webkit/served_scheme.h"
#include "ui/web/webkit/tls_trust.h"
#include "ui/web/webkit/web_display.h"

namespace ui {

namespace {

bool ephemeralData = false;

// What drawing and reading pages (snapshots, titles, scroll metrics) may wait on web processes
// in one frame, that is between two sleeps of the main run loop, all pages together.
constexpr double kFrameWaitBudget = 2;
double frameWaitLeft = kFrameWaitBudget;

// Less than this left of the frame's allowance is not worth asking a page for.
constexpr double kShortestWait = 0.05;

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
        engine_host::get().beforeWait([] { frameWaitLeft = kFrameWaitBudget; });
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

NavigationType navigationType(WebKitNavigationType type) {
    switch (type) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            return NavigationType::LinkClicked;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
            return NavigationType::FormSubmitted;
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
            return NavigationType::BackForward;
        case WEBKIT_NAVIGATION_TYPE_RELOAD:
            return NavigationType::Reload;
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
            return NavigationType::FormResubmitted;
        case WEBKIT_NAVIGATION_TYPE_OTHER:
            return NavigationType::Other;
    }
    return NavigationType::Other;
}

// Whether a served answer is a page the engine can take as UTF-8 text.
bool utf8HTML(const ServedAnswer& answer) {
    std::string type = answer.mimeType;
    for (char& c : type)
        c = g_ascii_tolower(c);
    std::string mime = type.substr(0, type.find(';'));
    while (!mime.empty() && mime.back() == ' ')
        mime.pop_back();
    std::size_t charset = type.find("charset=");
    std::string encoding = charset == std::string::npos ? "utf-8" : type.substr(charset + 8);
    return mime == "text/html" && (encoding == "utf-8" || encoding == "\"utf-8\"") &&
           answer.body.find('\0') == std::string::npos &&
           g_utf8_validate(answer.body.data(), static_cast<gssize>(answer.body.size()), nullptr);
}

bool loadsHere(const std::string& url) {
    // The engine hands over its own parsed addresses: the scheme is in lower case already.
    const char* peeked = g_uri_peek_scheme(url.c_str());
    std::string scheme = peeked ? peeked : "";
    return scheme == "http" || scheme == "https" || scheme == "data" || url == "about:blank";
}

WebError errorFor(const GError* error, const std::string& url) {
    WebErrorCode code = WebErrorCode::Unknown;
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        code = error->code == WEBKIT_NETWORK_ERROR_CANCELLED ? WebErrorCode::Cancelled
                                                             : WebErrorCode::CannotConnectToHost;
    } else if (error->domain == WEBKIT_POLICY_ERROR) {
        code = error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE
                   ? WebErrorCode::InterruptedByPolicy
                   : WebErrorCode::UnsupportedURL;
    } else if (error->domain == G_IO_ERROR) {
        code = error->code == G_IO_ERROR_TIMED_OUT   ? WebErrorCode::TimedOut
               : error->code == G_IO_ERROR_CANCELLED ? WebErrorCode::Cancelled
                                                     : WebErrorCode::CannotConnectToHost;
    } else if (error->domain == G_RESOLVER_ERROR) {
        code = WebErrorCode::CannotFindHost;
    }
    return WebError{code, error->message ? error->message : "", url};
}

// Waits in GLib's own loop (not the run loop: nothing of ours runs meanwhile) until `done`
// holds or the wall-clock budget is spent.
bool waitForEngine(const bool& done, double budgetSeconds) {
    bool expired = false;
    guint timer = g_timeout_add(
        static_cast<guint>(budgetSeconds * 1000),
        [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done && !expired)
        g_main_context_iteration(nullptr, TRUE);
    if (!expired) g_source_remove(timer);
    return done;
}

}  // namespace

namespace {

// What the engine answered to a script, as text.
ScriptResult scriptAnswer(GObject* source, GAsyncResult* answer) {
    ScriptResult result;
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), answer, &error);
    if (value) {
        if (jsc_value_is_string(value) || jsc_value_is_number(value) ||
            jsc_value_is_boolean(value)) {
            char* text = jsc_value_to_string(value);
            result.text = text ? text : "";
            g_free(text);
        }
        g_object_unref(value);
    } else {
        result.failure = ScriptFailure::Exception;
        result.error = error ? error->message : "the script failed";
    }
    if (error) g_error_free(error);
    return result;
}

// Runs script in the page's main frame and waits up to the budget; false when no answer came.
bool runScript(WebKitWebView* view, const std::string& script, double budgetSeconds,
               ScriptResult& result, const char* world = nullptr) {
    struct Call {
        bool done = false;
        bool abandoned = false;
        ScriptResult result;
    };
    // The answer may come after we gave up on it; the call record outlives this frame then.
    auto* call = new Call;
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), static_cast<gssize>(script.size()), world, nullptr, nullptr,
        [](GObject* source, GAsyncResult* answer, gpointer data) {
            auto* call = static_cast<Call*>(data);
            call->result = scriptAnswer(source, answer);
            call->done = true;
            if (call->abandoned) delete call;
        },
        call);
    if (!waitForEngine(call->done, budgetSeconds)) {
        call->abandoned = true;
        return false;
    }
    result = std::move(call->result);
    delete call;
    return true;
}

void loadRequest(WebKitWebView* view, const net::Request& request) {
    WebKitURIRequest* asked = webkit_uri_request_new(request.url.c_str());
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(asked))
        for (const auto& [name, value] : request.headers)
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
    webkit_web_view_load_request(view, asked);
    g_object_unref(asked);
}

}  // namespace

// Runs in a script world of its own in every frame: pages cannot replace it, and what it reads
// of `location` is the frame's true origin.
const char* kMessageRelay = R"(document.addEventListener('nativemessage', function (event) {
  if (typeof event.detail !== 'string') return;
  try { var message = JSON.parse(event.detail); } catch (e) { return; }
  if (!message || typeof message.name !== 'string') return;
  window.webkit.messageHandlers.nativeRelay.postMessage(JSON.stringify({
    origin: location.origin, name: message.name,
    body: message.body === undefined ? null : message.body}));
}, true);)";
const char* kRelayWorld = "native-relay";

// Runs first in the page's own world: its console and uncaught errors go out through the relay.
const char* kConsoleRelay = R"((function () {
  function send(level, args) {
    var text = Array.prototype.map.call(args, function (a) { return String(a); }).join(' ');
    document.dispatchEvent(new CustomEvent('nativemessage', {detail: JSON.stringify(
        {name: '__console', body: {level: level, text: text}})}));
  }
  ['log', 'info', 'warn', 'error'].forEach(function (level) {
    var original = console[level];
    console[level] = function () { send(level, arguments); return original.apply(console, arguments); };
  });
  window.addEventListener('error', function (e) {
    send('error', ['Uncaught ' + (e.error && e.error.name ? e.error.name + ': ' : '') + e.message +
        ' (line ' + e.lineno + ')']);
  });
})();)";

ConsoleLevel consoleLevel(const std::string& name) {
    if (name == "error") return ConsoleLevel::Error;
    if (name == "warn") return ConsoleLevel::Warning;
    if (name == "info") return ConsoleLevel::Info;
    return ConsoleLevel::Log;
}

struct WebKitPage::Impl {
    Hooks hooks;
    // Answers to posted scripts that come after the page has gone are dropped.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::map<std::string, MessageHandler> messageHandlers;
    bool relayInstalled = false;
    std::map<std::string, WebKitUserScript*> keyedScripts;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    PageLoad load{[](const std::string& what) { engine_host::get().warn(what); }};
    int terminations = 0;
    net::Request lastRequest;  // the last load the owner asked for, headers and all
    // The address and method of the last navigation let through (or loaded by the owner):
    // only its document is the one the page is on its way to, any other one it still asks
    // about was superseded.
    std::pair<std::string, std::string> lastNavigation;
    // An attempt of the owner's load that failed for a reason of our own side goes again.
    static constexpr int kExtraAttempts = 3;
    // The certificate of this load was allowed by our own CA once: allowing it again costs an
    // attempt. Part of the load's attempt count, not of its state.
    bool trusted = false;
    int attemptsLeft = kExtraAttempts;
    std::string retryURL;
    guint retrySource = 0;
    // A top document the owner serves is loaded from its answer under its own address (so the
    // page keeps the service's origin) in place of the web process's attempt, which is dropped.
    std::string servingDocument;
    ServedAnswer servedDocument;
    // servingDocument is the owner's load, loaded from its answer at once (not one taken over
    // from the web process): what kind of document it is, whatever the load's state.
    bool servedDirectly = false;
    // A served document is handed to the engine from the main loop, so that of loads asked
    // for back to back (a screen's first address, then the one it was opened for) only the
    // last reaches it: the engine lets the first of two such loads win.
    std::string directURL, directBody;
    bool reloadWhenDone = false;  // its host was vouched for while it loaded
    guint directSource = 0;
    // A script dialog is waiting for the user: the page is blocked on purpose, not stalled, so
    // nothing waits on it and nothing ends it until the dialog is answered.
    int dialogsOpen = 0;
    // A page ended for not answering loads again once for each navigation the owner asks for;
    // one that stalls again stays empty until the owner loads something.
    static constexpr int kReloadsAfterEnd = 1;
    int reloadsLeft = kReloadsAfterEnd;
    guint reloadSource = 0;

    // Ends the web process of a page that did not answer within its budget, so the main
    // thread never waits on it again; the termination signal settles the rest.
    void endUnanswered(double budgetSeconds) {
        ++terminations;
        engine_host::get().warn("the page did not answer within " + std::to_string(budgetSeconds) +
                                " s; its process is ended");
        // Told as ended by the API: nothing else of ours ends a web process.
        webkit_web_view_terminate_web_process(view);
    }

    // Asks the page for something it owes for drawing or reading it and waits for the answer
    // within both the call's budget and what is left of the frame's allowance. `ask` waits up
    // to the seconds it is given and says whether the answer came. A page that had its whole
    // budget and did not answer is ended; one cut short by the frame is asked on a later one.
    template <typename Ask>
    bool askForFrame(double budgetSeconds, Ask ask) {
        if (!view || !load.answers() || dialogsOpen > 0 || frameWaitLeft < kShortestWait)
            return false;
        double allowed = std::min(budgetSeconds, frameWaitLeft);
        auto begun = std::chrono::steady_clock::now();
        bool answered = ask(allowed);
        double spent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        frameWaitLeft = std::max(0.0, frameWaitLeft - spent);
        if (!answered && allowed >= budgetSeconds && load.committed() && load.answers())
            endUnanswered(budgetSeconds);
        return answered;
    }

    static gboolean loadDirect(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->directSource = 0;
        std::string body = std::move(self->directBody);
        // What the end of an earlier load cleared meanwhile.
        self->servingDocument = self->directURL;
        self->servedDirectly = true;
        webkit_web_view_load_alternate_html(self->view, body.c_str(), self->directURL.c_str(),
                                            self->directURL.c_str());
        return G_SOURCE_REMOVE;
    }

    void cancelDirect() {
        if (directSource) g_source_remove(directSource);
        directSource = 0;
        directBody.clear();
        directURL.clear();
    }

    // Loads the owner's request: a served page from its answer, the rest from the engine.
    void loadForOwner(const net::Request& request) {
        ownerNavigates();
        lastRequest = request;
        // A page the owner serves is loaded from its answer as the content of its own address
        // (so it keeps that origin) at once: the web process never asks for it, which would
        // take a second navigation.
        if (request.method == "GET" && hooks.serve && loadsHere(request.url) &&
            request.url.rfind("http", 0) == 0) {
            if (auto answer = hooks.serve(request); answer && utf8HTML(*answer)) {
                // The engine puts no load of given text to the policy: it is asked here, once.
                if (hooks.policy && !hooks.policy(request, NavigationType::Other)) return;
                lastNavigation = {request.url, request.method};
                servingDocument = request.url;
                servedDirectly = true;
                directURL = request.url;
                directBody = std::move(answer->body);
                directSource = g_idle_add(Impl::loadDirect, this);
                primeTrust(request.url);
                return;
            }
        }
        loadRequest(view, request);
    }

    // A page loaded from its answer asks its own host for the rest over the network, whose
    // certificate no navigation has put to our own CA yet (the engine tells nothing of a
    // request that fails on it). The host's certificate is fetched beside the load and checked
    // there; once allowed, the page loads again so that its requests go through.
    static void primeTrust(const std::string& url) {
        const std::string host = tls_trust::hostOf(url);
        if (url.rfind("https://", 0) != 0 || host.empty() || !checkedHosts().insert(host).second)
            return;
        GSocketClient* client = g_socket_client_new();
        g_socket_client_set_tls(client, TRUE);
        auto* asked = new std::string(url);
        g_signal_connect(client, "event", G_CALLBACK(Impl::primeEvent), asked);
        g_socket_client_connect_to_uri_async(client, url.c_str(), 443, nullptr, Impl::primed,
                                             asked);
    }

    static void primeEvent(GSocketClient*, GSocketClientEvent event, GSocketConnectable*,
                           GIOStream* connection, gpointer data) {
        if (event != G_SOCKET_CLIENT_TLS_HANDSHAKING || !G_IS_TLS_CLIENT_CONNECTION(connection))
            return;
        g_signal_connect(connection, "accept-certificate", G_CALLBACK(Impl::primeCertificate),
                         data);
    }

    static gboolean primeCertificate(GTlsConnection*, GTlsCertificate* certificate,
                                     GTlsCertificateFlags, gpointer data) {
        const std::string& url = *static_cast<std::string*>(data);
        std::string why;
        if (!tls_trust::verifies(certificate, url, engine_host::get().trustedCAFile(), &why)) {
            if (!why.empty()) engine_host::get().warn(url + ": " + why);
            return FALSE;
        }
        webkit_web_context_allow_tls_certificate_for_host(sharedContext(), certificate,
                                                          tls_trust::hostOf(url).c_str());
        for (Impl* page : livePages())
            if (page->servedDirectly && page->lastRequest.url == page->servingDocument &&
                tls_trust::hostOf(page->servingDocument) == tls_trust::hostOf(url) &&
                !page->reloadSource) {
                // Not while its first load is under way: once that has ended.
                if (page->load.open() || page->directSource)
                    page->reloadWhenDone = true;
                else
                    page->reloadSource = g_idle_add(Impl::loadServedAgain, page);
            }
        return TRUE;
    }

    static void primed(GObject* client, GAsyncResult* result, gpointer data) {
        GIOStream* connection = G_IO_STREAM(
            g_socket_client_connect_to_uri_finish(G_SOCKET_CLIENT(client), result, nullptr));
        if (connection) {
            g_io_stream_close(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        g_object_unref(client);
        delete static_cast<std::string*>(data);
    }

    static gboolean loadServedAgain(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->reloadSource = 0;
        net::Request again = self->lastRequest;
        self->loadForOwner(again);
        return G_SOURCE_REMOVE;
    }

    // Hosts whose certificate was fetched for a served page, once each.
    static std::set<std::string>& checkedHosts() {
        static auto* hosts = new std::set<std::string>;
        return *hosts;
    }
    static std::set<Impl*>& livePages() {
        static auto* pages = new std::set<Impl*>;
        return *pages;
    }

    // What the owner asks for replaces what was under way, and may reload a page again.
    void ownerNavigates() {
        cancelDirect();
        cancelRetry();
        reloadsLeft = kReloadsAfterEnd;
    }

    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* asked = webkit_navigation_action_get_request(action);
        const char* uri = webkit_uri_request_get_uri(asked);
        const char* method = webkit_uri_request_get_http_method(asked);
        net::Request request;
        request.url = uri ? uri : "";
        if (method) request.method = method;
        NavigationType kind = navigationType(webkit_navigation_action_get_navigation_type(action));
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
            self->lastNavigation = {request.url, request.method};
        // The load going again after its certificate verified was allowed the first time.
        if (!self->retryURL.empty() && request.url == self->retryURL &&
            type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            self->retryURL.clear();
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        bool allowed = !self->hooks.policy || self->hooks.policy(request, kind);
        if (allowed && !loadsHere(request.url)) {
            if (self->hooks.unsupported) self->hooks.unsupported(request.url);
            allowed = false;
        }
        // New windows are not opened; their navigation was put to the policy all the same.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) allowed = false;
        if (allowed)
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            // The owner saw this load start before its certificate was put to our own CA; the
            // dropped attempt's start can come after its document was taken over.
            if (!self->load.on(self->servingDocument.empty() ? PageLoad::Event::Started
                                                             : PageLoad::Event::StartedTaken))
                return;
            if (self->load.state() == PageLoad::State::Loading) {
                // The document loaded from its answer is still asked about by the web process.
                std::string direct = self->servedDirectly ? self->servingDocument : std::string();
                self->cancelRetry();
                self->servingDocument = direct;
                self->servedDirectly = !direct.empty();
            }
            if (self->hooks.started) self->hooks.started();
        } else if (event == WEBKIT_LOAD_COMMITTED) {
            self->load.on(PageLoad::Event::Committed);
            if (self->hooks.committed) self->hooks.committed();
        } else if (event == WEBKIT_LOAD_FINISHED) {
            // The end of the attempt that goes again, or of a superseded load: not the load's.
            if (!self->load.on(PageLoad::Event::Finished)) return;
            self->cancelRetry();
            if (std::exchange(self->reloadWhenDone, false) && !self->reloadSource)
                self->reloadSource = g_idle_add(Impl::loadServedAgain, self);
            if (self->hooks.finished) self->hooks.finished();
        }
    }

    // The address a page asked for, also when it was handed over to the served scheme.
    static std::string unwrapped(const std::string& address) {
        std::string asked = served_address::unwrap(address);
        return asked.empty() ? address : asked;
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                               gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // The load under way was failed when its process ended.
        if (!self->load.answers()) return TRUE;
        std::string address = uri ? uri : "";
        bool cancelled =
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
        // The web process's attempt at a document taken over ends here: the document is
        // loaded from its answer as the content of its own address, in the failed attempt's
        // place in the history. Going back to it asks for it again and loads it as a new entry
        // after the one gone back to (the entries ahead are dropped): the engine keeps the
        // place only for a failed new load.
        // Only the document of the last navigation is: one the page has left since stays gone.
        if (self->load.retryPending() && !self->servingDocument.empty() && cancelled &&
            self->servingDocument == self->lastNavigation.first) {
            webkit_web_view_load_alternate_html(self->view, self->servedDocument.body.c_str(),
                                                self->servingDocument.c_str(),
                                                self->servingDocument.c_str());
            return TRUE;
        }
        // The attempt that goes again is cancelled by the next one; the load is not over.
        if (self->load.retryPending() && cancelled) return TRUE;
        // A load superseded by a newer navigation ends cancelled: the newer one goes on, and
        // what was prepared for it stays.
        if ((cancelled || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) &&
            !address.empty() && unwrapped(address) != self->lastNavigation.first) {
            self->load.on(PageLoad::Event::Superseded);
            return TRUE;
        }
        // Now and then the network layer drops a secure page's first connection as cancelled
        // (nobody cancelled it, and no certificate was shown): the load goes again, a bounded
        // number of times, before it is failed.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) && self->attemptsLeft > 0 &&
            !self->retrySource && address.rfind("https:", 0) == 0 &&
            self->lastNavigation == std::make_pair(address, std::string("GET"))) {
            --self->attemptsLeft;
            self->goAgain(address);
            return TRUE;
        }
        self->cancelRetry();
        self->load.on(PageLoad::Event::Failed);
        if (self->hooks.failed) self->hooks.failed(errorFor(error, address));
        return TRUE;
    }

    // Certificates the system does not trust are put to the application's own CA file; only a
    // chain that verifies there (and names the host) is allowed, and the load goes again once.
    // A load that changes something on the server is not sent again: it fails.
    static gboolean tlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate* certificate,
                              GTlsCertificateFlags, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        std::string address = uri ? uri : "";
        std::string why;
        bool fetch = self->lastNavigation == std::make_pair(address, std::string("GET"));
        // Allowing reaches the network process on a channel of its own: the next attempt may
        // overtake it, so a certificate already allowed may be shown again, a bounded number
        // of times.
        if (fetch && (!self->trusted || self->attemptsLeft > 0) &&
            tls_trust::verifies(certificate, address, engine_host::get().trustedCAFile(), &why)) {
            webkit_web_context_allow_tls_certificate_for_host(sharedContext(), certificate,
                                                              tls_trust::hostOf(address).c_str());
            if (self->trusted) --self->attemptsLeft;
            self->trusted = true;
            self->goAgain(address);
            return TRUE;
        }
        if (!why.empty()) engine_host::get().warn(address + ": " + why);
        self->cancelRetry();
        self->load.on(PageLoad::Event::Failed);
        if (self->hooks.failed)
            self->hooks.failed(WebError{WebErrorCode::SecureConnectionFailed,
                                        "the server's certificate is not trusted", uri ? uri : ""});
        return TRUE;  // handled: the load stays failed
    }

    static gboolean retry(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->retrySource = 0;
        if (self->lastRequest.url == self->retryURL)
            loadRequest(self->view, self->lastRequest);
        else
            webkit_web_view_load_uri(self->view, self->retryURL.c_str());
        return G_SOURCE_REMOVE;
    }

    // The web process asks about the page's next document, which the owner serves.
    char takeDocument(const net::Request& request, ServedAnswer answer) {
        // This page's own load of it: nothing goes to the network for it.
        if (request.url == servingDocument) return '0';
        // A document asked for before the last navigation began (the owner's load of a
        // screen's first address, then of the one it was opened for): the engine drops it
        // when the newer one goes on, and its answer must never be loaded in that one's place.
        if (!leadsTo(request)) return '0';
        // Only a fetched page of UTF-8 text can be loaded again from an answer; anything else
        // keeps the web process's request, handed to the served scheme.
        if (request.method != "GET" || retrySource || !utf8HTML(answer)) return '1';
        cancelRetry();
        servingDocument = request.url;
        servedDocument = std::move(answer);
        load.on(PageLoad::Event::DocumentTaken);
        retryURL = request.url;
        return '2';
    }

    bool leadsTo(const net::Request& request) const {
        return lastNavigation == std::make_pair(request.url, request.method);
    }

    // The owner's load is tried again once the failed attempt has wound down.
    void goAgain(const std::string& address) {
        load.on(PageLoad::Event::AttemptDropped);
        retryURL = address;
        retrySource = g_idle_add(Impl::retry, this);
    }

    // The owner asked for something else: what was under way for its last load is dropped.
    void cancelRetry() {
        if (retrySource) g_source_remove(retrySource);
        retrySource = 0;
        if (reloadSource) g_source_remove(reloadSource);
        reloadSource = 0;
        load.on(PageLoad::Event::RetryDropped);
        trusted = false;
        attemptsLeft = kExtraAttempts;
        retryURL.clear();
        servingDocument.clear();
        servedDocument = ServedAnswer{};
        servedDirectly = false;
    }

    // The page's web process is gone, ended by us or crashed: the load under way ends once,
    // failed; what was drawn is stale; nothing goes again but the one reload of a page ended
    // for not answering.
    static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                  gpointer data) {
        auto* self = static_cast<Impl*>(data);
        bool unanswered = reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API;
        if (!unanswered)
            engine_host::get().warn(reason == WEBKIT_WEB_PROCESS_CRASHED
                                        ? "the page's web process crashed"
                                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                        ? "the page's web process ran out of memory"
                                        : "the page's web process was ended");
        bool open = self->load.on(PageLoad::Event::ProcessEnded);
        self->cancelRetry();
        if (unanswered && self->reloadsLeft > 0) {
            --self->reloadsLeft;
            self->reloadSource = g_idle_add(Impl::reloadEnded, self);
        }
        const char* uri = webkit_web_view_get_uri(self->view);
        // The owner may drop the page from these; nothing of it is touched after them.
        if (self->hooks.damaged) self->hooks.damaged();
        if (open && self->hooks.failed)
            self->hooks.failed(
                WebError{WebErrorCode::Unknown, "the page's web process ended", uri ? uri : ""});
    }

    static gboolean reloadEnded(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->reloadSource = 0;
        // The owner's own load goes again as it was asked for: a served page from its answer
        // (the engine's reload of it would ask the network).
        const char* uri = webkit_web_view_get_uri(self->view);
        if (uri && self->lastRequest.url == uri && self->lastRequest.method == "GET") {
            net::Request again = self->lastRequest;
            int left = self->reloadsLeft;
            self->loadForOwner(again);
            self->reloadsLeft = left;  // a page that stalls again stays empty
            return G_SOURCE_REMOVE;
        }
        webkit_web_view_reload(self->view);
        return G_SOURCE_REMOVE;
    }

    // Page messages are small commands: a larger or deeper one is dropped unread, so nothing
    // after this walks an unbounded nesting. The depth is the body's (the envelope is one more).
    static constexpr std::size_t kMessageSizeLimit = 8u << 20;
    static constexpr int kMessageDepthLimit = 64;

    static void messageReceived(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer data) {
        auto* self = static_cast<Impl*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!jsc_value_is_string(value)) return;
        char* text = jsc_value_to_string(value);
        std::string json = text ? text : "";
        g_free(text);
        if (json.size() > kMessageSizeLimit) {
            engine_host::get().warn("a page message of " + std::to_string(json.size()) +
                                    " bytes was dropped");
            return;
        }
        bool tooDeep = false;
        auto message = nlohmann::json::parse(
            json,
            [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
                if ((event == nlohmann::json::parse_event_t::object_start ||
                     event == nlohmann::json::parse_event_t::array_start) &&
                    depth > kMessageDepthLimit)
                    tooDeep = true;
                return !tooDeep;  // the parse goes on without keeping what follows
            },
            false);
        if (tooDeep) {
            engine_host::get().warn("a page message nested deeper than " +
                                    std::to_string(kMessageDepthLimit) + " levels was dropped");
            return;
        }
        if (!message.is_object() || !message["origin"].is_string() || !message["name"].is_string())
            return;
        auto found = self->messageHandlers.find(message["name"].get<std::string>());
        if (found == self->messageHandlers.end()) return;
        MessageHandler handler = found->second;  // the handler may replace itself
        handler(message["origin"].get<std::string>(), message["body"].dump());
    }

    static gboolean windowDamaged(GtkWidget*, GdkEvent*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (self->hooks.damaged) self->hooks.damaged();
        return FALSE;
    }

    static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        std::string message = webkit_script_dialog_get_message(dialog);
        ++self->dialogsOpen;
        struct Closed {
            int& open;
            ~Closed() { --open; }
        } closed{self->dialogsOpen};
        switch (webkit_script_dialog_get_dialog_type(dialog)) {
            case WEBKIT_SCRIPT_DIALOG_ALERT:
                if (self->hooks.alert) self->hooks.alert(message);
                break;
            case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
                webkit_script_dialog_confirm_set_confirmed(
                    dialog, self->hooks.confirm && self->hooks.confirm(message));
                break;
            case WEBKIT_SCRIPT_DIALOG_PROMPT: {
                std::optional<std::string> answer;
                if (self->hooks.prompt)
                    answer = self->hooks.prompt(
                        message, webkit_script_dialog_prompt_get_default_text(dialog));
                // No answer is a cancelled prompt (null in the page).
                if (answer) webkit_script_dialog_prompt_set_text(dialog, answer->c_str());
                break;
            }
        }
        return TRUE;
    }
};

void WebKitPage::setEphemeral(bool ephemeral) {
    ephemeralData = ephemeral;
}

bool WebKitPage::available() {
    return startEngine();
}

WebKitPage::WebKitPage(int width, int height, Hooks hooks) : impl_(std::make_unique<Impl>()) {
    impl_->hooks = std::move(hooks);
    if (!startEngine()) return;
    impl_->view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(sharedContext()));
    WebKitSettings* settings = webkit_web_view_get_settings(impl_->view);
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    impl_->window = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(impl_->window), width, height);
    gtk_container_add(GTK_CONTAINER(impl_->window), GTK_WIDGET(impl_->view));
    g_signal_connect(impl_->view, "decide-policy", G_CALLBACK(Impl::decidePolicy), impl_.get());
    g_signal_connect(impl_->view, "load-changed", G_CALLBACK(Impl::loadChanged), impl_.get());
    g_signal_connect(impl_->view, "load-failed", G_CALLBACK(Impl::loadFailed), impl_.get());
    g_signal_connect(impl_->view, "load-failed-with-tls-errors", G_CALLBACK(Impl::tlsFailed),
                     impl_.get());
    g_signal_connect(impl_->view, "script-dialog", G_CALLBACK(Impl::scriptDialog), impl_.get());
    Impl::livePages().insert(impl_.get());
    g_signal_connect(impl_->view, "web-process-terminated", G_CALLBACK(Impl::processTerminated),
                     impl_.get());
    g_signal_connect(impl_->window, "damage-event", G_CALLBACK(Impl::windowDamaged), impl_.get());
    if (impl_->hooks.console) {
        auto console = impl_->hooks.console;
        setMessageHandler("__console", [console](const std::string&, const std::string& body) {
            auto message = nlohmann::json::parse(body, nullptr, false);
            if (!message.is_object() || !message["level"].is_string() ||
                !message["text"].is_string())
                return;
            console(consoleLevel(message["level"].get<std::string>()),
                    message["text"].get<std::string>());
        });
        WebKitUserScript* relay =
            webkit_user_script_new(kConsoleRelay, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(
            webkit_web_view_get_user_content_manager(impl_->view), relay);
        webkit_user_script_unref(relay);
    }
    if (impl_->hooks.serve)
        served_scheme::addPage(
            webkit_web_view_get_page_id(impl_->view), impl_->hooks.serve,
            [impl = impl_.get()](const net::Request& request, ServedAnswer answer) {
                return impl->takeDocument(request, std::move(answer));
            });
    gtk_widget_show_all(impl_->window);
}

WebKitPage::~WebKitPage() {
    if (!impl_->view) return;
    for (auto& [key, script] : impl_->keyedScripts)
        webkit_user_script_unref(script);
    impl_->cancelDirect();
    impl_->cancelRetry();
    Impl::livePages().erase(impl_.get());
    served_scheme::removePage(webkit_web_view_get_page_id(impl_->view));
    g_signal_handlers_disconnect_by_data(impl_->view, impl_.get());
    g_signal_handlers_disconnect_by_data(impl_->window, impl_.get());
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(impl_->view),
                                         impl_.get());
    gtk_widget_destroy(impl_->window);
}

void WebKitPage::load(const net::Request& request) {
    if (impl_->view) impl_->loadForOwner(request);
}

void WebKitPage::loadHTML(const std::string& html, const std::string& baseURL) {
    if (!impl_->view) return;
    impl_->ownerNavigates();
    // Given text is no fetch: no document the web process asks about is taken over for it.
    impl_->lastNavigation = {baseURL.empty() ? "about:blank" : baseURL, "text"};
    webkit_web_view_load_html(impl_->view, html.c_str(),
                              baseURL.empty() ? nullptr : baseURL.c_str());
}

void WebKitPage::stop() {
    impl_->cancelDirect();
    impl_->cancelRetry();
    if (impl_->view) webkit_web_view_stop_loading(impl_->view);
}

void WebKitPage::reload() {
    impl_->ownerNavigates();
    if (impl_->view) webkit_web_view_reload(impl_->view);
}

void WebKitPage::goBack() {
    impl_->ownerNavigates();
    if (impl_->view) webkit_web_view_go_back(impl_->view);
}

void WebKitPage::goForward() {
    impl_->ownerNavigates();
    if (impl_->view) webkit_web_view_go_forward(impl_->view);
}

bool WebKitPage::canGoBack() const {
    return impl_->view && webkit_web_view_can_go_back(impl_->view);
}

bool WebKitPage::canGoForward() const {
    return impl_->view && webkit_web_view_can_go_forward(impl_->view);
}

bool WebKitPage::isLoading() const {
    return impl_->load.open();
}

std::string WebKitPage::url() const {
    if (impl_->directSource) return impl_->directURL;
    const char* uri = impl_->view ? webkit_web_view_get_uri(impl_->view) : nullptr;
    return uri ? uri : "";
}

std::string WebKitPage::title() const {
    if (!impl_->view || !webkit_web_view_get_uri(impl_->view)) return "";
    // The engine tells its own title property some time after the load has finished; the
    // document itself is never behind.
    ScriptResult result;
    bool answered = impl_->askForFrame(1, [&](double seconds) {
        return runScript(impl_->view, "document.title", seconds, result);
    });
    return answered && result.ok() ? result.text : "";
}

void WebKitPage::setZoom(double pixelsPerPoint) {
    if (impl_->view && pixelsPerPoint > 0)
        webkit_web_view_set_zoom_level(impl_->view, pixelsPerPoint);
}

void WebKitPage::resize(int width, int height) {
    if (impl_->window) gtk_window_resize(GTK_WINDOW(impl_->window), width, height);
}

void WebKitPage::setUserAgent(const std::string& userAgent) {
    if (!impl_->view) return;
    webkit_settings_set_user_agent(webkit_web_view_get_settings(impl_->view),
                                   userAgent.empty() ? nullptr : userAgent.c_str());
}

std::string WebKitPage::engineUserAgent() {
    static const std::string agent = [] {
        WebKitSettings* settings = webkit_settings_new();
        std::string text = webkit_settings_get_user_agent(settings);
        g_object_unref(settings);
        return text;
    }();
    return agent;
}

ScriptResult WebKitPage::evaluate(const std::string& script, double budgetSeconds) {
    return run(script, budgetSeconds, nullptr);
}

void WebKitPage::post(const std::string& script,
                      std::function<void(const ScriptResult&)> answered) {
    send(script, std::move(answered), nullptr);
}

ScriptResult WebKitPage::run(const std::string& script, double budgetSeconds, const char* world) {
    ScriptResult result;
    if (!impl_->view) {
        result.failure = ScriptFailure::NoContext;
        result.error = "no web engine";
        return result;
    }
    if (!impl_->load.answers()) {
        result.failure = ScriptFailure::NoContext;
        result.error = "the page's web process has ended; the page shows nothing until it loads";
        return result;
    }
    if (impl_->dialogsOpen > 0) {
        result.failure = ScriptFailure::NoContext;
        result.error = "the page waits for the answer to its dialog";
        return result;
    }
    if (!runScript(impl_->view, script, budgetSeconds, result, world)) {
        impl_->endUnanswered(budgetSeconds);
        result = ScriptResult{};
        result.failure = ScriptFailure::TimeBudget;
        result.error = "the script ran past its time budget; the page was stopped";
        return result;
    }
    return result;
}

void WebKitPage::send(const std::string& script, std::function<void(const ScriptResult&)> answered,
                      const char* world) {
    struct Call {
        std::weak_ptr<int> page;
        std::function<void(const ScriptResult&)> answered;
    };
    auto* call = answered ? new Call{impl_->alive, std::move(answered)} : nullptr;
    if (!impl_->view || !impl_->load.answers() || impl_->dialogsOpen > 0) {
        // Nothing runs: told from the main loop all the same, never from inside the caller.
        if (call)
            g_idle_add(
                [](gpointer data) {
                    std::unique_ptr<Call> call(static_cast<Call*>(data));
                    ScriptResult none;
                    none.failure = ScriptFailure::NoContext;
                    none.error = "the page runs no script now";
                    if (!call->page.expired()) call->answered(none);
                    return G_SOURCE_REMOVE;
                },
                call);
        return;
    }
    webkit_web_view_evaluate_javascript(
        impl_->view, script.c_str(), static_cast<gssize>(script.size()), world, nullptr, nullptr,
        [](GObject* source, GAsyncResult* answer, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            ScriptResult result = scriptAnswer(source, answer);
            if (call && !call->page.expired()) call->answered(result);
        },
        call);
}

gfx::ImagePtr WebKitPage::snapshot(double budgetSeconds) {
    struct Call {
        bool done = false;
        bool abandoned = false;
        gfx::ImagePtr image;
    };
    Call* call = nullptr;
    auto ask = [&](double seconds) {
        call = new Call;
        webkit_web_view_get_snapshot(
            impl_->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
            [](GObject* source, GAsyncResult* answer, gpointer data) {
                auto* call = static_cast<Call*>(data);
                cairo_surface_t* surface =
                    webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), answer, nullptr);
                if (surface) {
                    cairo_surface_flush(surface);
                    int width = cairo_image_surface_get_width(surface);
                    int height = cairo_image_surface_get_height(surface);
                    int stride = cairo_image_surface_get_stride(surface);
                    const unsigned char* bytes = cairo_image_surface_get_data(surface);
                    if (bytes && width > 0 && height > 0)
                        call->image = engine_host::get().imageFromARGB32(
                            width, height,
                            std::vector<std::uint8_t>(bytes,
                                                      bytes + static_cast<std::size_t>(stride) *
                                                                  static_cast<std::size_t>(height)),
                            stride);
                    cairo_surface_destroy(surface);
                }
                call->done = true;
                if (call->abandoned) delete call;
            },
            call);
        if (waitForEngine(call->done, seconds)) return true;
        call->abandoned = true;
        call = nullptr;
        return false;
    };
    if (!impl_->askForFrame(budgetSeconds, ask)) return nullptr;
    gfx::ImagePtr image = std::move(call->image);
    delete call;
    return image;
}

void WebKitPage::addDocumentStartScript(const std::string& source,
                                        const std::vector<std::string>& addressPatterns) {
    if (!impl_->view || addressPatterns.empty()) return;
    std::vector<const char*> allow;
    for (const auto& pattern : addressPatterns)
        allow.push_back(pattern.c_str());
    allow.push_back(nullptr);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow.data(), nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(impl_->view),
                                           script);
    webkit_user_script_unref(script);
}

void WebKitPage::setDocumentStartScript(const std::string& key, const std::string& source,
                                        const std::vector<std::string>& addressPatterns) {
    if (!impl_->view) return;
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(impl_->view);
    if (auto found = impl_->keyedScripts.find(key); found != impl_->keyedScripts.end()) {
        webkit_user_content_manager_remove_script(content, found->second);
        webkit_user_script_unref(found->second);
        impl_->keyedScripts.erase(found);
    }
    if (source.empty() || addressPatterns.empty()) return;
    std::vector<const char*> allow;
    for (const auto& pattern : addressPatterns)
        allow.push_back(pattern.c_str());
    allow.push_back(nullptr);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow.data(), nullptr);
    webkit_user_content_manager_add_script(content, script);
    impl_->keyedScripts[key] = script;  // keeps the reference until replaced or the page goes
}

void WebKitPage::setMessageHandler(const std::string& name, MessageHandler handler) {
    if (!impl_->view) return;
    if (!handler) {
        impl_->messageHandlers.erase(name);
        return;
    }
    impl_->messageHandlers[name] = std::move(handler);
    if (impl_->relayInstalled) return;
    impl_->relayInstalled = true;
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(impl_->view);
    g_signal_connect(content, "script-message-received::nativeRelay",
                     G_CALLBACK(Impl::messageReceived), impl_.get());
    webkit_user_content_manager_register_script_message_handler_in_world(content, "nativeRelay",
                                                                         kRelayWorld);
    WebKitUserScript* relay = webkit_user_script_new_for_world(
        kMessageRelay, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kRelayWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, relay);
    webkit_user_script_unref(relay);
}

namespace {

// Hands a synthesised pointer event to the view as the window system would.
void sendPointer(WebKitWebView* view, GdkEventType type, float x, float y, guint state) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view));
    if (!window) return;
    GdkEvent* event = gdk_event_new(type);
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
    gdk_event_set_device(event, pointer);
    if (type == GDK_MOTION_NOTIFY) {
        event->motion.window = GDK_WINDOW(g_object_ref(window));
        event->motion.x = x;
        event->motion.y = y;
        event->motion.x_root = x;
        event->motion.y_root = y;
        event->motion.state = state;
        event->motion.time = GDK_CURRENT_TIME;
    } else {
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.x = x;
        event->button.y = y;
        event->button.x_root = x;
        event->button.y_root = y;
        event->button.button = 1;
        event->button.state = state;
        event->button.time = GDK_CURRENT_TIME;
    }
    gtk_widget_event(GTK_WIDGET(view), event);
    gdk_event_free(event);
}

}  // namespace

void WebKitPage::tap(float x, float y) {
    if (!impl_->view) return;
    sendPointer(impl_->view, GDK_MOTION_NOTIFY, x, y, 0);
    sendPointer(impl_->view, GDK_BUTTON_PRESS, x, y, 0);
    sendPointer(impl_->view, GDK_BUTTON_RELEASE, x, y, GDK_BUTTON1_MASK);
}

// A finger dragged over the page scrolls it, as on a phone; the engine scrolls 40 points for
// one step of a smooth wheel.
void WebKitPage::drag(float fromX, float fromY, float toX, float toY) {
    wheel(fromX, fromY, (fromX - toX) / 40, (fromY - toY) / 40);
}

void WebKitPage::wheel(float x, float y, float deltaX, float deltaY) {
    if (!impl_->view) return;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(impl_->view));
    if (!window) return;
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    gdk_event_set_device(
        event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
    event->scroll.window = GDK_WINDOW(g_object_ref(window));
    event->scroll.x = x;
    event->scroll.y = y;
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    event->scroll.delta_x = deltaX;
    event->scroll.delta_y = deltaY;
    event->scroll.time = GDK_CURRENT_TIME;
    gtk_widget_event(GTK_WIDGET(impl_->view), event);
    gdk_event_free(event);
}

void WebKitPage::typeText(const std::string& text) {
    if (impl_->view)
        webkit_web_view_execute_editing_command_with_argument(impl_->view, "InsertText",
                                                              text.c_str());
}

WebKitPage::ScrollMetrics WebKitPage::scrollMetrics() {
    ScrollMetrics metrics;
    if (!impl_->view) return metrics;
    ScriptResult result;
    bool answered = impl_->askForFrame(1, [&](double seconds) {
        return runScript(impl_->view,
                         "var e = document.scrollingElement || document.documentElement;"
                         "JSON.stringify([scrollX, scrollY, e.scrollWidth, e.scrollHeight])",
                         seconds, result);
    });
    if (!answered || !result.ok()) return metrics;
    auto values = nlohmann::json::parse(result.text, nullptr, false);
    if (!values.is_array() || values.size() != 4) return metrics;
    for (const auto& v : values)
        if (!v.is_number()) return metrics;
    metrics.offsetX = values[0].get<float>();
    metrics.offsetY = values[1].get<float>();
    metrics.contentWidth = values[2].get<float>();
    metrics.contentHeight = values[3].get<float>();
    return metrics;
}

int WebKitPage::terminations() const {
    return impl_->terminations;
}

}  // namespace ui
