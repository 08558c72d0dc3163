/*
 * Root screen of the home section. It reports section index Home to the shared section_root_screen
 * code. It hands that code web_call_delegate as its section delegate and login_delegate as its
 * sign-in delegate. Five delegate references have accessor pairs; the chet, city and search
 * delegates are only stored here.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/section_root_screen.h"
#include "general/nav_request_delegate.h"

namespace zorvan {

// The home section's first screen (placeholder until the home section is built).
class qiv_hot_ctl : public section_root_screen {
  public:
    void init();
    int sectionIndex() const override { return qiv_bottom_bar::Home; }

  protected:
    // Each call reads the field afresh, so a delegate set after construction is the one the base
    // receives.
    nav_request_ref sectionDelegate() const override { return web_call_delegate_; }
    nav_request_ref signInDelegate() const override { return login_delegate_; }

  public:
    const nav_request_ref& web_call_delegate() const { return web_call_delegate_; }
    void setWeb_call_delegate(nav_request_ref value) { web_call_delegate_ = std::move(value); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref value) { chet_delegate_ = std::move(value); }
    const nav_request_ref& login_delegate() const { return login_delegate_; }
    void setLogin_delegate(nav_request_ref value) { login_delegate_ = std::move(value); }
    const nav_request_ref& city_delegate() const { return city_delegate_; }
    void setCity_delegate(nav_request_ref value) { city_delegate_ = std::move(value); }
    const nav_request_ref& search_delegate() const { return search_delegate_; }
    void setSearch_delegate(nav_request_ref value) { search_delegate_ = std::move(value); }

  private:
    nav_request_ref web_call_delegate_;
    nav_request_ref chet_delegate_;
    nav_request_ref login_delegate_;
    nav_request_ref city_delegate_;
    nav_request_ref search_delegate_;
};

}  // namespace zorvan
