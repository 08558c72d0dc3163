#pragma once

#include <memory>
#include <optional>
#include <string>

#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"

namespace zorvan {

// The in-application web screen for a base address, with a title bar when asked. The web view
// itself comes with the web subsystem; so far the screen keeps the address it was told to load.
class my_web_view_controller : public placeholder_screen {
  public:
    void initWithNibName_bundle_with_url_withTitle(const std::string& baseUrl, bool showsTitle);
    void web_view_load_url(const std::string& url) { loadedUrl_ = url; }
    // The screen's timer stop.
    void close_timer() { timerClosed_ = true; }

    const nav_request_ref& delegate() const { return delegate_; }
    void setDelegate(nav_request_ref value) { delegate_ = std::move(value); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref value) { chet_delegate_ = std::move(value); }
    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const nav_request_ref& login_delegate() const { return login_delegate_; }
    void setLogin_delegate(nav_request_ref value) { login_delegate_ = std::move(value); }
    const std::string& baseUrl() const { return baseUrl_; }
    void setBaseUrl(std::string value) { baseUrl_ = std::move(value); }
    bool showsTitle() const { return showsTitle_; }
    void setShowsTitle(bool value) { showsTitle_ = value; }
    const std::string& loadedUrl() const { return loadedUrl_; }
    void setLoadedUrl(std::string value) { loadedUrl_ = std::move(value); }
    bool timerClosed() const { return timerClosed_; }
    void setTimerClosed(bool value) { timerClosed_ = value; }

  private:
    nav_request_ref delegate_;
    nav_request_ref chet_delegate_;
    nav_request_ref web_delegate_;
    nav_request_ref login_delegate_;
    std::string baseUrl_;
    bool showsTitle_{};
    std::string loadedUrl_;
    bool timerClosed_{};
};

}  // namespace zorvan
