/*
 * Carries the account flow from screen to screen. Each change_to_* builds the next screen, gives
 * it requests() and this navigation as the delegates it reports back to, and pushes it.
 * login_success and kitrel_force_cancel end the flow through login_over_delegate_, the container,
 * which then gives up this navigation. close_view pops while more than one screen is stacked and
 * cancels on the root. Card editors come from section_screens, and those that take the sign-in
 * entry end the flow the same way.
 */
#include "sections/account/login_navigation.h"

#include "fnd/notification_center.h"
#include "kit/section_screens.h"
#include "sections/account/kitrel_login_forget_password.h"
#include "sections/account/kitrel_login_select_identity.h"
#include "sections/account/kitrel_register.h"
#include "sections/account/kitrel_second_register.h"
#include "sections/account/login_end_sequence.h"

namespace zorvan {

void login_navigation::login_success() {
    // The container gives up this navigation in step 2: stay alive until the end.
    auto keep = shared_from_this();
    // The end sequence runs before the container closes and before listeners of
    // kLoginSuccessNotification hear of the sign-in.
    login_end_sequence::onLoginSuc();
    fnd::withDelegate(login_over_delegate_,
                      [](kitrel_login_over_delegate& d) { d.kitrel_login_over(); });
    fnd::NotificationCenter::defaultCenter().post(kLoginSuccessNotification);
}

void login_navigation::change_to_register() {
    auto screen = fnd::make<kitrel_register>();
    screen->setNav_delegate(requests());
    // The register screen uses this navigation both for step two and for opening the terms page.
    screen->setReg_delegate(self<login_navigation>());
    screen->setWeb_delegate(self<login_navigation>());
    push(screen);
}

void login_navigation::change_to_password() {
    auto screen = fnd::make<kitrel_login_forget_password>();
    // init runs before the delegates are set.
    screen->init();
    screen->setNav_delegate(requests());
    screen->setDelegate(self<login_navigation>());
    push(screen);
}

void login_navigation::change_to_second_register_check_code(const std::string& phone,
                                                            const std::string& code) {
    auto screen = fnd::make<kitrel_second_register>();
    // Step two only carries the phone and the code forward; it makes no request.
    screen->init_with_phone_check(phone, code);
    screen->setNav_delegate(requests());
    screen->setSecond_delegate(self<login_navigation>());
    screen->setOver_delegate(self<login_navigation>());
    push(screen);
}

void login_navigation::change_to_identity_password_check_code(const std::string& phone,
                                                              const std::string& password,
                                                              const std::string& code) {
    auto screen = fnd::make<kitrel_login_select_identity>();
    // Step three receives all three values collected over the previous steps.
    screen->init_with_phone_password_check_code(phone, password, code);
    screen->setNav_delegate(requests());
    screen->setEditor_delegate(requests());
    screen->setOver_delegate(self<login_navigation>());
    push(screen);
}

void login_navigation::kitrel_force_cancel() {
    // The container releases this navigation in response, so hold it until the delegate returns.
    auto keep = shared_from_this();
    fnd::withDelegate(login_over_delegate_,
                      [](kitrel_login_over_delegate& d) { d.kitrel_login_cancel(); });
}

void login_navigation::close_view() {
    // Example: sign-in with register on top (2 screens) pops back to sign-in; with sign-in alone,
    // back cancels the container.
    if (viewControllers().size() > 1) {
        popViewControllerAnimated(true);
        return;
    }
    kitrel_force_cancel();
}

void login_navigation::open_editor(bool photographer) {
    auto screens = section_screens::shared();
    // Without a shared section_screens, nothing opens.
    if (!screens) return;
    auto editor = photographer ? screens->photographer_card_editor(requests(), 1)
                               : screens->model_card_editor(requests(), 1);
    // Editors that know the sign-in entry end the flow once the card is submitted.
    if (auto entry = std::dynamic_pointer_cast<sign_in_entry_editor>(editor))
        entry->setLogin_delegate(self<login_navigation>());
    push(editor);
}

void login_navigation::model_card_trans_model() {
    open_editor(false);
}

void login_navigation::model_card_trans_photographer() {
    open_editor(true);
}

void login_navigation::login_to_view_ctl(std::shared_ptr<ui::ViewController> screen) {
    // A null screen is ignored.
    if (screen) push(std::move(screen));
}

}  // namespace zorvan
