/*
 * Runs one HTTP request on a libcurl easy handle that the caller supplies. prepare checks the
 * request and sets every option, the header list and the body; it keeps any failure found before
 * sending in rejected_. While the transfer runs, libcurl calls appendBody, headerLine and
 * progress. finish then turns the result code and the collected data into a Response. The Transfer
 * must outlive the handle's run, because the handle points at its error buffer, header list, mime
 * and body strings.
 */
#include "net/transfer.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "fnd/run_loop.h"
#include "net/transfer_gate.h"

namespace net::detail {
namespace {

// libcurl applies this to the first URL and to every redirect, so a redirect to ftp fails as an
// unsupported protocol, which maps to DisallowedScheme.
constexpr const char* kAllowedProtocols = "http,https";
constexpr long kMaxRedirects = 10;

size_t writeBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    // Returning fewer bytes than given makes libcurl stop with CURLE_WRITE_ERROR. finish uses
    // tooLarge_ to report that as BodyTooLarge.
    return transfer->appendBody(data, size * count) ? size * count : 0;
}

// libcurl passes one whole header line per call, including status lines and the blank line that
// ends each block.
size_t writeHeader(char* data, size_t size, size_t count, void* self) {
    static_cast<Transfer*>(self)->headerLine(data, size * count);
    return size * count;
}

int onTransferInfo(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                   curl_off_t ulNow) {
    // curl_off_t is signed; any negative value is reported as 0.
    auto clamp = [](curl_off_t v) { return static_cast<std::uint64_t>(v < 0 ? 0 : v); };
    // The program is ending: stop, so nothing is inside libcurl when OpenSSL is torn down.
    if (TransferGate::instance().closing()) return 1;
    static_cast<Transfer*>(self)->progress(clamp(dlTotal), clamp(dlNow), clamp(ulTotal),
                                           clamp(ulNow));
    return 0;
}

// CR, LF or NUL inside a value could end a header line early and begin another, so every value
// placed into a header line or the URL is checked.
bool hasControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Empty fails. "GET" and "X-Custom_1" pass; a space or colon fails, so a name cannot carry a
// value.
bool isToken(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '~';
    });
}

// Compares only ASCII letters without case. Lengths are compared first, so "Content-Type2" does
// not match.
bool equalsNoCase(const std::string& a, const char* b) {
    std::size_t n = std::char_traits<char>::length(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Any code not listed becomes Other. CURLE_WRITE_ERROR is one of these, and finish may refine it.
TransportErrorCode mapCode(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return TransportErrorCode::None;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return TransportErrorCode::DisallowedScheme;
        case CURLE_URL_MALFORMAT:
            return TransportErrorCode::BadURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return TransportErrorCode::HostNotFound;
        case CURLE_COULDNT_CONNECT:
            return TransportErrorCode::ConnectionFailed;
        case CURLE_OPERATION_TIMEDOUT:
            return TransportErrorCode::TimedOut;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CLIENTCERT:
            return TransportErrorCode::TLSFailure;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            return TransportErrorCode::ConnectionLost;
        case CURLE_TOO_MANY_REDIRECTS:
            return TransportErrorCode::TooManyRedirects;
        case CURLE_FILESIZE_EXCEEDED:
            return TransportErrorCode::BodyTooLarge;
        case CURLE_READ_ERROR:
            return TransportErrorCode::FileError;
        case CURLE_ABORTED_BY_CALLBACK:
            return TransportErrorCode::Cancelled;
        default:
            return TransportErrorCode::Other;
    }
}

}  // namespace

// With a share handle, this handle shares whatever state that share was set up to share; with
// null, it stands alone.
void* newEasyHandle(void* share) {
    CURL* easy = curl_easy_init();
    if (easy && share) curl_easy_setopt(easy, CURLOPT_SHARE, static_cast<CURLSH*>(share));
    return easy;
}

void freeEasyHandle(void* easy) {
    if (easy) curl_easy_cleanup(static_cast<CURL*>(easy));
}

Transfer::Transfer(Request request, TransferOptions options)
    : request_(std::move(request)), options_(std::move(options)) {
    // The request's cap can only lower the client's. With 10 MB from options and 1 MB from the
    // request, the cap is 1 MB; a request value of 0 keeps the options' cap.
    if (request_.maxBodySize > 0)
        options_.maxBodySize = std::min(options_.maxBodySize, request_.maxBodySize);
    if (request_.onProgress) {
        // Keeping the callback in a shared_ptr lets each posted run-loop lambda copy it cheaply
        // and keep it alive after the Transfer is gone.
        onProgress_ =
            std::make_shared<std::function<void(const Progress&)>>(std::move(request_.onProgress));
        request_.onProgress = nullptr;
    }
}

Transfer::~Transfer() {
    // The handle may still point at the mime and header list; it is reset before its next use.
    if (mime_) curl_mime_free(static_cast<curl_mime*>(mime_));
    if (headerList_) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

bool Transfer::reject(TransportErrorCode code, std::string message) {
    // The caller sees false from prepare; the failure waits in rejected_.
    rejected_ = Response::failure(code, std::move(message));
    return false;
}

// Checks on the URL, method, agent and content type come before any option is set. Header and
// multipart checks come later and may leave options already on the handle.
bool Transfer::prepare(void* handle) {
    CURL* easy = static_cast<CURL*>(handle);
    easy_ = handle;
    const Request& r = request_;
    if (r.url.empty()) return reject(TransportErrorCode::BadURL, "empty address");
    if (hasControlCharacters(r.url)) return reject(TransportErrorCode::BadURL, "bad address");
    if (!isToken(r.method)) return reject(TransportErrorCode::InvalidRequest, "bad method");
    // Both become header lines, so they get the same check as the request's own headers.
    const std::string& agent = r.userAgent.empty() ? options_.userAgent : r.userAgent;
    if (hasControlCharacters(agent))
        return reject(TransportErrorCode::InvalidRequest, "bad user agent");
    if (r.bodyKind == BodyKind::Plain && hasControlCharacters(r.contentType))
        return reject(TransportErrorCode::InvalidRequest, "bad content type");

    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Zero or negative means 10 s. The limit covers the whole transfer: 2.5 becomes 2500 ms.
    double timeout = r.timeoutSeconds > 0 ? r.timeoutSeconds : 10.0;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes libcurl require that the certificate names the host.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // TLS 1.2 is the lowest version allowed.
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
    // Loopback never goes through a proxy the environment may name.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // libcurl decodes gzip itself, so the body holds decoded bytes. A broken encoding ends as
    // CURLE_BAD_CONTENT_ENCODING, which maps to ConnectionLost.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    // A server that announces a larger size is refused early with CURLE_FILESIZE_EXCEEDED.
    // appendBody enforces the same cap when no size is announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options_.maxBodySize));
    if (!agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
    // libcurl writes its detailed error text here; finish prefers it over the generic text for the
    // code.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, writeHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // Always called back: besides reporting progress, it aborts transfers when the program ends.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

    bool hasContentType = false, hasExpect = false;
    curl_slist* list = nullptr;
    for (const auto& [name, value] : r.headers) {
        if (!isToken(name) || hasControlCharacters(value)) {
            // The list is not yet in headerList_, so the destructor would not free it; it is freed
            // here.
            curl_slist_free_all(list);
            return reject(TransportErrorCode::InvalidRequest, "bad header");
        }
        if (equalsNoCase(name, "Content-Type")) hasContentType = true;
        if (equalsNoCase(name, "Expect")) hasExpect = true;
        // "Name;" is libcurl's way of sending a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    // A Content-Type the caller gave wins over any type chosen below.
    if (!hasContentType) {
        std::string type;
        switch (r.bodyKind) {
            case BodyKind::Form:
                type = "application/x-www-form-urlencoded; charset=utf-8";
                break;
            case BodyKind::Plain:
                type = r.contentType;
                break;
            case BodyKind::Multipart:
                break;  // libcurl writes the type with its boundary
            case BodyKind::None:
                break;
        }
        // An empty "Content-Type:" removes the type libcurl would add on its own.
        if (r.bodyKind != BodyKind::Multipart)
            list = curl_slist_append(list,
                                     ("Content-Type:" + (type.empty() ? "" : " " + type)).c_str());
    }
    // No waiting for "100 Continue" before large bodies.
    if (!hasExpect) list = curl_slist_append(list, "Expect:");
    // It is stored before setBody, so the destructor frees it even if setBody rejects.
    headerList_ = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    return setBody(handle);
}

bool Transfer::setBody(void* handle) {
    CURL* easy = static_cast<CURL*>(handle);
    const Request& r = request_;
    // Methods are compared by exact case, so "get" is sent as a custom method.
    bool isGet = r.method == "GET", isHead = r.method == "HEAD", isPost = r.method == "POST";
    // HEAD never sends a body, whatever its bodyKind.
    if (isHead) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (isGet && r.bodyKind == BodyKind::None) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return true;
    }
    // Other methods, such as PUT or DELETE, are sent under their own name, and the body options
    // below still apply to them.
    if (!isGet && !isPost && !isHead)
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (isHead) return true;
    switch (r.bodyKind) {
        case BodyKind::None:
        case BodyKind::Form:
        case BodyKind::Plain: {
            // libcurl does not copy POSTFIELDS, so the encoded form is kept in the member for as
            // long as the transfer runs.
            if (r.bodyKind == BodyKind::Form) formBody_ = r.encodedForm();
            const std::string& body = r.bodyKind == BodyKind::Form ? formBody_ : r.body;
            const std::string& sent = r.bodyKind == BodyKind::None ? formBody_ : body;
            // Giving the size explicitly stops libcurl from using strlen, so a body may hold NUL
            // bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(sent.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, sent.c_str());
            // POSTFIELDS switches libcurl to POST; naming GET again sends a GET that carries a
            // body.
            if (isGet) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
            return true;
        }
        case BodyKind::Multipart: {
            curl_mime* mime = curl_mime_init(easy);
            // It is stored before any part is added, so the destructor frees it if a part is
            // rejected midway.
            mime_ = mime;
            for (const auto& part : r.parts) {
                if (hasControlCharacters(part.name) || hasControlCharacters(part.filename) ||
                    hasControlCharacters(part.contentType))
                    return reject(TransportErrorCode::InvalidRequest, "bad multipart field");
                curl_mimepart* p = curl_mime_addpart(mime);
                curl_mime_name(p, part.name.c_str());
                if (!part.filePath.empty()) {
                    // Checking readability now makes a missing file fail here as FileError instead
                    // of partway through the upload.
                    if (access(part.filePath.c_str(), R_OK) != 0 ||
                        curl_mime_filedata(p, part.filePath.c_str()) != CURLE_OK)
                        return reject(TransportErrorCode::FileError,
                                      "cannot read " + part.filePath);
                } else {
                    // curl_mime_data copies the bytes, so the part does not depend on the
                    // request's buffer.
                    curl_mime_data(p, part.data.data(), part.data.size());
                }
                if (!part.filename.empty()) curl_mime_filename(p, part.filename.c_str());
                if (!part.contentType.empty()) curl_mime_type(p, part.contentType.c_str());
            }
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
            // POST is libcurl's default for MIMEPOST; any other method keeps its name.
            if (!isPost) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
            return true;
        }
    }
    return true;
}

bool Transfer::appendBody(const char* data, std::size_t size) {
    // The check comes before appending. With a cap of 100, a body of 90 and a chunk of 20, 110 >
    // 100, so the chunk is refused and the body keeps its 90 bytes.
    if (response_.body.size() + size > options_.maxBodySize) {
        tooLarge_ = true;
        return false;
    }
    response_.body.append(data, size);
    return true;
}

void Transfer::headerLine(const char* data, std::size_t size) {
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // rfind at position 0 tests for a prefix: only a status line such as "HTTP/1.1 200 OK"
    // matches.
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer (after a redirect or an interim 1xx): only the last one's headers count.
        response_.headers.clear();
        return;
    }
    auto colon = line.find(':');
    // The blank line that ends a block, and any line without a colon, are skipped.
    if (line.empty() || colon == std::string::npos) return;
    std::string name = line.substr(0, colon);
    // "Content-Length:  42 \r\n" gives name "Content-Length" and value "42". The name keeps its
    // case and is not trimmed.
    std::size_t start = line.find_first_not_of(" \t", colon + 1);
    std::string value = start == std::string::npos ? "" : line.substr(start);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.pop_back();
    response_.headers.emplace_back(std::move(name), std::move(value));
}

void Transfer::progress(std::uint64_t dlTotal, std::uint64_t dlNow, std::uint64_t ulTotal,
                        std::uint64_t ulNow) {
    if (!onProgress_) return;
    // min stops an overshoot from reading above 100. 512 of 2048 gives 25; an unknown total of 0
    // gives -1.
    int up = ulTotal > 0 ? static_cast<int>(std::min<std::uint64_t>(ulNow, ulTotal) * 100 / ulTotal)
                         : -1;
    int down = dlTotal > 0
                   ? static_cast<int>(std::min<std::uint64_t>(dlNow, dlTotal) * 100 / dlTotal)
                   : -1;
    // One report per whole percent keeps the main run loop from flooding.
    if (up == lastUpPercent_ && down == lastDownPercent_) return;
    lastUpPercent_ = up;
    lastDownPercent_ = down;
    Progress p{request_.uploadKey, ulNow, ulTotal, dlNow, dlTotal};
    // The callback runs on the main run loop, not on libcurl's thread.
    fnd::RunLoop::main().post([callback = onProgress_, p] { (*callback)(p); });
}

// code is the transfer's CURLcode, passed as an int.
Response Transfer::finish(int code) {
    CURL* easy = static_cast<CURL*>(easy_);
    Response result = std::move(response_);
    char* effective = nullptr;
    // The effective URL is taken on success and on failure, so a failed redirect chain shows where
    // it stopped.
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        result.effectiveUrl = effective;
    auto curlCode = static_cast<CURLcode>(code);
    if (curlCode == CURLE_OK) {
        long status = 0;
        // Any HTTP status counts as success here: a 404 still has ok() true.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        result.status = static_cast<int>(status);
        return result;
    }
    TransportErrorCode mapped = mapCode(curlCode);
    // CURLE_WRITE_ERROR maps to Other unless appendBody refused a chunk for passing the cap.
    if (curlCode == CURLE_WRITE_ERROR && tooLarge_) mapped = TransportErrorCode::BodyTooLarge;
    // An empty buffer falls back to libcurl's generic text for the code.
    std::string message = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(curlCode);
    Response failed = Response::failure(mapped, std::move(message));
    // The failed response keeps only the effective URL; any headers and body collected are
    // dropped.
    failed.effectiveUrl = std::move(result.effectiveUrl);
    return failed;
}

}  // namespace net::detail
