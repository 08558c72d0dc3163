/*
 * Implements the shared HTTP operator: its process-wide instance, lock-guarded fields, digest and
 * URL encoders, and the plumbing every request goes through. makeRequest builds a request with a
 * scaled time-out and a body cap. Synchronous calls go through runSync, and failureOf or
 * readEnvelope turn the answer into a result code and last-error text. Asynchronous calls go
 * through start, which puts a PendingRequest in the form or plain slot before sending. The
 * completion reports through PendingRequest::end unless replace() or the destructor silenced it
 * first. Lock order is the request's lock before the operator's, so the operator's lock is never
 * held while a request is asked or stopped.
 */
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <random>

#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"
#include "fnd/bundle.h"
#include "fnd/log.h"
#include "fnd/str.h"

namespace zorvan {

// A request in flight. Its completion runs on the main thread while replace() or the destructor
// may run on the caller's, so its state is read and written under its own lock. The completion
// keeps the lock while its handler runs: once stop() returns, a silenced request reports nothing.
class HttpOperator::PendingRequest {
  public:
    // The id the send returned. A cancel asked for before it returned is carried out now.
    void started(net::HttpClient::RequestId id) {
        bool cancelNow;
        {
            std::lock_guard lock(mutex_);
            id_ = id;
            // A stop() that came before the send returned found id_ at 0 and only recorded
            // cancelWanted_. The cancel is carried out here unless the completion already ran.
            cancelNow = cancelWanted_ && !done_;
        }
        if (cancelNow) net::HttpClient::shared().cancel(id);
    }

    // Cancels it (when asked) and silences it (when asked), unless it has ended.
    void stop(bool cancel, bool silence) {
        // Stays 0 when no cancel is asked or the send has not returned yet. Zero means there is
        // nothing to cancel now.
        net::HttpClient::RequestId cancelId = 0;
        {
            std::lock_guard lock(mutex_);
            // An ended request ignores stop, so its id is never cancelled after completion.
            if (done_) return;
            // Silencing is sticky: a later stop(cancel, false) does not let the request report
            // again.
            silenced_ = silenced_ || silence;
            if (cancel && id_ == 0) cancelWanted_ = true;
            if (cancel) cancelId = id_;
        }
        if (cancelId != 0) net::HttpClient::shared().cancel(cancelId);
    }

    // Marks it ended and runs `report` unless it was silenced.
    void end(const std::function<void()>& report) {
        std::lock_guard lock(mutex_);
        done_ = true;
        if (!silenced_) report();
    }

    bool done() const {
        std::lock_guard lock(mutex_);
        return done_;
    }

  private:
    // Recursive: a handler may start the next request of its operator, which stops this one.
    mutable std::recursive_mutex mutex_;
    // 0 is read as "the send has not returned yet", both here and in stop().
    net::HttpClient::RequestId id_ = 0;
    bool cancelWanted_ = false;
    bool silenced_ = false;
    bool done_ = false;
};

namespace {

// Process-wide multiplier read each time makeRequest builds a request. It is atomic so
// setTimeoutScale may run on any thread.
std::atomic<double>& timeoutScale() {
    static std::atomic<double> scale{1.0};
    return scale;
}

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<HttpOperator>& sharedSlot() {
    static std::shared_ptr<HttpOperator> instance;
    return instance;
}

}  // namespace

// ---- singleton and fields ----

void HttpOperator::setTimeoutScale(double scale) {
    // Zero or negative falls back to 1. For example, setTimeoutScale(0.1) turns the 12 s download
    // time-out into 1.2 s.
    timeoutScale().store(scale > 0 ? scale : 1.0);
}

std::shared_ptr<HttpOperator> HttpOperator::shareInstant() {
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    // start() calls shared_from_this, so an operator must be owned by a shared_ptr, as this one
    // is.
    if (!slot) slot = fnd::make<HttpOperator>();
    return slot;
}

void HttpOperator::releaseInstant() {
    std::shared_ptr<HttpOperator> old;
    {
        std::lock_guard lock(sharedMutex());
        // The swap empties the slot, so the next shareInstant creates a fresh operator. The old
        // one dies when `old` leaves scope, if nothing else holds it.
        old.swap(sharedSlot());
    }
    // Destroyed outside the lock: its destructor cancels requests.
}

HttpOperator::HttpOperator() {
    err_msg_.reserve(256);
}

HttpOperator::~HttpOperator() {
    // Both slots are cancelled and silenced, so neither handler is reported once destruction
    // begins.
    for (auto* slot : {&request_, &form_req_})
        if (*slot) (*slot)->stop(true, true);
}

// Each getter returns a copy taken under mutex_, so no caller keeps a reference into guarded
// state.
std::string HttpOperator::errMsg() const {
    std::lock_guard lock(mutex_);
    return err_msg_;
}

void HttpOperator::setErrMsg(const std::string& text) {
    std::lock_guard lock(mutex_);
    err_msg_ = text;
}

// The key is looked up in the main bundle, and the localised text becomes err_msg_.
void HttpOperator::setError(const std::string& key) {
    setErrMsg(fnd::Bundle::main().localizedString(key));
}

std::string HttpOperator::clientId() const {
    std::lock_guard lock(mutex_);
    return clientId_;
}

void HttpOperator::setClientId(const std::string& id) {
    std::lock_guard lock(mutex_);
    clientId_ = id;
}

std::string HttpOperator::login_drosk_id() const {
    std::lock_guard lock(mutex_);
    return login_drosk_id_;
}

std::string HttpOperator::drosk_nick_name() const {
    std::lock_guard lock(mutex_);
    return drosk_nick_name_;
}

std::weak_ptr<HttpDelegate> HttpOperator::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_;
}

void HttpOperator::setDelegate(std::weak_ptr<HttpDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::weak_ptr<HttpProgressReceiver> HttpOperator::progressIndicator() const {
    std::lock_guard lock(mutex_);
    return progressIndicator_;
}

void HttpOperator::setProgressIndicator(std::weak_ptr<HttpProgressReceiver> receiver) {
    std::lock_guard lock(mutex_);
    progressIndicator_ = std::move(receiver);
}

int HttpOperator::tag() const {
    std::lock_guard lock(mutex_);
    return tag_;
}

void HttpOperator::setTag(int tag) {
    std::lock_guard lock(mutex_);
    tag_ = tag;
}

nlohmann::json HttpOperator::ret_dic() const {
    std::lock_guard lock(mutex_);
    return ret_dic_;
}

std::string HttpOperator::user_wap_enterString() const {
    std::lock_guard lock(mutex_);
    return user_wap_enterString_;
}

bool HttpOperator::is_bind_drosk() const {
    std::lock_guard lock(mutex_);
    return is_bind_drosk_;
}

nlohmann::json HttpOperator::gameDic() const {
    std::lock_guard lock(mutex_);
    return gameDic_;
}

bool HttpOperator::isConfirm() const {
    std::lock_guard lock(mutex_);
    return isConfirm_;
}

// The request is taken out of the lock before it is asked: its own lock is held while its handler
// runs, and the handler takes the operator's.
bool HttpOperator::formRequestRunning() const {
    std::shared_ptr<PendingRequest> r;
    {
        std::lock_guard lock(mutex_);
        r = form_req_;
    }
    return r && !r->done();
}

bool HttpOperator::plainRequestRunning() const {
    std::shared_ptr<PendingRequest> r;
    {
        std::lock_guard lock(mutex_);
        r = request_;
    }
    return r && !r->done();
}

void HttpOperator::withDelegate(const std::function<void(HttpDelegate&)>& call) {
    // The delegate is held weakly; if it is gone, the call is skipped without notice.
    if (auto d = delegate().lock()) call(*d);
}

// ---- digest and encoders ----

std::string HttpOperator::md5Hash(const std::optional<std::string>& data) {
    return MerroMD5Util::getMD5WithData(data.value_or(std::string()));
}

std::string HttpOperator::_createUUID() {
    // Each thread has its own engine, seeded once, so no lock is needed.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    unsigned char bytes[16];
    // Two 64-bit draws fill the 16 bytes, low byte first.
    for (int i = 0; i < 16; i += 8) {
        std::uint64_t v = engine();
        for (int b = 0; b < 8; ++b)
            bytes[i + b] = static_cast<unsigned char>(v >> (8 * b));
    }
    // These set the version-4 nibble and the RFC 4122 variant bits. The result is 36 upper-case
    // characters in 8-4-4-4-12 groups.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string hex = fnd::str::upper(fnd::str::hex(bytes, 16));
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string HttpOperator::URLEncodedStringWithCFStringEncoding_with_str(const std::string& encoding,
                                                                        const std::string& text) {
    // Either spelling, in any case, skips iconv and escapes the UTF-8 bytes directly.
    std::string name = encoding.empty() ? "UTF-8" : encoding;
    if (fnd::str::upper(name) == "UTF-8" || fnd::str::upper(name) == "UTF8")
        return fnd::str::percentEscape(text);
    iconv_t cd = iconv_open(name.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Allows 4 output bytes per input byte plus 16; a 10-byte text gets 56. If the target needs
    // more, iconv returns -1 and the result is "".
    std::string out(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    // Any character the target encoding cannot hold also gives -1, and so "".
    std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return {};
    // Drops the unused tail of the buffer.
    out.resize(out.size() - outLeft);
    return fnd::str::percentEscape(out);
}

std::string HttpOperator::URLEncodedString(const std::string& text) {
    return fnd::str::percentEscape(text);
}

std::string HttpOperator::urlEncoded(const nlohmann::json& dictionary) const {
    std::string out;
    // An array, null or scalar gives "".
    if (!dictionary.is_object()) return out;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        if (!out.empty()) out += "&";
        // String values go as their text; others go as their JSON dump. Keys come in the object's
        // iteration order. For example {"b":1,"a":"x y"} gives "a=x%20y&b=1".
        std::string value = it->is_string() ? it->get<std::string>() : it->dump();
        out += URLEncodedString(it.key()) + "=" + URLEncodedString(value);
    }
    return out;
}

// ---- request plumbing ----

std::string HttpOperator::randomJpegName() {
    static thread_local std::mt19937 engine{std::random_device{}()};
    // The number is read as signed 32-bit and widened to 64 bits, so negating -2147483648 cannot
    // overflow. For example, -5 gives "5.jpg".
    std::int64_t n = static_cast<std::int32_t>(engine());
    return std::to_string(n < 0 ? -n : n) + ".jpg";
}

net::MultipartPart HttpOperator::filePart(std::string name, std::string bytes, std::string fileName,
                                          std::string contentType) {
    if (fileName.empty()) fileName = "file";
    return net::MultipartPart::file(std::move(name), std::move(bytes), std::move(fileName),
                                    std::move(contentType));
}

bool HttpOperator::networkOff() {
    return NetworkUnit::sharedInstance()->isNetworkDisable();
}

bool HttpOperator::wifi() {
    return NetworkUnit::sharedInstance()->isWifiEnable();
}

std::string HttpOperator::base(MakerBase b) {
    return MakerServiceSettings::base(b, wifi());
}

net::Request HttpOperator::makeRequest(std::string method, std::string url, double timeout,
                                       bool userAgent) {
    net::Request r;
    r.method = std::move(method);
    r.url = std::move(url);
    // The scale from setTimeoutScale applies to every request built here.
    r.timeoutSeconds = timeout * timeoutScale().load();
    // The transfer itself stops at the cap, so a hostile answer costs no more than that.
    r.maxBodySize = kMaxAnswerBytes;
    if (userAgent) r.userAgent = MakerServiceSettings::userAgent();
    return r;
}

net::Response HttpOperator::runSync(const net::Request& request) {
    return net::HttpClient::shared().send(request);
}

bool HttpOperator::incomplete(const net::Response& response) {
    auto length = response.header("Content-Length");
    // Without Content-Length there is nothing to compare, so the answer counts as complete.
    if (!length) return false;
    // A compressed answer announces the length of what went over the wire.
    auto coding = response.header("Content-Encoding");
    // Only an unencoded answer is compared; "identity" is matched in any case.
    if (coding && fnd::str::lower(*coding) != "identity") return false;
    // For example, a header of "1000" with 900 body bytes counts as incomplete.
    return fnd::str::longLongValue(*length) != static_cast<long long>(response.body.size());
}

std::optional<int> HttpOperator::failureOf(const net::Response& response) {
    // No HTTP answer gives -1 with the time-out or other-error text. A non-200 status is both the
    // code and the text: 404 returns 404 and sets "404".
    if (!response.ok()) {
        setError(transportText(response));
        return kFailed;
    }
    if (response.status != 200) {
        setErrMsg(std::to_string(response.status));
        return response.status;
    }
    return std::nullopt;
}

std::string HttpOperator::transportText(const net::Response& response) {
    return response.error.code == net::TransportErrorCode::TimedOut ? "请求超时" : "其他错误";
}

void HttpOperator::replace(Slot slot, bool cancel, bool silence) {
    std::shared_ptr<PendingRequest> old;
    {
        std::lock_guard lock(mutex_);
        // The slot is emptied under the operator's lock, but the old request is stopped after
        // release. Its own lock may be held by a handler that wants the operator's lock.
        old.swap(slot == Slot::Form ? form_req_ : request_);
    }
    if (old) old->stop(cancel, silence);
}

void HttpOperator::attachProgress(net::Request& request, bool delegateFallback) {
    std::weak_ptr<HttpProgressReceiver> indicator = progressIndicator();
    std::weak_ptr<HttpDelegate> d = delegate();
    // With no live indicator and no fallback, the request gets no progress callback.
    if (indicator.expired() && !delegateFallback) return;
    // The choice is fixed here: an indicator that expires later does not hand progress to the
    // delegate.
    bool useIndicator = !indicator.expired();
    // Only weak pointers are captured, so the request keeps neither receiver alive.
    request.onProgress = [indicator, d, useIndicator](const net::Progress& p) {
        float f = static_cast<float>(p.uploadFraction());
        if (useIndicator) {
            if (auto r = indicator.lock()) r->setProgress(f);
        } else if (auto del = d.lock()) {
            del->setProgress(f);
        }
    };
}

void HttpOperator::start(Slot slot, net::Request request, int tag, nlohmann::json userInfo,
                         Handler finish, Handler fail) {
    // The request is stored before it is sent, so a replace() during the send finds it. Its
    // cancelWanted_ path then covers the missing id.
    auto pending = std::make_shared<PendingRequest>();
    {
        std::lock_guard lock(mutex_);
        (slot == Slot::Form ? form_req_ : request_) = pending;
    }
    // Weak, so a request in flight does not keep the operator alive. If the operator is gone, the
    // request ends without running a handler.
    std::weak_ptr<HttpOperator> weak = std::static_pointer_cast<HttpOperator>(shared_from_this());
    pending->started(net::HttpClient::shared().sendAsync(
        std::move(request),
        [weak, pending, tag, userInfo = std::move(userInfo), finish = std::move(finish),
         fail = std::move(fail)](const net::Response& response) {
            auto self = weak.lock();
            pending->end([&] {
                if (!self) return;
                HttpOperatorRequest finished{tag, userInfo, response};
                // Only the transport decides the handler: a non-200 status still goes to `finish`,
                // which must check it.
                const Handler& h = response.ok() ? finish : fail;
                if (h) h(*self, finished);
            });
        }));
}

// Uses the same transport and status rules as failureOf. A 200 answer is parsed into *doc, and its
// result node decides between kSuccess and kRefused.
int HttpOperator::readEnvelope(const net::Response& response, ServiceXmlDocument* doc) {
    if (!response.ok()) {
        setError(transportText(response));
        return kFailed;
    }
    if (response.status != 200) {
        setErrMsg(std::to_string(response.status));
        return response.status;
    }
    *doc = ServiceXmlDocument::parse(response.body);
    // Compared as an optional, so a missing result node is not success.
    if (doc->text("//xml/result") == std::optional<std::string>("0000")) return kSuccess;
    auto message = doc->text("//xml/message");
    // Without a message node, the text falls back to the localised key as written.
    if (message)
        setErrMsg(*message);
    else
        setError("unkonw error");
    return kRefused;
}

// ---- downloads ----

std::string HttpOperator::notCheckNetStateDownLoad(const std::string& url) {
    // Sets the no-network text. Unlike downLoad, this one also refuses an incomplete 200 answer.
    if (networkOff()) {
        setError("没有网络");
        return {};
    }
    net::Response r = runSync(makeRequest("GET", url, 12, false));
    // An incomplete 200 answer gives empty data and leaves errMsg as it was.
    if (r.ok() && r.status == 200) return incomplete(r) ? std::string() : r.body;
    setError(r.ok() ? "其他错误" : transportText(r));
    return {};
}

std::string HttpOperator::downLoad(const std::string& url) {
    // No network gives empty data without touching errMsg, and the body length is not checked.
    if (networkOff()) return {};
    net::Response r = runSync(makeRequest("GET", url, 12, false));
    if (r.ok() && r.status == 200) return r.body;
    setError(r.ok() ? "其他错误" : transportText(r));
    return {};
}

}  // namespace zorvan
