#pragma once

#include <optional>

#include "net/request.h"
#include "ui/web/web_error.h"

namespace ui {

class WebView;

// What started a navigation; numbered as on the phone platform.
enum class NavigationType : int {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5,
};

const char* toString(NavigationType type);

// Told about a web view's navigations and loads, on the main thread. Every load that started
// ends with exactly one finish or failure; a load replaced by another, or stopped, fails with
// WebErrorCode::Cancelled.
class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    // Asked before every navigation: of the page (a load, a link, `location`, a form, history)
    // and of a frame (an iframe's `src`). false refuses it and the page stays; no answer allows
    // it. Addresses of schemes the web view does not load reach only this call.
    virtual std::optional<bool> webView_shouldStartLoadWithRequest_navigationType(
        WebView&, const net::Request&, NavigationType) {
        return std::nullopt;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webView_didFailLoadWithError(WebView&, const WebError&) {}
};

}  // namespace ui
