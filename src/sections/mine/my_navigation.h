#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "kit/base_model_nav_ctl.h"
#include "sections/mine/my_information.h"
#include "sections/mine/settings/my_setting_delegate.h"

namespace zorvan {

// The mine section's navigation, with the Mine page as its root. Besides the base's screens it
// opens the settings page and its pages, and signs the user out locally once the settings page
// has signed out at the service. Main thread.
class my_navigation : public base_model_nav_ctl,
                      public my_setting_delegate,
                      public nav_tran_delegate {
  public:
    // The section switches of both protocols: the base's.
    void show_qiv_web_view() override { base_model_nav_ctl::show_qiv_web_view(); }
    void show_wai_web_view() override { base_model_nav_ctl::show_wai_web_view(); }
    void show_list_view() override { base_model_nav_ctl::show_list_view(); }
    // Pushes the settings page for the own-user info dictionary.
    void show_setting_view(const nlohmann::json& info) override;
    // The Mine section is already on show: back to its page, which is kept as it is.
    void show_mine_web_view() override;

    // The password change of the phone number the sign-in stored; the address is not used.
    void change_pass_word(const std::string& url) override;
    void zfb_bangding(const std::string& url) override;
    void notify_setting() override;
    void clear_cache_view() override;
    void about_qiv() override;
    // Local sign-out: the session, the badge and the tokens, then the home section.
    void logout_qiv() override;
};

}  // namespace zorvan
