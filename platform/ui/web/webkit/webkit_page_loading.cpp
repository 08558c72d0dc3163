#include <string>
#include <utility>

#include "ui/web/webkit/served_address.h"
#include "ui/web/webkit/tls_trust.h"
#include "ui/web/webkit/webkit_page_impl.h"

namespace ui {

namespace {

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

// The address a page asked for, also when it was handed over to the served scheme.
std::string unwrapped(const std::string& address) {
    std::string asked = served_address::unwrap(address);
    return asked.empty() ? address : asked;
}

}  // namespace

bool loadsHere(const std::string& url) {
    // The engine hands over its own parsed addresses: the scheme is in lower case already.
    const char* peeked = g_uri_peek_scheme(url.c_str());
    std::string scheme = peeked ? peeked : "";
    return scheme == "http" || scheme == "https" || scheme == "data" || url == "about:blank";
}

void loadRequest(WebKitWebView* view, const net::Request& request) {
    WebKitURIRequest* asked = webkit_uri_request_new(request.url.c_str());
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(asked))
        for (const auto& [name, value] : request.headers)
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
    webkit_web_view_load_request(view, asked);
    g_object_unref(asked);
}

void WebKitPage::Impl::loadForOwner(const net::Request& request) {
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

void WebKitPage::Impl::ownerNavigates() {
    cancelDirect();
    cancelRetry();
    reloadsLeft = kReloadsAfterEnd;
}

gboolean WebKitPage::Impl::decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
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

void WebKitPage::Impl::loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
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

gboolean WebKitPage::Impl::loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                      gpointer data) {
    auto* self = static_cast<Impl*>(data);
    // The load under way was failed when its process ended.
    if (!self->load.answers()) return TRUE;
    std::string address = uri ? uri : "";
    bool cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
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
gboolean WebKitPage::Impl::tlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate* certificate,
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

gboolean WebKitPage::Impl::retry(gpointer data) {
    auto* self = static_cast<Impl*>(data);
    self->retrySource = 0;
    if (self->lastRequest.url == self->retryURL)
        loadRequest(self->view, self->lastRequest);
    else
        webkit_web_view_load_uri(self->view, self->retryURL.c_str());
    return G_SOURCE_REMOVE;
}

bool WebKitPage::Impl::leadsTo(const net::Request& request) const {
    return lastNavigation == std::make_pair(request.url, request.method);
}

void WebKitPage::Impl::goAgain(const std::string& address) {
    load.on(PageLoad::Event::AttemptDropped);
    retryURL = address;
    retrySource = g_idle_add(Impl::retry, this);
}

void WebKitPage::Impl::cancelRetry() {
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

void WebKitPage::Impl::endUnanswered(double budgetSeconds) {
    ++terminations;
    engine_host::get().warn("the page did not answer within " + std::to_string(budgetSeconds) +
                            " s; its process is ended");
    // Told as ended by the API: nothing else of ours ends a web process.
    webkit_web_view_terminate_web_process(view);
}

// The page's web process is gone, ended by us or crashed: the load under way ends once,
// failed; what was drawn is stale; nothing goes again but the one reload of a page ended
// for not answering.
void WebKitPage::Impl::processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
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

gboolean WebKitPage::Impl::reloadEnded(gpointer data) {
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

}  // namespace ui
