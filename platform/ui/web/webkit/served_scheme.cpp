#include "ui/web/webkit/served_scheme.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "ui/web/webkit/engine_host.h"
#include "ui/web/webkit/served_address.h"

namespace ui::served_scheme {

namespace {

// A request the web process handed over to the served scheme for a page, and the origin of
// the document that asked.
struct Announced {
    std::string url;
    std::string origin;
};

// Requests handed over but not yet fetched; a page that never fetches them cannot grow this.
constexpr std::size_t kMaxAnnounced = 512;

struct Page {
    Serve serve;
    TakeDocument takeDocument;
    std::string taken;  // the document whose request ends here, the page loading it itself
    std::deque<Announced> announced;
};

// Takes the oldest announcement of the url for the page; nullopt when the web process handed
// no such request over: a page that loads the served scheme itself is refused.
std::optional<std::string> takeAnnounced(Page& page, const std::string& url) {
    for (auto it = page.announced.begin(); it != page.announced.end(); ++it) {
        if (it->url != url) continue;
        std::string origin = std::move(it->origin);
        page.announced.erase(it);
        return origin;
    }
    return std::nullopt;
}

// Never destroyed: pages still open when the program ends (held by screens that statics keep)
// leave this table after static destruction has begun.
std::map<guint64, Page>& pages() {
    static auto* byId = new std::map<guint64, Page>;
    return *byId;
}

std::optional<ServedAnswer> ask(guint64 pageId, const net::Request& request) {
    auto found = pages().find(pageId);
    if (found == pages().end() || !found->second.serve) return std::nullopt;
    Serve serve = found->second.serve;  // the owner may let go of the page meanwhile
    return serve(request);
}

void serveRequest(WebKitURISchemeRequest* request, gpointer) {
    std::string url = served_address::unwrap(webkit_uri_scheme_request_get_uri(request));
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    net::Request asked;
    asked.url = url;
    if (const char* method = webkit_uri_scheme_request_get_http_method(request))
        asked.method = method;
    SoupMessageHeaders* sent = webkit_uri_scheme_request_get_http_headers(request);
    if (sent) {
        SoupMessageHeadersIter each;
        soup_message_headers_iter_init(&each, sent);
        const char *name = nullptr, *value = nullptr;
        while (soup_message_headers_iter_next(&each, &name, &value))
            asked.headers.emplace_back(name, value);
    }
    if (view) {
        auto page = pages().find(webkit_web_view_get_page_id(view));
        if (page != pages().end() && !url.empty() && page->second.taken == url) {
            page->second.taken.clear();
            takeAnnounced(page->second, url);
            GError* error = g_error_new_literal(
                WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, "loaded by the application");
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            return;
        }
    }
    std::optional<ServedAnswer> answer;
    if (!url.empty() && view) {
        guint64 pageId = webkit_web_view_get_page_id(view);
        auto page = pages().find(pageId);
        std::optional<std::string> origin;
        if (page != pages().end()) origin = takeAnnounced(page->second, url);
        if (origin) {
            asked.origin = *origin;
            answer = ask(pageId, asked);
        }
    }
    if (!answer) {
        // Asked before, answered then, not now: the request does not go to the network in
        // its stead, as the page was told it was served.
        GError* error = g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED,
                                            "no longer served");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    auto* body = new std::string(std::move(answer->body));
    auto size = static_cast<gint64>(body->size());
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
        body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer->status), nullptr);
    if (!answer->mimeType.empty())
        webkit_uri_scheme_response_set_content_type(response, answer->mimeType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer->headers)
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The page reads the type among the headers too, as it would the network's.
    if (!answer->mimeType.empty() && !soup_message_headers_get_one(headers, "Content-Type"))
        soup_message_headers_replace(headers, "Content-Type", answer->mimeType.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

// The web processes' questions, one a line: "<page> <method> <D|R> <origin> <url>"; answered
// "0", "1" or "2" (see the web-process module).
struct Asker {
    int fd = -1;
    std::string pending;
};

// A question longer than this is no question: the asker is dropped.
constexpr std::size_t kMaxPending = 64 * 1024;

// The address as the served scheme gets it: the fragment is never sent.
std::string withoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}

// Notes a request handed over to the served scheme, so that only it is served there.
void announce(guint64 pageId, const net::Request& request) {
    auto found = pages().find(pageId);
    if (found == pages().end()) return;
    auto& announced = found->second.announced;
    if (announced.size() >= kMaxAnnounced) announced.pop_front();
    announced.push_back({withoutFragment(request.url), request.origin});
}

std::string answerFor(const std::string& line) {
    std::size_t first = line.find(' ');
    std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos || line.size() < second + 3 || line[second + 2] != ' ')
        return "0\n";
    std::size_t third = line.find(' ', second + 3);
    if (third == std::string::npos) return "0\n";
    guint64 pageId = g_ascii_strtoull(line.substr(0, first).c_str(), nullptr, 10);
    bool document = line[second + 1] == 'D';
    net::Request request;
    request.method = line.substr(first + 1, second - first - 1);
    request.origin = line.substr(second + 3, third - second - 3);
    request.url = line.substr(third + 1);
    // A resource is the same whatever fragment the page gave its address.
    if (!document) request.url = withoutFragment(request.url);
    std::optional<ServedAnswer> answer = ask(pageId, request);
    if (!answer) return "0\n";
    auto found = pages().find(pageId);
    if (!document || found == pages().end() || !found->second.takeDocument) {
        announce(pageId, request);
        return "1\n";
    }
    TakeDocument take = found->second.takeDocument;
    char taken = take(request, std::move(*answer));
    if (taken == '0') return "0\n";
    announce(pageId, request);
    if (taken != '2') return std::string(1, taken) + "\n";
    // Handed to the served scheme all the same, which ends it for the page to load itself.
    found = pages().find(pageId);
    if (found != pages().end()) found->second.taken = withoutFragment(request.url);
    return "1\n";
}

gboolean askerReadable(gint fd, GIOCondition, gpointer data) {
    auto* asker = static_cast<Asker*>(data);
    char buffer[4096];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return G_SOURCE_CONTINUE;
    if (n <= 0) {
        close(fd);
        delete asker;
        return G_SOURCE_REMOVE;
    }
    asker->pending.append(buffer, static_cast<std::size_t>(n));
    if (asker->pending.size() > kMaxPending && asker->pending.find('\n') == std::string::npos) {
        close(fd);
        delete asker;
        return G_SOURCE_REMOVE;
    }
    std::size_t end;
    while ((end = asker->pending.find('\n')) != std::string::npos) {
        std::string answer = answerFor(asker->pending.substr(0, end));
        asker->pending.erase(0, end + 1);
        // Two bytes always fit into an empty socket buffer: the asker waits for each answer.
        if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(answer.size())) {
            close(fd);
            delete asker;
            return G_SOURCE_REMOVE;
        }
    }
    return G_SOURCE_CONTINUE;
}

gboolean listenerReadable(gint fd, GIOCondition, gpointer) {
    // Non-blocking: a web process that stalls mid-question never holds up the main loop.
    int accepted = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (accepted < 0) return G_SOURCE_CONTINUE;
    auto* asker = new Asker{accepted, {}};
    g_unix_fd_add(accepted, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), askerReadable,
                  asker);
    return G_SOURCE_CONTINUE;
}

std::string socketFolder;

void removeSocket() {
    if (socketFolder.empty()) return;
    unlink((socketFolder + "/ask").c_str());
    rmdir(socketFolder.c_str());
}

// A socket in a folder of this user's only, so no other user can ask it.
std::string listen() {
    gchar* folder = g_dir_make_tmp("zorvan-served-XXXXXX", nullptr);
    if (!folder) return "";
    socketFolder = folder;
    g_free(folder);
    std::atexit(removeSocket);
    std::string path = socketFolder + "/ask";
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return "";
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return "";
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        close(fd);
        return "";
    }
    g_unix_fd_add(fd, G_IO_IN, listenerReadable, nullptr);
    return path;
}

// The web-process module sits in "web-process" beside this engine module.
std::string webProcessFolder() {
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&webProcessFolder), &self) || !self.dli_fname) return "";
    std::string path = self.dli_fname;
    std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/web-process";
}

}  // namespace

void install(WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(context, served_address::kScheme, serveRequest, nullptr,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, served_address::kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, served_address::kScheme);
    std::string folder = webProcessFolder();
    std::string path = listen();
    if (folder.empty() || path.empty() || !g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) {
        engine_host::get().warn("pages cannot be served by their owner: no web-process module");
        return;
    }
    webkit_web_context_set_web_extensions_directory(context, folder.c_str());
    webkit_web_context_set_web_extensions_initialization_user_data(
        context, g_variant_new_string(path.c_str()));
}

void addPage(guint64 pageId, Serve serve, TakeDocument takeDocument) {
    pages()[pageId] = Page{std::move(serve), std::move(takeDocument), {}, {}};
}

void removePage(guint64 pageId) {
    pages().erase(pageId);
}

}  // namespace ui::served_scheme
