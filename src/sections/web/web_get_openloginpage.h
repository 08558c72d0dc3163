#pragma once

#include "base/notification_names.h"
#include "kit/web_obj_temp.h"

namespace fnd {
struct Notification;
}

namespace zorvan {

// "drosk.kitrel.function.openloginpage": opens the sign-in screen; every sign-in while the
// command lives answers {"code": "0000", "userid", "token" (the push device token)}. Closing
// the sign-in screen answers nothing.
class web_get_openloginpage : public web_get_obj_view_ctl_temp {
  public:
    static constexpr const char* kLoginSuccess = notification_names::kLoginSuccessNotify;

    ~web_get_openloginpage() override;
    void execute() override;
    void over_success(const fnd::Notification& notification);
    void over_login();
};

}  // namespace zorvan
