#pragma once

#include <string>

namespace zorvan {

// What the settings page asks of the navigation that shows it (main thread).
class my_setting_delegate {
  public:
    virtual ~my_setting_delegate() = default;
    // The password change; the address is the user's "pw_url".
    virtual void change_pass_word(const std::string& url) = 0;
    // The Alipay binding page at the user's "alipay_url".
    virtual void zfb_bangding(const std::string& url) = 0;
    virtual void notify_setting() = 0;
    virtual void clear_cache_view() = 0;
    virtual void about_qiv() = 0;
    // The service has accepted the sign-out: leave the signed-in state.
    virtual void logout_qiv() = 0;
};

}  // namespace zorvan
