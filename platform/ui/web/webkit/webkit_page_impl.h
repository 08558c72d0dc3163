#pragma once

// The workings of a WebKitPage, shared by the files that each keep one concern of it: loading,
// serving, scripts and messages, pictures, input. Only the engine module includes this.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "ui/web/webkit/engine_host.h"
#include "ui/web/webkit/origin_guard.h"
#include "ui/web/webkit/page_load.h"
#include "ui/web/webkit/webkit_page.h"

namespace ui {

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

    // Loading (webkit_page_loading.cpp).
    // Loads the owner's request: a served page from its answer, the rest from the engine.
    void loadForOwner(const net::Request& request);
    // What the owner asks for replaces what was under way, and may reload a page again.
    void ownerNavigates();
    bool leadsTo(const net::Request& request) const;
    // The owner's load is tried again once the failed attempt has wound down.
    void goAgain(const std::string& address);
    // The owner asked for something else: what was under way for its last load is dropped.
    void cancelRetry();
    // Ends the web process of a page that did not answer within its budget, so the main
    // thread never waits on it again; the termination signal settles the rest.
    void endUnanswered(double budgetSeconds);
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data);
    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data);
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                               gpointer data);
    static gboolean tlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate* certificate,
                              GTlsCertificateFlags, gpointer data);
    static gboolean retry(gpointer data);
    static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                  gpointer data);
    static gboolean reloadEnded(gpointer data);

    // Serving (webkit_page_serving.cpp).
    static gboolean loadDirect(gpointer data);
    void cancelDirect();
    // The web process asks about the page's next document, which the owner serves.
    char takeDocument(const net::Request& request, ServedAnswer answer);
    static void primeTrust(const std::string& url);
    static void primeEvent(GSocketClient*, GSocketClientEvent event, GSocketConnectable*,
                           GIOStream* connection, gpointer data);
    static gboolean primeCertificate(GTlsConnection*, GTlsCertificate* certificate,
                                     GTlsCertificateFlags, gpointer data);
    static void primed(GObject* client, GAsyncResult* result, gpointer data);
    static gboolean loadServedAgain(gpointer data);
    // Hosts whose certificate was fetched for a served page, once each.
    static std::set<std::string>& checkedHosts();
    static std::set<Impl*>& livePages();

    // Scripts and messages (webkit_page_scripts.cpp).
    // Sends the page's console output and uncaught errors to the owner's hook.
    void relayConsole(WebKitPage& page);
    // The guard of scripts meant for some origins, in every top document from its start.
    void installOriginGuard();
    static void messageReceived(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer data);
    static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data);

    // Pictures (webkit_page_pictures.cpp).
    // Asks the page for something it owes for drawing or reading it and waits for the answer
    // within both the call's budget and what is left of the frame's allowance. `ask` waits up
    // to the seconds it is given and says whether the answer came. A page that had its whole
    // budget and did not answer is ended; one cut short by the frame is asked on a later one.
    template <typename Ask>
    bool askForFrame(double budgetSeconds, Ask ask);
    static gboolean windowDamaged(GtkWidget*, GdkEvent*, gpointer data);
};

// The one web context (and with it one network process) of the whole application, made
// once the engine has started.
WebKitWebContext* sharedContext();
// Starts GTK on the private display; false when the engine cannot run here.
bool startEngine();
void setEphemeralData(bool ephemeral);

// What drawing and reading pages may wait on web processes in one frame starts again.
void renewFrameWait();

// Whether a served answer is a page the engine can take as UTF-8 text.
bool utf8HTML(const ServedAnswer& answer);
// Whether the engine loads the address itself.
bool loadsHere(const std::string& url);
void loadRequest(WebKitWebView* view, const net::Request& request);

// Waits in GLib's own loop (not the run loop: nothing of ours runs meanwhile) until `done`
// holds or the wall-clock budget is spent.
bool waitForEngine(const bool& done, double budgetSeconds);
// Runs script in the page's main frame (the guarded call instead, when given) and waits up to
// the budget; false when no answer came.
bool runScript(WebKitWebView* view, const std::string& script, double budgetSeconds,
               ScriptResult& result, const origin_guard::Call* guarded = nullptr);

}  // namespace ui
