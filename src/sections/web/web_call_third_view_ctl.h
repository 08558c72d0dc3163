#pragma once

#include <memory>

#include "kit/share/ShareClassDelegate.h"
#include "kit/web_obj_temp.h"

namespace zorvan {

class ShareClassBase;

// "drosk.kitrel.function.bind_account": signs in at QQ space ("platform" "qzone") or Weibo
// ("sina") and answers the channel's credential ({"code": "0000", "message": "", "uid", "token",
// "tokensecret"}) or {"code": "1000", "message": "error"}. Any other platform does nothing.
class web_call_third_view_ctl : public web_get_obj_view_ctl_temp, public ShareClassDelegate {
  public:
    void execute() override;
    void shareLoginSucceed(ShareClassBase& channel) override;
    void shareLoginFail(ShareClassBase& channel) override;
    const std::shared_ptr<ShareClassBase>& channel() const { return base_; }

  private:
    std::shared_ptr<ShareClassBase> base_;
};

}  // namespace zorvan
