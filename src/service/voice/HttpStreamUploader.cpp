/*
 * Sends one multipart/form-data POST over a raw stream socket, writing the body as HTTP chunks
 * while the caller is still appending to it, and then judges the server's reply. The caller calls
 * start, then adds fields, the file start, the file data and the end. addBuffer cuts everything it
 * receives into 1024-byte chunks, and finish flushes the tail and the terminating chunk. Socket
 * callbacks run on the serial socket queue and share the reply-parsing state and the outcome with
 * the caller under mutex_. Whichever ending comes first (connect failure, disconnect, reply or
 * timeout) is reported once to the delegate. retry resends the saved fields and sound data through
 * the shared HTTP client.
 */
#include "service/voice/HttpStreamUploader.h"

#include <zlib.h>

#include <cstdio>
#include <random>

#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/log.h"
#include "fnd/str.h"
#include "fnd/url.h"
#include "net/http_client.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// Ends the reply head. The reply body, when read as chunks, is read up to the zero-size chunk and
// its empty trailer line.
constexpr const char* kHeadDelimiter = "\r\n\r\n";
constexpr const char* kBodyEnd = "\r\n0\r\n\r\n";
// Tags passed with each read. socketDidRead tells the head from the body by readHttpPost_, not by
// the tag.
constexpr long kHeadTag = 0;
constexpr long kBodyTag = 1;

// Uppercase hex with no padding, as a chunk-size line needs: 1024 becomes "400" and 452 becomes
// "1C4".
std::string uploaderHex(std::size_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(value));
    return text;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           fnd::str::lower(text.substr(0, prefix.size())) == fnd::str::lower(prefix);
}

// Inflates a gzip stream; nullopt when it is not one.
std::optional<std::string> inflateGzipReply(const std::string& bytes) {
    // 16 + MAX_WBITS tells zlib to expect a gzip header and trailer, so a raw deflate or zlib
    // stream fails.
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buffer[4096];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        // If the input is used up without reaching the stream's end, inflate returns Z_BUF_ERROR
        // forever, so the loop stops and the truncated stream is rejected below.
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

// The chunks of a chunked body, joined; nullopt when a size is unreadable or runs past the text.
std::optional<std::string> chunkedReplyBody(const std::string& text, bool firstOnly) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        std::size_t lineEnd = text.find("\r\n", at);
        // An empty size line (lineEnd == at) or no line end at all means the text is not
        // well-formed chunks.
        if (lineEnd == std::string::npos || lineEnd == at) return std::nullopt;
        std::string sizeText = text.substr(at, lineEnd - at);
        // Only bare hex digits are accepted, so a chunk extension after ';' is rejected. At most 8
        // digits keeps the value within 32 bits for stoul.
        if (sizeText.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
            sizeText.size() > 8)
            return std::nullopt;
        std::size_t size = std::stoul(sizeText, nullptr, 16);
        std::size_t start = lineEnd + 2;
        // start is at most text.size() here, so this subtraction cannot wrap. A size running past
        // the text is refused.
        if (size > text.size() - start) return std::nullopt;
        out.append(text, start, size);
        // Example: "5\r\nhello\r\n0\r\n\r\n" yields "hello" either way. With firstOnly the loop
        // stops after the first chunk. Otherwise it goes on to the zero-size chunk.
        if (size == 0 || firstOnly) return out;
        // Skips the chunk's data and its trailing CRLF to reach the next size line.
        at = start + size + 2;
        if (at > text.size()) return std::nullopt;
    }
}

}  // namespace

std::shared_ptr<HttpStreamUploader> HttpStreamUploader::create(const std::string& url) {
    auto uploader = fnd::make<HttpStreamUploader>();
    uploader->initWithUrl(url);
    return uploader;
}

// The boundary is "Boundary+" followed by 16 random hex digits. The 60 KiB reserve is room for the
// sound data kept for retry.
HttpStreamUploader::HttpStreamUploader() : socketQueue_(fnd::dispatch::serial(kSocketQueueName)) {
    std::random_device random;
    std::uniform_int_distribution<std::uint32_t> value;
    char boundary[32];
    std::snprintf(boundary, sizeof boundary, "Boundary+%08X%08X", unsigned(value(random)),
                  unsigned(value(random)));
    boundary_ = boundary;
    soundData_.reserve(60 * 1024);
}

HttpStreamUploader::~HttpStreamUploader() {
    if (socket_) socket_->disconnect();
}

void HttpStreamUploader::initWithUrl(const std::string& url) {
    url_ = url;
    auto parsed = fnd::URL::parse(url);
    // An unparsable URL leaves the defaults: no TLS, empty host, port 80 and an empty path.
    if (!parsed) return;
    tls_ = parsed->scheme() == "https";
    host_ = parsed->host();
    // With no explicit port, the default follows the scheme: 443 for https, 80 otherwise.
    port_ = parsed->port().value_or(tls_ ? 443 : 80);
    postPath_ = parsed->path().empty() ? "/" : parsed->path();
}

std::string HttpStreamUploader::userAgent() {
    // The name falls back from the executable to the identifier, and the version from the short
    // version to the build number. The scale is printed with two decimals, so 2 becomes "2.00".
    const fnd::Bundle& bundle = fnd::Bundle::main();
    std::string name = bundle.infoString("CFBundleExecutable");
    if (name.empty()) name = bundle.infoString("CFBundleIdentifier");
    std::string version = bundle.infoString("CFBundleShortVersionString");
    if (version.empty()) version = bundle.infoString("CFBundleVersion");
    const ui::Screen& screen = ui::Screen::main();
    std::string model = screen.idiom() == ui::Screen::Idiom::Pad ? "iPad" : "iPhone";
    char scale[32];
    std::snprintf(scale, sizeof scale, "%0.2f", double(screen.scale()));
    std::string agent = name + "/" + version + " (" + model + "; iOS " + screen.systemVersion() +
                        "; Scale/" + scale + ")";
    // A header must be ASCII: what cannot be written so is left out.
    std::string ascii;
    // Every byte at or above 0x80 is dropped, so a multi-byte UTF-8 character vanishes entirely
    // instead of leaving broken bytes.
    for (char c : agent)
        if (static_cast<unsigned char>(c) < 0x80) ascii += c;
    return ascii;
}

std::string HttpStreamUploader::requestHead() const {
    // Host always carries the port, e.g. "host:443". Transfer-Encoding: chunked is what lets the
    // body be sent before its length is known.
    return "POST " + postPath_ + " HTTP/1.1\r\nHost: " + host_ + ":" + std::to_string(port_) +
           "\r\nAccept-Encoding: gzip\r\nContent-Type: multipart/form-data; charset=utf-8; "
           "boundary=" +
           boundary_ + "\r\nConnection: Keep-Alive\r\nUser-Agent: " + userAgent() +
           "\r\nCharset: UTF-8\r\nTransfer-Encoding: chunked\r\n\r\n";
}

std::string HttpStreamUploader::errString() const {
    std::lock_guard lock(mutex_);
    return errString_;
}

bool HttpStreamUploader::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

bool HttpStreamUploader::start() {
    // A previous socket is cut before a new one replaces it.
    if (socket_) socket_->disconnect();
    socket_ = net::StreamSocket::create(weakSelf<HttpStreamUploader>(), socketQueue_);
    net::StreamSocket::Options options;
    options.tls = tls_;
    options.caFile = net::HttpClient::shared().caFile();
    std::string error;
    if (!socket_->connect(host_, port_, options, &error)) {
        fnd::log::info("stream upload cannot connect: %@", error);
        // With socket_ empty, writeChunk becomes a no-op. The add calls still record fields and
        // sound data for retry.
        socket_.reset();  // the body is then kept for the fallback only
        // Reported on the socket queue like every other ending, so the message becomes failed.
        socketQueue_->async(
            [self = self<HttpStreamUploader>(), error] { self->reportOnce(false, error); });
        return false;
    }
    // The head goes first, and the read of the reply head is queued right away, so the reply is
    // caught whenever it arrives.
    socket_->write(requestHead());
    socket_->readToDelimiter(kHeadDelimiter, kHeadTag);
    return false;
}

bool HttpStreamUploader::addMultipartField(const std::string& name, const std::string& value) {
    // This part starts with no leading CRLF, so it is written as the first part of the body.
    addBuffer("--" + boundary_ + "\r\n" + "content-disposition: form-data; name=\"" + name +
              "\"\r\n\r\n" + value);
    fallbackFields_.emplace_back(name, value);
    return true;
}

bool HttpStreamUploader::addMultipartLargeStart(const std::string& name,
                                                const std::string& filename) {
    // The leading CRLF ends the previous part's value before the next boundary.
    addBuffer("\r\n--" + boundary_ + "\r\n" + "content-disposition: form-data; name=\"" + name +
              "\"; filename=\"" + filename + "\"\r\nContent-Type:application/octet-stream\r\n\r\n");
    fileField_ = name;
    fileName_ = filename;
    return true;
}

bool HttpStreamUploader::addMultipartLargeData(const std::string& bytes) {
    // Each byte is kept twice: in soundData_ for retry, and in the streamed body.
    soundData_ += bytes;
    addBuffer(bytes);
    return true;
}

bool HttpStreamUploader::uploadComplete(bool cancel) {
    // The value is stored so retry sends the same isCancel. Then the closing "--boundary--" is
    // written by addMultipartLargeEnd.
    cancelValue_ = cancel ? "YES" : "NO";
    return addMultipartLargeEnd("\r\n--" + boundary_ + "\r\n" +
                                "content-disposition: form-data; name=\"isCancel\"\r\n\r\n" +
                                cancelValue_);
}

bool HttpStreamUploader::addMultipartLargeEnd(const std::optional<std::string>& bytes) {
    if (bytes) addBuffer(*bytes);
    finish("\r\n--" + boundary_ + "--\r\n");
    return true;
}

bool HttpStreamUploader::addBuffer(const std::string& bytes) {
    writeBuffer_ += bytes;
    // Example: with 2500 unsent bytes and offset_ 0, two chunks of 1024 go out and offset_ becomes
    // 2048, leaving 452 bytes. writeBuffer_ itself is never trimmed.
    while (writeBuffer_.size() - offset_ >= std::size_t(kChunkSize)) {
        writeChunk(uploaderHex(kChunkSize) + "\r\n" + writeBuffer_.substr(offset_, kChunkSize) +
                   "\r\n");
        offset_ += kChunkSize;
    }
    return false;
}

bool HttpStreamUploader::finish(const std::string& bytes) {
    addBuffer(bytes);
    std::size_t rest = writeBuffer_.size() - offset_;
    // The remaining bytes and the zero-size terminator go out in one write. For 452 bytes the
    // write is "1C4\r\n…\r\n0\r\n\r\n".
    if (rest > 0)
        writeChunk(uploaderHex(rest) + "\r\n" + writeBuffer_.substr(offset_) + "\r\n0\r\n\r\n");
    else
        writeChunk("0\r\n\r\n");
    // Marks the whole body as sent, so writeBuffer() and offset() show nothing pending.
    offset_ = writeBuffer_.size();
    // A server that takes the body and never answers would leave the message sending forever.
    socketQueue_->after(kReplyTimeoutSeconds,
                        [weak = weakSelf<HttpStreamUploader>(), socket = socket_] {
                            auto self = weak.lock();
                            if (!self) return;
                            // The report comes before the disconnect, so the disconnect's own
                            // report is dropped by reportOnce.
                            self->reportOnce(false, "no reply");
                            if (socket) socket->disconnect();
                        });
    return false;
}

void HttpStreamUploader::writeChunk(const std::string& bytes) {
    if (socket_) socket_->write(bytes);
}

void HttpStreamUploader::forceQuit() {
    if (socket_) socket_->disconnect();
}

bool HttpStreamUploader::isResponeOk(const std::optional<std::string>& text) {
    // The body must begin with exactly {"code":1}, case aside. {"code":1,"msg":"x"} and {"code":
    // 1} both fail.
    return text && startsWithNoCase(*text, "{\"code\":1}");
}

void HttpStreamUploader::socketDidConnect(net::StreamSocket&, const std::string& host, int) {
    fnd::log::info("connect to host:%@", host);
}

void HttpStreamUploader::socketDidRead(net::StreamSocket& socket, const std::string& data, long) {
    int stage;
    {
        std::lock_guard lock(mutex_);
        // The stage is read under the lock because it is shared state. Stage 0 means this read is
        // the reply head.
        stage = readHttpPost_;
    }
    if (stage == 0) {
        // Any status line other than "HTTP/1.1 200 OK", including another 2xx, ends the upload as
        // a failure.
        if (!fnd::str::isValidUtf8(data) || !startsWithNoCase(data, "HTTP/1.1 200 OK"))
            return reportOnce(false, "bad reply head");
        bool gzip = false, chunked = false;
        std::optional<std::size_t> length;
        for (const std::string& line : fnd::str::components(data, "\r\n")) {
            std::size_t colon = line.find(':');
            // The status line has no colon and is skipped.
            if (colon == std::string::npos) continue;
            const std::string name = fnd::str::lower(fnd::str::trim(line.substr(0, colon)));
            const std::string value = fnd::str::lower(fnd::str::trim(line.substr(colon + 1)));
            if (name == "content-encoding" && value == "gzip") gzip = true;
            if (name == "transfer-encoding" && value == "chunked") chunked = true;
            // Only digit strings of at most 8 characters count as a length. Any other
            // Content-Length is ignored as if absent.
            if (name == "content-length" && !value.empty() && value.size() <= 8 &&
                value.find_first_not_of("0123456789") == std::string::npos)
                length = std::stoul(value);
        }
        // A reply may come with its length instead of in chunks; without either the body is
        // read as chunks, which is how the media host answers.
        const bool byLength = !chunked && length.has_value();
        {
            std::lock_guard lock(mutex_);
            // The stage moves to 1 before the body read is queued, so the next socketDidRead goes
            // to judgeBody.
            readHttpPost_ = 1;
            gzipReply_ = gzip;
            lengthReply_ = byLength;
        }
        if (!byLength) {
            socket.readToDelimiter(kBodyEnd, kBodyTag);
        } else if (*length == 0) {
            // A zero length has no body to read, so it is judged at once.
            judgeBody("");
        } else {
            socket.readLength(*length, kBodyTag);
        }
        return;
    }
    judgeBody(data);
}

void HttpStreamUploader::judgeBody(const std::string& text) {
    bool gzip, byLength;
    {
        std::lock_guard lock(mutex_);
        gzip = gzipReply_;
        byLength = lengthReply_;
    }
    // A compressed reply is one stream over all its chunks; a plain one is judged by its first.
    std::optional<std::string> body =
        byLength ? std::optional<std::string>(text) : chunkedReplyBody(text, !gzip);
    if (body && gzip) body = inflateGzipReply(*body);
    if (!body || !fnd::str::isValidUtf8(*body)) return reportOnce(false, "unreadable reply");
    if (isResponeOk(body)) return reportOnce(true, "");
    reportOnce(false, "reply not ok");
}

void HttpStreamUploader::socketDidDisconnect(net::StreamSocket&, const std::string& error) {
    // An empty error is reported as the label "socketDidDisconnect", so errString is never empty
    // after a disconnect.
    reportOnce(false, error.empty() ? "socketDidDisconnect" : error);
}

void HttpStreamUploader::reportOnce(bool success, const std::string& error) {
    {
        std::lock_guard lock(mutex_);
        // The first ending wins. Later disconnects, timeouts and replies change nothing.
        if (reported_) return;
        reported_ = true;
        failed_ = !success;
        if (!success) errString_ = error;
    }
    // Delivery happens outside the lock, so the delegate can call errString() or failed() without
    // deadlocking on the non-recursive mutex.
    deliver(success);
}

void HttpStreamUploader::deliver(bool success) {
    // Keeps the uploader alive until the delegate call returns.
    auto keep = self<HttpStreamUploader>();  // the delegate may drop the last reference
    auto delegate = this->delegate().lock();
    if (!delegate) return;
    if (success)
        delegate->uploadSuccess(*this);
    else
        delegate->uploadFail(*this);
}

bool HttpStreamUploader::retry() {
    std::vector<net::MultipartPart> parts;
    // Rebuilds the request from the saved fields, the saved sound data and isCancel, in the order
    // they were streamed.
    for (const auto& [name, value] : fallbackFields_)
        parts.push_back(net::MultipartPart::text(name, value));
    parts.push_back(
        net::MultipartPart::file(fileField_, soundData_, fileName_, "application/octet-stream"));
    parts.push_back(net::MultipartPart::text("isCancel", cancelValue_));
    net::HttpClient::shared().sendAsync(
        net::Request::postMultipart(url_, std::move(parts)),
        [self = self<HttpStreamUploader>()](const net::Response& response) {
            // Success needs a transport success, status 200 and the same body rule as the stream.
            // This result goes to deliver directly, bypassing reported_.
            bool ok = response.ok() && response.status == 200 && isResponeOk(response.body);
            if (!ok) {
                std::lock_guard lock(self->mutex_);
                // Only a transport timeout gets the timeout text. Every other failure gets the
                // generic one.
                self->errString_ = response.error.code == net::TransportErrorCode::TimedOut
                                       ? kRequestTimedOut
                                       : kRequestFailed;
            }
            self->deliver(ok);
        });
    return false;
}

}  // namespace zorvan
