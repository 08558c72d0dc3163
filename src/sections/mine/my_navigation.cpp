/*
 * Carries out the settings page's requests for the Mine section's navigation. Most requests push a
 * page whose back delegate is requests(), or hand off to the base. show_setting_view makes this
 * navigation the settings page's delegate, which is how the other calls here arrive. logout_qiv
 * signs out at the service client, updates the root screen if there is one, then switches
 * sections.
 */
#include "sections/mine/my_navigation.h"

#include "fnd/json.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "kit/root_screen_delegate.h"
#include "kit/section_screens.h"
#include "sections/mine/settings/my_about_view_ctl.h"
#include "sections/mine/settings/my_set_view_control.h"
#include "sections/mine/settings/my_setting_view_controller.h"
#include "sections/mine/settings/notify_set_view_ctl.h"
#include "service/net_work_fun.h"

namespace zorvan {

void my_navigation::show_setting_view(const nlohmann::json& info) {
    auto page = fnd::make<my_setting_view_controller>();
    page->initWithNibName_bundle_info_dic(info);
    // The cast succeeds because my_navigation derives from my_setting_delegate.
    page->setSet_delegate(std::dynamic_pointer_cast<my_setting_delegate>(shared_from_this()));
    page->setBack_delegate(requests());
    // The settings page is sized to fill this navigation's bounds.
    page->view()->setFrame({{0, 0}, view()->bounds().size});
    push(page);
}

void my_navigation::show_mine_web_view() {
    popToRootViewControllerAnimated(true);
}

void my_navigation::change_pass_word(const std::string& /*url*/) {
    // The phone number the sign-in archived; without one the password screen starts empty.
    std::optional<std::string> phone;
    // When the archive is missing or not an object, or the number is neither text nor a number,
    // phone stays unset.
    auto archive = fnd::plist::unarchive(fnd::Sandbox::documentsPath(net_work_fun::kArchiveName));
    if (archive && archive->is_object()) {
        const auto& value = fnd::json::member(*archive, net_work_fun::kPhoneNumberKey);
        if (value.is_string() || value.is_number()) phone = fnd::json::textValue(value);
    }
    pushMade([&](section_screens& s) { return s.sign_in(requests(), 1, phone); });
}

void my_navigation::zfb_bangding(const std::string& url) {
    open_web_from_set_with_url(url);
}

void my_navigation::notify_setting() {
    auto page = fnd::make<notify_set_view_ctl>();
    page->setBack_delegate(requests());
    push(page);
}

void my_navigation::clear_cache_view() {
    auto page = fnd::make<my_set_view_control>();
    page->init();
    page->setBack_delegate(requests());
    push(page);
}

void my_navigation::about_qiv() {
    auto page = fnd::make<my_about_view_ctl>();
    page->setBack_delegate(requests());
    push(page);
}

void my_navigation::logout_qiv() {
    // The service client is signed out first. When no root screen exists, only the section switch
    // follows.
    net_work_fun::net_fun_instance()->logout();
    if (auto root = root_screen_delegate::root()) {
        root->set_web_num();
        root->logout_web_view_success();
    }
    show_qiv_web_view();
}

}  // namespace zorvan
