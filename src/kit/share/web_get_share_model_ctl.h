#pragma once

#include <memory>
#include <string>

#include "kit/nav_request_delegate.h"
#include "kit/share/share_view_delegate.h"
#include "kit/web_obj_temp.h"

namespace zorvan {

class SendMessageObjectBase;

// Shares a card: the share panel over the root screen with "content", "title", "url", "pic"
// and the QR address ("qrcodeurl", else "url"). A sent share is reported to the service and
// the page function named by "jscbfunc" hears of it; the report tile opens the complaint
// screen over the root screen for a signed-in user ("userid" the reported user), else
// "请先登录!". The card screen runs it too, as its own delegate and root screen.
class web_get_share_model_ctl : public web_get_obj_view_ctl_temp,
                                public share_view_delegate,
                                public nav_request_delegate {
  public:
    static constexpr int kShareClickEvent = 1220054;
    static constexpr const char* kDefaultSourceId = "1220025";

    void execute() override;
    void over_share_code(const std::string& channelCode, const std::string& code) override;
    void switch_complain() override;
    // The complaint screen is done.
    void close_view() override;

    const std::shared_ptr<ui::ViewController>& complaint() const { return comp_; }

    // The payload the share panels take from a page's parameters (`picKey` names the picture).
    static std::shared_ptr<SendMessageObjectBase> payload(const nlohmann::json& info,
                                                          const std::string& picKey,
                                                          const std::string& qrUrl);
    // "_AppCallJSFunc(name,{...})" when the name is a plain script name, else "".
    static std::string page_call(const std::string& function, const nlohmann::json& values);

  private:
    std::shared_ptr<ui::ViewController> comp_;
};

}  // namespace zorvan
