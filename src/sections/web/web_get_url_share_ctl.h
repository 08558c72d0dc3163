#pragma once

#include <string>

#include "kit/share/share_view_delegate.h"
#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.shareurl": the share panel over the root screen for the page's
// "content", "title", "url", "pic" and "qrcodeurl"; each share's outcome is answered as
// {"message": channel code, "code": "0000" or "1000"}. The report tile asks for the complaint
// screen of "userid" when a user is signed in.
class web_get_url_share_ctl : public web_get_obj_view_ctl_temp, public share_view_delegate {
  public:
    static constexpr int kShareClickEvent = 1220054;

    void execute() override;
    void over_share_code(const std::string& channelCode, const std::string& code) override;
    void switch_complain() override;
};

}  // namespace zorvan
