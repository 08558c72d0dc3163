#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "net/request.h"
#include "ui/web/html_document.h"
#include "ui/web/web_error.h"

namespace ui {

// A script of the page ready to run, in document order. One that could not be had carries the
// reason instead of its text.
struct ReadyScript {
    std::string source;
    std::string url;  // the script's address, or the page's for an inline one
    int line = 1;
    std::string error;
};

// A fetched document with everything needed to show it.
struct LoadedPage {
    net::Request request;  // the one finally answered (after redirects)
    int status = 0;
    std::string mimeType;
    bool isHTML = false;
    bool fromCache = false;
    std::string title;
    std::string baseURL;
    std::vector<ReadyScript> scripts;
};

// Fetches a page and then its same-origin http(s) `src` scripts: each request asks the shared
// URL cache first and then goes out through net::HttpClient::shared(); fresh cacheable answers
// are stored. Redirects are followed here so the owner can refuse them. Everything runs and
// completes on the main run loop. The completion runs once, unless cancel() came first.
class DocumentLoader : public std::enable_shared_from_this<DocumentLoader> {
  public:
    using RedirectPolicy = std::function<bool(const net::Request&)>;
    using Completion = std::function<void(std::optional<LoadedPage>, std::optional<WebError>)>;

    static constexpr int kMaxRedirects = 20;

    // A page from the network. `userAgent` goes with every request.
    static std::shared_ptr<DocumentLoader> load(net::Request request, std::string userAgent,
                                                RedirectPolicy redirectPolicy,
                                                Completion completion);
    // A page given as HTML text (its scripts still come from the network); completes on a later
    // turn of the main run loop.
    static std::shared_ptr<DocumentLoader> loadHTML(std::string html, std::string baseURL,
                                                    std::string userAgent, Completion completion);

    void cancel();

  private:
    struct Fetched {
        net::Response response;
        std::string contentType;
        bool fromCache = false;
    };

    DocumentLoader(std::string userAgent, Completion completion);
    void fetchPage(net::Request request, int redirects);
    void pageArrived(net::Request request, Fetched fetched);
    void readPage(const std::string& text, const std::string& charset);
    void fetchScripts(const std::vector<PageScript>& scripts, const std::string& charset);
    void finish(std::optional<WebError> error);
    // Answers from the cache synchronously when it can, else sends and calls back later.
    void fetch(net::Request request, std::function<void(Fetched)> done);

    std::string userAgent_;
    RedirectPolicy redirectPolicy_;
    Completion completion_;
    LoadedPage page_;
    std::vector<net::HttpClient::RequestId> inFlight_;
    std::size_t scriptsPending_ = 0;
    bool done_ = false;
};

}  // namespace ui
