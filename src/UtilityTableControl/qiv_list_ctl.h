/*
 * Root screen of the list section. It reports section index List, and gives section_root_screen
 * web_call_delegate as its section delegate and login_delegate as its sign-in delegate. Besides
 * three delegate references it keeps a user id and an optional keyword. init_with_id_keyword sets
 * both together, and their setters set them one at a time.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/section_root_screen.h"
#include "general/nav_request_delegate.h"

namespace zorvan {

// The event-list screen, first screen of the list section, filtered by an optional key word.
class qiv_list_ctl : public section_root_screen {
  public:
    void init_with_id_keyword(const std::string& userId, const std::optional<std::string>& keyword);
    int sectionIndex() const override { return qiv_bottom_bar::List; }

  protected:
    // Each call reads the field afresh, so a delegate set after construction is what the base
    // gets.
    nav_request_ref sectionDelegate() const override { return web_call_delegate_; }
    nav_request_ref signInDelegate() const override { return login_delegate_; }

  public:
    const nav_request_ref& web_call_delegate() const { return web_call_delegate_; }
    void setWeb_call_delegate(nav_request_ref value) { web_call_delegate_ = std::move(value); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref value) { chet_delegate_ = std::move(value); }
    const nav_request_ref& login_delegate() const { return login_delegate_; }
    void setLogin_delegate(nav_request_ref value) { login_delegate_ = std::move(value); }
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }
    const std::optional<std::string>& keyword() const { return keyword_; }
    // Changes only the keyword and leaves the user id as it was.
    void setKeyword(std::optional<std::string> value) { keyword_ = std::move(value); }

  private:
    nav_request_ref web_call_delegate_;
    nav_request_ref chet_delegate_;
    nav_request_ref login_delegate_;
    std::string userId_;
    std::optional<std::string> keyword_;
};

}  // namespace zorvan
