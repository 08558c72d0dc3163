// Runs in each web process: asks the application process, over the socket it names, whether
// a page's http or https request is served by the page's owner, and hands each one that is
// over to the served scheme. Links nothing of the platform: it lives in another process.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <string>

#include "ui/web/webkit/served_address.h"

namespace {

std::string socketPath;
int channel = -1;

// The application answers on its main loop; a busy application costs a request at most this
// long before it goes to the network as usual.
constexpr int kAnswerBudgetMs = 5000;

bool connectChannel() {
    if (channel >= 0) return true;
    sockaddr_un address{};
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    channel = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (channel < 0) return false;
    if (connect(channel, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(channel);
        channel = -1;
        return false;
    }
    return true;
}

void dropChannel() {
    if (channel >= 0) close(channel);
    channel = -1;
}

bool writeAll(const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        ssize_t n = send(channel, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// "scheme://host[:port]" of an address; "null" for one without an authority.
std::string originOf(const char* address) {
    if (!address) return "null";
    std::string url = address;
    std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "null";
    std::size_t end = url.find_first_of("/?#", scheme + 3);
    std::string origin = url.substr(0, end);
    return origin.find(' ') == std::string::npos && origin.size() > scheme + 3 ? origin : "null";
}

// One line out ("<page> <method> <D for the page's document, R otherwise> <origin of the asking
// document> <url>"), one answer back: "0" the network, "1" the served scheme.
char askServed(guint64 page, const char* method, bool document, const std::string& origin,
               const std::string& url) {
    if (!connectChannel()) return '0';
    std::string question = std::to_string(page) + " " + method + (document ? " D " : " R ") +
                           origin + " " + url + "\n";
    if (!writeAll(question)) {
        dropChannel();
        return '0';
    }
    char answer[2];
    std::size_t got = 0;
    while (got < sizeof answer) {
        pollfd ready{channel, POLLIN, 0};
        if (poll(&ready, 1, kAnswerBudgetMs) <= 0) break;
        ssize_t n = recv(channel, answer + got, sizeof answer - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got != sizeof answer || answer[1] != '\n') {
        // A late answer would be taken for the next question's.
        dropChannel();
        return '0';
    }
    return answer[0];
}

// The origin of the frame that sent a request, from the headers the engine set for it (which no
// page script can set): its Origin, else its Referer; "null" when neither tells, so a frame that
// hides where it is gets nothing served.
std::string askingOrigin(WebKitURIRequest* request) {
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    if (!headers) return "null";
    const char* origin = soup_message_headers_get_one(headers, "Origin");
    if (origin && std::strcmp(origin, "null") != 0) return originOf(origin);
    if (origin) return "null";
    return originOf(soup_message_headers_get_one(headers, "Referer"));
}

gboolean sendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse*, gpointer) {
    const char* uri = webkit_uri_request_get_uri(request);
    if (!uri || std::strpbrk(uri, " \r\n")) return FALSE;
    std::string url = uri;
    std::string served = ui::served_address::wrap(url);
    if (served.empty()) return FALSE;
    const char* method = webkit_uri_request_get_http_method(request);
    // The page's address is its next document's from the start of that document's load.
    const char* pageURI = webkit_web_page_get_uri(page);
    bool document = pageURI && url == pageURI;
    // The document that asks: for the page's next document that document; for anything else
    // the frame that asks, which may be another site's frame inside the page, or a document
    // the page is leaving.
    std::string origin = document ? originOf(uri) : askingOrigin(request);
    if (askServed(webkit_web_page_get_id(page), method ? method : "GET", document, origin, url) ==
        '1')
        webkit_uri_request_set_uri(request, served.c_str());
    return FALSE;
}

void pageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
    g_signal_connect(page, "send-request", G_CALLBACK(sendRequest), nullptr);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void
webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                               const GVariant* data) {
    if (!data || !g_variant_is_of_type(const_cast<GVariant*>(data), G_VARIANT_TYPE_STRING)) return;
    socketPath = g_variant_get_string(const_cast<GVariant*>(data), nullptr);
    g_signal_connect(extension, "page-created", G_CALLBACK(pageCreated), nullptr);
}
