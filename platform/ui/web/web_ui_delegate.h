#pragma once

#include <optional>
#include <string>

namespace ui {

class WebView;

enum class ConsoleLevel { Log, Info, Warning, Error };

// The page's dialogs and console, on the main thread while the page's script waits for the
// answer. A web view without one of its own uses the process-wide one
// (WebView::setDefaultUIDelegate).
class WebUIDelegate {
  public:
    virtual ~WebUIDelegate() = default;
    // window.alert; the page continues when this returns.
    virtual void webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame(
        WebView&, const std::string& /*message*/, const std::string& /*frameURL*/) {}
    // window.confirm; no answer is false.
    virtual std::optional<bool> webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame(
        WebView&, const std::string& /*message*/, const std::string& /*frameURL*/) {
        return std::nullopt;
    }
    // console output and uncaught script errors of the page.
    virtual void webView_didReceiveConsoleMessage(WebView&, ConsoleLevel, const std::string&) {}
};

}  // namespace ui
