/*
 * Loads one document and its scripts as a chain of callbacks on a shared DocumentLoader. load or
 * loadHTML posts the first step, fetchPage follows redirects itself, pageArrived decodes the body,
 * and readPage parses HTML and sets the base address. fetchScripts counts outstanding script
 * fetches until finish runs the completion. Every request goes through fetch, which answers from
 * the URL cache when a fresh entry exists and otherwise sends through the shared HTTP client,
 * recording the id in inFlight_. cancel and finish both set done_, and each callback checks it
 * before touching page_.
 */
#include "ui/web/document_loader.h"

#include <algorithm>

#include "fnd/clock.h"
#include "fnd/run_loop.h"
#include "fnd/url.h"
#include "net/url_cache.h"
#include "ui/web/document_decoder.h"
#include "ui/web/http_cache_policy.h"
#include "ui/web/web_address.h"

namespace ui {

namespace {

bool isHttpScheme(const fnd::URL& url) {
    return url.scheme() == "http" || url.scheme() == "https";
}

// Returns nullopt when the resolved text does not parse or is still relative, so callers treat it
// as unresolvable.
std::optional<fnd::URL> resolveAgainst(const std::string& base, const std::string& reference) {
    std::string text = web_address::resolve(base, reference);
    auto url = fnd::URL::parse(text);
    if (!url || !url->isAbsolute()) return std::nullopt;
    return url;
}

// Scheme, host and port must all match; path and query play no part.
bool sameOrigin(const fnd::URL& a, const fnd::URL& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.effectivePort() == b.effectivePort();
}

// Only these statuses are followed; other 3xx answers, such as 304, become the page itself.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Non-HTML types whose bytes are checked by decoding. Other types, such as images, are accepted
// without that check.
bool isTextType(const std::string& mime) {
    return mime.rfind("text/", 0) == 0 || mime == "application/json" ||
           mime == "application/javascript" || mime == "application/xml";
}

}  // namespace

DocumentLoader::DocumentLoader(std::string userAgent, Completion completion)
    : userAgent_(std::move(userAgent)), completion_(std::move(completion)) {}

std::shared_ptr<DocumentLoader> DocumentLoader::load(net::Request request, std::string userAgent,
                                                     RedirectPolicy redirectPolicy,
                                                     Completion completion) {
    // Built with new because the constructor is private, which std::make_shared could not reach.
    std::shared_ptr<DocumentLoader> loader(
        new DocumentLoader(std::move(userAgent), std::move(completion)));
    loader->redirectPolicy_ = std::move(redirectPolicy);
    // Started on a later turn, so that an answer from the cache never completes inside the call.
    fnd::RunLoop::main().post([loader, request = std::move(request)] {
        if (!loader->done_) loader->fetchPage(request, 0);
    });
    return loader;
}

std::shared_ptr<DocumentLoader> DocumentLoader::loadHTML(std::string html, std::string baseURL,
                                                         std::string userAgent,
                                                         Completion completion) {
    std::shared_ptr<DocumentLoader> loader(
        new DocumentLoader(std::move(userAgent), std::move(completion)));
    fnd::RunLoop::main().post([loader, html = std::move(html), baseURL = std::move(baseURL)] {
        if (loader->done_) return;
        // An empty base address becomes about:blank, which is then also the base for resolving the
        // page's scripts.
        loader->page_.request = net::Request::get(baseURL.empty() ? "about:blank" : baseURL);
        loader->page_.status = 200;
        loader->page_.mimeType = "text/html";
        loader->page_.isHTML = true;
        // The given text is only validated as UTF-8. Invalid text ends the load with
        // CannotDecodeContent rather than being shown.
        DecodedText decoded = DocumentDecoder::convert(html, "utf-8");
        if (!decoded.ok)
            return loader->finish(WebError::make(WebErrorCode::CannotDecodeContent, decoded.error,
                                                 loader->page_.request.url));
        loader->readPage(decoded.text, decoded.charset);
    });
    return loader;
}

void DocumentLoader::cancel() {
    if (done_) return;
    done_ = true;
    // Clearing the completion means it can never run after cancel, and releases whatever it and
    // the policy capture.
    completion_ = nullptr;
    redirectPolicy_ = nullptr;
    // Moved out first, so callbacks that erase their id from inFlight_ find nothing to change
    // while the client cancels.
    auto ids = std::move(inFlight_);
    for (auto id : ids)
        net::HttpClient::shared().cancel(id);
}

void DocumentLoader::fetch(net::Request request, std::function<void(Fetched)> done) {
    // Requests without a user agent of their own get the loader's.
    if (request.userAgent.empty()) request.userAgent = userAgent_;
    // The client must not follow redirects itself, because fetchPage applies the policy to each
    // hop.
    request.followRedirects = false;
    auto cache = net::URLCache::shared();
    if (cache && request.method == "GET") {
        auto cached = cache->cachedResponseForRequest(request);
        // Only a fresh GET answer is served from the cache. In that case done runs before fetch
        // returns, inside the caller.
        if (cached && HttpCachePolicy::isFresh(*cached, fnd::Clock::nowSeconds())) {
            Fetched fetched;
            fetched.fromCache = true;
            fetched.response.status = cached->status;
            fetched.response.headers = cached->headers;
            fetched.response.body = cached->data;
            fetched.response.effectiveUrl = request.url;
            fetched.contentType = cached->mimeType;
            // A stored encoding is appended so that DocumentDecoder::charset finds it; for
            // example, text/html with gbk becomes "text/html; charset=gbk".
            if (cached->textEncodingName)
                fetched.contentType += "; charset=" + *cached->textEncodingName;
            // With no stored MIME type, the response's own Content-Type header is used, charset
            // and all.
            if (cached->mimeType.empty())
                fetched.contentType = fetched.response.header("Content-Type").value_or("");
            done(std::move(fetched));
            return;
        }
    }
    auto self = shared_from_this();
    // The callback needs its own request id to remove it from inFlight_, but the id is only known
    // once sendAsync returns, so both share this cell.
    auto id = std::make_shared<net::HttpClient::RequestId>(0);
    *id = net::HttpClient::shared().sendAsync(
        request, [self, id, request, done](const net::Response& response) {
            auto& ids = self->inFlight_;
            ids.erase(std::remove(ids.begin(), ids.end(), *id), ids.end());
            // An answer that arrives after cancel or finish is dropped before it can reach the
            // cache.
            if (self->done_) return;
            if (HttpCachePolicy::isStorable(request, response)) {
                if (auto cache = net::URLCache::shared())
                    cache->storeCachedResponse(
                        HttpCachePolicy::makeEntry(request, response, fnd::Clock::nowSeconds()),
                        request);
            }
            Fetched fetched;
            fetched.response = response;
            fetched.contentType = response.header("Content-Type").value_or("");
            done(std::move(fetched));
        });
    if (!done_) inFlight_.push_back(*id);
}

void DocumentLoader::fetchPage(net::Request request, int redirects) {
    auto self = shared_from_this();
    fetch(request, [self, request, redirects](Fetched fetched) {
        if (self->done_) return;
        const net::Response& response = fetched.response;
        // Only a transport failure ends the load here. An HTTP error status goes on as the page.
        if (!response.ok())
            return self->finish(WebError::fromTransport(response.error, request.url));
        auto location = response.header("Location");
        // Cached answers are never treated as redirects, and a redirect status without a Location
        // header is treated as an ordinary page.
        if (!fetched.fromCache && isRedirect(response.status) && location) {
            // redirects counts the hops already taken. With kMaxRedirects at 20, twenty hops are
            // followed and the 21st redirect answer fails.
            if (redirects >= kMaxRedirects)
                return self->finish(WebError::make(WebErrorCode::TooManyRedirects,
                                                   "too many redirects", request.url));
            std::string targetText = web_address::resolve(request.url, *location);
            if (targetText.empty())
                return self->finish(WebError::make(WebErrorCode::BadServerResponse,
                                                   "a redirect to no address", request.url));
            net::Request next = request;
            next.url = targetText;
            // A 303 always becomes a bodiless GET, and so do 301 and 302 after a POST. 307 and 308
            // resend the same method and body.
            bool toGet =
                response.status == 303 ||
                ((response.status == 301 || response.status == 302) && request.method == "POST");
            if (toGet) {
                next.method = "GET";
                next.bodyKind = net::BodyKind::None;
                next.body.clear();
                next.formFields.clear();
                next.parts.clear();
                next.contentType.clear();
            }
            // The policy sees the rewritten request and may call cancel, so done_ is checked again
            // after it returns.
            if (self->redirectPolicy_ && !self->redirectPolicy_(next)) {
                if (self->done_) return;
                return self->finish(WebError::make(WebErrorCode::InterruptedByPolicy,
                                                   "the redirect was refused", next.url));
            }
            if (self->done_) return;
            // The scheme check follows the policy, so the policy also sees redirects that are then
            // refused as unsupported.
            std::string scheme = web_address::scheme(targetText);
            if (scheme != "http" && scheme != "https")
                return self->finish(WebError::make(
                    WebErrorCode::UnsupportedURL, "a redirect to an unsupported scheme", next.url));
            // Recursing with the rewritten request means page_.request ends up as the last one
            // answered.
            return self->fetchPage(next, redirects + 1);
        }
        self->pageArrived(request, std::move(fetched));
    });
}

void DocumentLoader::pageArrived(net::Request request, Fetched fetched) {
    page_.request = std::move(request);
    page_.status = fetched.response.status;
    page_.fromCache = fetched.fromCache;
    page_.mimeType = DocumentDecoder::mimeType(fetched.contentType);
    // A response with no Content-Type is taken for HTML.
    if (page_.mimeType.empty()) page_.mimeType = "text/html";
    page_.isHTML = page_.mimeType == "text/html" || page_.mimeType == "application/xhtml+xml";
    if (page_.isHTML) {
        DecodedText decoded =
            DocumentDecoder::decodeHtml(fetched.response.body, fetched.contentType);
        if (!decoded.ok)
            return finish(WebError::make(WebErrorCode::CannotDecodeContent, decoded.error,
                                         page_.request.url));
        return readPage(decoded.text, decoded.charset);
    }
    // A non-HTML document has no <base> element, so its base is its own address.
    page_.baseURL = page_.request.url;
    // Text bodies are decoded only so that invalid bytes fail the load; the decoded text is not
    // kept.
    if (isTextType(page_.mimeType)) {
        DecodedText decoded =
            DocumentDecoder::decodeText(fetched.response.body, fetched.contentType);
        if (!decoded.ok)
            return finish(WebError::make(WebErrorCode::CannotDecodeContent, decoded.error,
                                         page_.request.url));
    }
    // Non-HTML documents have no scripts and complete at once.
    finish(std::nullopt);
}

void DocumentLoader::readPage(const std::string& text, const std::string& charset) {
    HtmlDocument document = HtmlDocument::parse(text);
    page_.title = document.title();
    // The base is the page address unless a <base href> resolves to an absolute address. One that
    // does not resolve is ignored.
    page_.baseURL = page_.request.url;
    if (!document.baseHref().empty()) {
        if (auto base = resolveAgainst(page_.request.url, document.baseHref()))
            page_.baseURL = base->absoluteString();
    }
    // The page's charset is passed on as the fallback for scripts whose responses name none.
    fetchScripts(document.scripts(), charset);
}

void DocumentLoader::fetchScripts(const std::vector<PageScript>& scripts,
                                  const std::string& charset) {
    auto self = shared_from_this();
    auto pageURL = fnd::URL::parse(page_.request.url);
    // One slot per script in document order. Results are written by index, so the order holds
    // however the fetches finish.
    page_.scripts.resize(scripts.size());
    // Starting at one stops a fetch answered at once from the cache from bringing the count to
    // zero and finishing before the loop has started the rest. With two external scripts the count
    // climbs 1, 2, 3 and reaches zero after both answers plus the final release.
    scriptsPending_ = 1;  // held until every fetch has been started
    auto oneDone = [self] {
        if (--self->scriptsPending_ == 0 && !self->done_) self->finish(std::nullopt);
    };
    for (std::size_t i = 0; i < scripts.size() && !done_; ++i) {
        ReadyScript& ready = page_.scripts[i];
        ready.line = scripts[i].line;
        if (!scripts[i].isExternal()) {
            // Inline scripts keep their parsed line and report the page's address.
            ready.source = scripts[i].source;
            ready.url = page_.request.url;
            continue;
        }
        auto url = resolveAgainst(page_.baseURL, scripts[i].src);
        ready.url = url ? url->absoluteString() : scripts[i].src;
        // Line numbers of an external script count from its own first line.
        ready.line = 1;
        // A script that cannot be resolved, or is refused, keeps an error and adds nothing to the
        // pending count.
        if (!url || !isHttpScheme(*url)) {
            ready.error = "script not loaded: only http and https scripts load (" + ready.url + ")";
            continue;
        }
        if (!pageURL || !sameOrigin(*pageURL, *url)) {
            ready.error = "script not loaded: not on the page's origin (" + ready.url + ")";
            continue;
        }
        ++scriptsPending_;
        net::Request request = net::Request::get(ready.url);
        // Script requests reuse the page's timeout and send the page as Referer.
        request.timeoutSeconds = page_.request.timeoutSeconds;
        request.header("Referer", page_.request.url);
        fetch(std::move(request), [self, i, charset, oneDone](Fetched fetched) {
            if (self->done_) return;
            ReadyScript& script = self->page_.scripts[i];
            const net::Response& response = fetched.response;
            if (!response.ok()) {
                script.error =
                    "script not loaded: " + response.error.message + " (" + script.url + ")";
            } else if (response.status < 200 || response.status > 299) {
                script.error = "script not loaded: HTTP " + std::to_string(response.status) + " (" +
                               script.url + ")";
            } else {
                DecodedText decoded =
                    DocumentDecoder::decodeText(response.body, fetched.contentType, charset);
                if (decoded.ok)
                    script.source = std::move(decoded.text);
                else
                    script.error = "script not run: " + decoded.error + " (" + script.url + ")";
            }
            oneDone();
        });
    }
    // Releases the hold taken before the loop. If every script was inline or refused, this
    // finishes at once.
    if (!done_) oneDone();
}

void DocumentLoader::finish(std::optional<WebError> error) {
    // The guard means the completion runs at most once, whichever path reaches finish first.
    if (done_) return;
    done_ = true;
    // Any request still outstanding is cancelled before the completion runs.
    auto ids = std::move(inFlight_);
    for (auto id : ids)
        net::HttpClient::shared().cancel(id);
    // Moved out before it runs, so a completion that calls back into the loader finds done_ set
    // and nothing left to run.
    auto completion = std::move(completion_);
    redirectPolicy_ = nullptr;
    // After cancel the completion is empty, so finish stops here without reporting.
    if (!completion) return;
    if (error)
        completion(std::nullopt, std::move(error));
    else
        completion(std::move(page_), std::nullopt);
}

}  // namespace ui
