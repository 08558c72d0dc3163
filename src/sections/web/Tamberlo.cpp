#include "sections/web/Tamberlo.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "fnd/url.h"
#include "ui/web/web_address.h"

namespace zorvan {

namespace {

std::atomic<bool> loggingEnabled{false};

// Runs the handler of one message or the reply it carries. These read what the page sent, and
// one that throws on it (a value of another type than it reads) fails that message alone: the
// rest of the batch still runs. A JSON error is logged by its id, as its text may quote the
// page's data.
template <class Work>
void runForMessage(const std::string& what, Work&& work) {
    try {
        work();
    } catch (const nlohmann::json::exception& e) {
        fnd::log::warn("page bridge: %@ failed on the page's data (JSON error %d)", what, e.id);
    } catch (const std::exception& e) {
        fnd::log::warn("page bridge: %@ failed: %@", what, e.what());
    }
}

}  // namespace

std::shared_ptr<Tamberlo> Tamberlo::bridgeForWebView_webViewDelegate_handler(
    const std::shared_ptr<ui::WebView>& webView, std::weak_ptr<ui::WebViewDelegate> next,
    Handler handler) {
    auto bridge = fnd::make<Tamberlo>();
    bridge->webView_ = webView;
    bridge->webViewDelegate_ = std::move(next);
    bridge->messageHandler_ = std::move(handler);
    if (webView) webView->setDelegate(bridge);
    bridge->reset();
    return bridge;
}

std::shared_ptr<Tamberlo> Tamberlo::bridgeForWebView_handler(
    const std::shared_ptr<ui::WebView>& webView, Handler handler) {
    return bridgeForWebView_webViewDelegate_handler(webView, {}, std::move(handler));
}

void Tamberlo::reset() {
    startupMessageQueue_.emplace();
    responseCallbacks_.clear();
    response_call_back_.clear();
    uniqueId_ = 0;
}

void Tamberlo::registerHandler_handler(const std::string& name, Handler handler) {
    messageHandlers_[name] = std::move(handler);
}

void Tamberlo::close_web() {
    messageHandlers_.clear();
}

void Tamberlo::enableLogging() {
    // Messages carry tokens and personal data: the flag is kept, nothing is written.
    loggingEnabled = true;
}

void Tamberlo::call_back_with_data_with_id(const nlohmann::json& data, const std::string& name) {
    if (!fnd::RunLoop::main().isCurrent()) {
        auto keep = self<Tamberlo>();
        fnd::dispatch::main()->sync([&] { keep->call_back_with_data_with_id(data, name); });
        return;
    }
    auto found = response_call_back_.find(name);
    if (found == response_call_back_.end()) return;
    queueMessage({{"responseId", found->second}, {"responseData", data}});
}

void Tamberlo::send(const nlohmann::json& data) {
    sendData(data, nullptr, std::nullopt);
}

void Tamberlo::send_responseCallback(const nlohmann::json& data, ReplyCallback callback) {
    sendData(data, std::move(callback), std::nullopt);
}

void Tamberlo::callHandler(const std::string& name) {
    sendData(std::nullopt, nullptr, name);
}

void Tamberlo::callHandler_data(const std::string& name, const nlohmann::json& data) {
    sendData(data, nullptr, name);
}

void Tamberlo::callHandler_data_responseCallback(const std::string& name,
                                                 const nlohmann::json& data,
                                                 ReplyCallback callback) {
    sendData(data, std::move(callback), name);
}

void Tamberlo::sendData(const std::optional<nlohmann::json>& data, ReplyCallback callback,
                        const std::optional<std::string>& handlerName) {
    if (!fnd::RunLoop::main().isCurrent()) {
        auto keep = self<Tamberlo>();
        fnd::dispatch::main()->sync(
            [&] { keep->sendData(data, std::move(callback), handlerName); });
        return;
    }
    nlohmann::json message = nlohmann::json::object();
    if (data && !data->is_null()) message["data"] = *data;
    if (callback) {
        char id[32];
        std::snprintf(id, sizeof id, "ovik_cb_%ld", ++uniqueId_);
        responseCallbacks_[id] = std::move(callback);
        message["callbackId"] = id;
    }
    if (handlerName) message["handlerName"] = *handlerName;
    queueMessage(std::move(message));
}

bool Tamberlo::isMine(ui::WebView& view) const {
    auto mine = webView_.lock();
    return mine && mine.get() == &view;
}

bool Tamberlo::documentMayTalk() const {
    auto view = webView_.lock();
    if (!view) return false;
    if (!origins_) return true;
    std::string origin = ui::web_address::origin(view->request().url);
    return !origin.empty() &&
           std::find(origins_->begin(), origins_->end(), origin) != origins_->end();
}

void Tamberlo::queueMessage(nlohmann::json message) {
    if (startupMessageQueue_) {
        startupMessageQueue_->push_back(std::move(message));
        return;
    }
    dispatchMessage(message);
}

// The message goes to the page as its JSON text. Nothing waits for the script: the page gets
// its messages in order all the same, and what it queued meanwhile comes back with the answer.
void Tamberlo::dispatchMessage(const nlohmann::json& message) {
    if (!documentMayTalk()) return;
    postAndFetch(fnd::json::dump(message));
}

void Tamberlo::fetchQueue() {
    if (documentMayTalk()) postAndFetch(std::nullopt);
}

namespace {

const char* kFetch = "function () { return DroskTamberlo._fetchQueue(); }";

// Hands the page one message, then fetches its queue. The function's text is the same for
// every message (the page compiles it once); the message is its argument.
std::string handOver() {
    static const std::string signal = std::string(Tamberlo::kScheme) + "://" + Tamberlo::kQueueHost;
    return "function (message) { var p = HTMLIFrameElement.prototype,"
           " d = Object.getOwnPropertyDescriptor(p, 'src'),"
           " held = d && d.configurable && d.set;"
           " if (held) Object.defineProperty(p, 'src', {configurable: true,"
           " enumerable: d.enumerable, get: d.get, set: function (v) {"
           " if (String(v).indexOf('" +
           signal +
           "') !== 0) d.set.call(this, v); }});"
           " try { DroskTamberlo._handleMessageFromOvik(message); }"
           " finally { if (held) Object.defineProperty(p, 'src', d);"
           " return DroskTamberlo._fetchQueue(); } }";
}

}  // namespace

// The queue is fetched last, also when the page's handling of the message throws, so nothing
// the page queued before the fetch waits for a signal that was left to it. What the page queues
// while the message is handled comes back with that fetch, so its signal frame is not loaded
// meanwhile: the engine keeps a record of every frame load for as long as the page lives, and
// each one it keeps slows every later turn of the main loop.
void Tamberlo::postAndFetch(const std::optional<std::string>& message) {
    auto view = webView_.lock();
    if (!view) return;
    static const std::string handOverText = handOver(), fetchText = kFetch;
    const std::string& function = message ? handOverText : fetchText;
    // Only a fetch sent while no load is under way surely runs in the document that signals.
    bool counted = numRequestsLoading_ == 0;
    if (counted) ++fetchesUnderWay_;
    auto answered = fnd::bindWeak(self<Tamberlo>(), &Tamberlo::fetched, document_, counted);
    if (origins_) {
        view->postCallIn(*origins_, function, message.value_or(""), std::move(answered));
        return;
    }
    // The message travels as a script string literal of its JSON text, so no value of it can
    // end the literal or the statement.
    view->post("(" + function + ")(" + fnd::json::dump(nlohmann::json(message.value_or(""))) + ");",
               std::move(answered));
}

// What a page queued is run also when its answer comes after a load began or ended: the page
// sent it (receiveQueue still asks whether the document shown may talk).
void Tamberlo::fetched(std::uint64_t document, bool counted, const ui::ScriptResult& result) {
    auto keep = self<Tamberlo>();
    if (document == document_) {
        if (counted && fetchesUnderWay_ > 0) --fetchesUnderWay_;
        // A signal left to a fetch that failed is answered by a fetch of its own.
        if (std::exchange(signalLeft_, false) && !result.ok()) fetchQueue();
    }
    if (result.ok()) receiveQueue(result.text);
}

// Fetches under way may run in a document that is going: a signal left to them is answered.
void Tamberlo::documentChanges() {
    ++document_;
    fetchesUnderWay_ = 0;
    if (std::exchange(signalLeft_, false)) fetchQueue();
}

void Tamberlo::receiveQueue(const std::string& fetched) {
    if (!documentMayTalk()) return;
    auto keep = self<Tamberlo>();
    auto messages = fnd::json::parseBounded(fetched, kMaxQueueBytes, kMaxDepth);
    if (!messages || !messages->is_array()) return;
    for (const auto& message : *messages) {
        if (!message.is_object()) continue;
        if (auto responseId = message.find("responseId"); responseId != message.end()) {
            if (!responseId->is_string()) continue;
            const std::string id = responseId->get<std::string>();
            auto awaited = responseCallbacks_.find(id);
            if (awaited == responseCallbacks_.end()) continue;
            ReplyCallback callback = std::move(awaited->second);
            responseCallbacks_.erase(awaited);
            auto data = message.find("responseData");
            runForMessage("the reply to " + id,
                          [&] { callback(data == message.end() ? nlohmann::json() : *data); });
            continue;
        }
        std::optional<std::string> callbackId;
        if (auto id = message.find("callbackId"); id != message.end() && id->is_string())
            callbackId = id->get<std::string>();
        std::weak_ptr<Tamberlo> weak = keep;
        ReplyCallback reply = [weak, callbackId](const nlohmann::json& value) {
            auto bridge = weak.lock();
            if (!bridge || !callbackId) return;
            bridge->queueMessage({{"responseId", *callbackId}, {"responseData", value}});
        };
        Handler handler;
        std::optional<std::string> name;
        if (auto handlerName = message.find("handlerName"); handlerName != message.end()) {
            name = handlerName->is_string() ? handlerName->get<std::string>() : std::string();
            auto registered = messageHandlers_.find(*name);
            if (registered == messageHandlers_.end()) {
                // An unknown command ends the batch; the page asks again when it signals anew.
                reply(nlohmann::json::object());
                return;
            }
            handler = registered->second;
        } else {
            handler = messageHandler_;
        }
        if (name && callbackId) response_call_back_[*name] = *callbackId;
        auto data = message.find("data");
        if (!handler) continue;
        runForMessage(name ? "command " + *name : std::string("the message handler"),
                      [&] { handler(data == message.end() ? nlohmann::json() : *data, reply); });
    }
}

std::optional<bool> Tamberlo::webView_shouldStartLoadWithRequest_navigationType(
    ui::WebView& view, const net::Request& request, ui::NavigationType type) {
    if (!isMine(view)) return true;
    auto keep = self<Tamberlo>();
    auto url = fnd::URL::parse(request.url);
    if (url && url->scheme() == kScheme) {
        // The host is compared as the page wrote it; the parser lower-cases it.
        std::string rest = request.url.substr(std::string(kScheme).size() + 1);
        if (fnd::str::hasPrefix(rest, "//")) rest = rest.substr(2);
        if (rest.compare(0, std::string(kQueueHost).size(), kQueueHost) == 0) {
            // The signal is refused at once; its queue comes with a fetch under way or its own.
            if (fetchesUnderWay_ > 0 && numRequestsLoading_ == 0)
                signalLeft_ = true;
            else
                fetchQueue();
        }
        return false;
    }
    if (auto next = webViewDelegate_.lock()) {
        auto answer = next->webView_shouldStartLoadWithRequest_navigationType(view, request, type);
        return answer.value_or(true);
    }
    return true;
}

void Tamberlo::webViewDidStartLoad(ui::WebView& view) {
    if (!isMine(view)) return;
    auto keep = self<Tamberlo>();
    ++numRequestsLoading_;
    documentChanges();
    fnd::withDelegate(webViewDelegate_, [&](auto& next) { next.webViewDidStartLoad(view); });
}

void Tamberlo::webViewDidFinishLoad(ui::WebView& view) {
    if (!isMine(view)) return;
    auto keep = self<Tamberlo>();
    if (numRequestsLoading_ > 0) --numRequestsLoading_;
    documentChanges();
    if (startupMessageQueue_) {
        auto queued = std::move(*startupMessageQueue_);
        startupMessageQueue_.reset();
        for (const auto& message : queued)
            dispatchMessage(message);
    }
    fnd::withDelegate(webViewDelegate_, [&](auto& next) { next.webViewDidFinishLoad(view); });
}

void Tamberlo::webView_didFailLoadWithError(ui::WebView& view, const ui::WebError& error) {
    if (!isMine(view)) return;
    auto keep = self<Tamberlo>();
    if (numRequestsLoading_ > 0) --numRequestsLoading_;
    documentChanges();
    fnd::withDelegate(webViewDelegate_,
                      [&](auto& next) { next.webView_didFailLoadWithError(view, error); });
}

}  // namespace zorvan
