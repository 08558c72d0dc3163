/*
 * Declares the mine section's root screen, which reports the Mine tab as its section index and
 * gives my_bar_delegate_ to the section root base as its section delegate. init_with_qiv_id only
 * copies the signed-in id into qivId_. A separate web delegate is stored beside them and is never
 * read by the code shown here.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/section_root_screen.h"
#include "general/nav_request_delegate.h"

namespace zorvan {

// The mine section's first screen; needs the signed-in user id.
class my_information : public section_root_screen {
  public:
    void init_with_qiv_id(const std::string& qivId) { qivId_ = qivId; }
    int sectionIndex() const override { return qiv_bottom_bar::Mine; }

  protected:
    // Returns whatever my_bar_delegate_ holds at call time, so a later setMy_bar_delegate changes
    // the answer.
    nav_request_ref sectionDelegate() const override { return my_bar_delegate_; }

  public:
    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const nav_request_ref& my_bar_delegate() const { return my_bar_delegate_; }
    void setMy_bar_delegate(nav_request_ref value) { my_bar_delegate_ = std::move(value); }
    const std::string& qivId() const { return qivId_; }
    void setQivId(std::string value) { qivId_ = std::move(value); }

  private:
    nav_request_ref web_delegate_;
    nav_request_ref my_bar_delegate_;
    std::string qivId_;
};

}  // namespace zorvan
