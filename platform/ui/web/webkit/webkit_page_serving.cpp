#include <string>
#include <utility>

#include "ui/web/webkit/tls_trust.h"
#include "ui/web/webkit/webkit_page_impl.h"

namespace ui {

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

gboolean WebKitPage::Impl::loadDirect(gpointer data) {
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

void WebKitPage::Impl::cancelDirect() {
    if (directSource) g_source_remove(directSource);
    directSource = 0;
    directBody.clear();
    directURL.clear();
}

char WebKitPage::Impl::takeDocument(const net::Request& request, ServedAnswer answer) {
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

// A page loaded from its answer asks its own host for the rest over the network, whose
// certificate no navigation has put to our own CA yet (the engine tells nothing of a
// request that fails on it). The host's certificate is fetched beside the load and checked
// there; once allowed, the page loads again so that its requests go through.
void WebKitPage::Impl::primeTrust(const std::string& url) {
    const std::string host = tls_trust::hostOf(url);
    if (url.rfind("https://", 0) != 0 || host.empty() || !checkedHosts().insert(host).second)
        return;
    GSocketClient* client = g_socket_client_new();
    g_socket_client_set_tls(client, TRUE);
    auto* asked = new std::string(url);
    g_signal_connect(client, "event", G_CALLBACK(Impl::primeEvent), asked);
    g_socket_client_connect_to_uri_async(client, url.c_str(), 443, nullptr, Impl::primed, asked);
}

void WebKitPage::Impl::primeEvent(GSocketClient*, GSocketClientEvent event, GSocketConnectable*,
                                  GIOStream* connection, gpointer data) {
    if (event != G_SOCKET_CLIENT_TLS_HANDSHAKING || !G_IS_TLS_CLIENT_CONNECTION(connection)) return;
    g_signal_connect(connection, "accept-certificate", G_CALLBACK(Impl::primeCertificate), data);
}

gboolean WebKitPage::Impl::primeCertificate(GTlsConnection*, GTlsCertificate* certificate,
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

void WebKitPage::Impl::primed(GObject* client, GAsyncResult* result, gpointer data) {
    GIOStream* connection = G_IO_STREAM(
        g_socket_client_connect_to_uri_finish(G_SOCKET_CLIENT(client), result, nullptr));
    if (connection) {
        g_io_stream_close(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
    g_object_unref(client);
    delete static_cast<std::string*>(data);
}

gboolean WebKitPage::Impl::loadServedAgain(gpointer data) {
    auto* self = static_cast<Impl*>(data);
    self->reloadSource = 0;
    net::Request again = self->lastRequest;
    self->loadForOwner(again);
    return G_SOURCE_REMOVE;
}

std::set<std::string>& WebKitPage::Impl::checkedHosts() {
    static auto* hosts = new std::set<std::string>;
    return *hosts;
}

std::set<WebKitPage::Impl*>& WebKitPage::Impl::livePages() {
    static auto* pages = new std::set<Impl*>;
    return *pages;
}

}  // namespace ui
