#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/object.h"
#include "ui/web/web_view.h"

namespace zorvan {

// The page script bridge of one web view. The page queues messages in its `DroskTamberlo`
// object and signals by loading "tmbrscheme://__TMBR_QUEUE_MESSAGE__" in a frame; the bridge then
// fetches the queue and runs the handler registered under each message's "handlerName". A
// handler does not answer through its callback: the application answers later by command name
// (call_back_with_data_with_id), and the reply goes to the newest callbackId the page used with
// that name.
//
// The bridge is the web view's delegate and hands every call on to the next delegate. Only a
// document of the bridge's origins has its queue fetched or receives messages: a reply whose
// page has moved elsewhere is dropped. Delegate calls, fetches and handlers run on the main
// thread; replies may be queued from any thread and are handed to the main thread, the caller
// waiting until the script has run.
//
// Every script that hands the page a message fetches its queue at its end, so what the page
// queues in answer comes back with it, without waiting for its signal. A signal that reaches
// the bridge while such a fetch is under way in the same document is answered by that fetch:
// the page's signal was sent before the fetch's answer, so the fetch ran after the page queued.
class Tamberlo : public fnd::Object, public ui::WebViewDelegate {
  public:
    using ReplyCallback = std::function<void(const nlohmann::json&)>;
    using Handler = std::function<void(const nlohmann::json& data, ReplyCallback reply)>;

    static constexpr const char* kScheme = "tmbrscheme";
    static constexpr const char* kQueueHost = "__TMBR_QUEUE_MESSAGE__";
    // A fetched queue longer or nested deeper than this is refused whole.
    static constexpr std::size_t kMaxQueueBytes = 8u << 20;
    static constexpr int kMaxDepth = 64;

    static std::shared_ptr<Tamberlo> bridgeForWebView_webViewDelegate_handler(
        const std::shared_ptr<ui::WebView>& webView, std::weak_ptr<ui::WebViewDelegate> next,
        Handler handler);
    static std::shared_ptr<Tamberlo> bridgeForWebView_handler(
        const std::shared_ptr<ui::WebView>& webView, Handler handler);

    // Starts over: a new startup queue, no awaited replies, no recorded callback ids.
    void reset();
    void registerHandler_handler(const std::string& name, Handler handler);
    // Replies to the newest callbackId the page used with the command; nothing when it never
    // used one.
    void call_back_with_data_with_id(const nlohmann::json& data, const std::string& name);
    void send(const nlohmann::json& data);
    void send_responseCallback(const nlohmann::json& data, ReplyCallback callback);
    void callHandler(const std::string& name);
    void callHandler_data(const std::string& name, const nlohmann::json& data);
    void callHandler_data_responseCallback(const std::string& name, const nlohmann::json& data,
                                           ReplyCallback callback);
    void close_web();
    static void enableLogging();

    // The origins ("https://host:port") whose documents may talk to the bridge; all when
    // unset. The document the web view has committed to is asked first, and every script that
    // fetches the page's queue or hands it a message checks the origin again inside the page
    // when it runs, so a document that took the page's place meanwhile neither reads nor sends.
    void setDocumentOrigins(std::vector<std::string> origins) { origins_ = std::move(origins); }
    std::size_t loadsUnderWay() const { return numRequestsLoading_; }
    // The page's message queue as its fetch returned it (JSON text): each message is a reply
    // to an awaited callback or is run by its handler. Main thread.
    void receiveQueue(const std::string& fetched);

    std::optional<bool> webView_shouldStartLoadWithRequest_navigationType(
        ui::WebView& view, const net::Request& request, ui::NavigationType type) override;
    void webViewDidStartLoad(ui::WebView& view) override;
    void webViewDidFinishLoad(ui::WebView& view) override;
    void webView_didFailLoadWithError(ui::WebView& view, const ui::WebError& error) override;

  private:
    bool isMine(ui::WebView& view) const;
    bool documentMayTalk() const;
    void fetchQueue();
    // Hands the page the message (JSON text), when there is one, and fetches its queue.
    void postAndFetch(const std::optional<std::string>& message);
    void fetched(std::uint64_t document, bool counted, const ui::ScriptResult& result);
    void documentChanges();
    void queueMessage(nlohmann::json message);
    void dispatchMessage(const nlohmann::json& message);
    void sendData(const std::optional<nlohmann::json>& data, ReplyCallback callback,
                  const std::optional<std::string>& handlerName);

    std::weak_ptr<ui::WebView> webView_;
    std::weak_ptr<ui::WebViewDelegate> webViewDelegate_;
    std::optional<std::vector<nlohmann::json>> startupMessageQueue_;
    std::map<std::string, ReplyCallback> responseCallbacks_;
    std::map<std::string, std::string> response_call_back_;
    std::map<std::string, Handler> messageHandlers_;
    long uniqueId_ = 0;
    Handler messageHandler_;
    std::size_t numRequestsLoading_ = 0;
    // Loads started or ended so far: fetches of an earlier document count for nothing.
    std::uint64_t document_ = 0;
    // Fetches sent to the current document while no load was under way, not yet answered.
    int fetchesUnderWay_ = 0;
    // A signal was left to a fetch under way.
    bool signalLeft_ = false;
    std::optional<std::vector<std::string>> origins_;
};

}  // namespace zorvan
