/*
 * The shared navigation. Initialisation makes it its own navigation delegate and registers the
 * three sign-out observers. Transition methods have the shell's section_screens build a screen
 * with this navigation as its request delegate, then push it. Section switches go through the
 * weakly held switch delegate, and closing pops or, at the root, detaches the view. Sign-out
 * notifications reach the main thread through onMain, and loginCheckOver_ keeps a second re-login
 * alert away until the first is answered.
 */
#include "kit/base_model_nav_ctl.h"

#include "base/notification_names.h"
#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "kit/create_active_factory.h"
#include "kit/section_screens.h"
#include "kit/section_tags.h"
#include "service/net_work_fun.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace zorvan {

base_model_nav_ctl::~base_model_nav_ctl() {
    // Unregisters every observation made for this object, so no notification is delivered to it
    // after destruction.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void base_model_nav_ctl::initWithRootViewController(std::shared_ptr<ui::ViewController> root) {
    ui::NavigationController::initWithRootViewController(std::move(root));
    // shared_from_this needs the object to be already owned by a shared_ptr, as createWithRoot
    // arranges; calling this on an unowned object fails here.
    setDelegate(std::dynamic_pointer_cast<ui::NavigationControllerDelegate>(shared_from_this()));
    // The screens draw their own top bars.
    setNavigationBarHidden(true);
    // Reset so the first forced sign-out after setup can show its alert.
    loginCheckOver_ = false;
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto weak = weakSelf<base_model_nav_ctl>();
    // The handlers are wrapped with bindWeak instead of capturing a strong pointer to this
    // navigation.
    center.addObserver(self(), kLogoutNotification,
                       fnd::bindWeak(weak, &base_model_nav_ctl::logout));
    auto me = self<base_model_nav_ctl>();
    center.addObserver(me, kOtherDeviceNotification,
                       fnd::bindWeak(me, &base_model_nav_ctl::logout_kitrel));
    center.addObserver(me, kTokenRefusedNotification,
                       fnd::bindWeak(me, &base_model_nav_ctl::logout_access_token_over_kitrel));
}

// The same object seen through its nav_request_delegate role; the new screens get this as the
// target of their requests.
std::shared_ptr<nav_request_delegate> base_model_nav_ctl::requests() {
    return std::dynamic_pointer_cast<nav_request_delegate>(shared_from_this());
}

void base_model_nav_ctl::push(std::shared_ptr<ui::ViewController> controller) {
    pushViewController_animated(std::move(controller), true);
}

void base_model_nav_ctl::onMain(std::function<void(base_model_nav_ctl&)> task) {
    // On the main thread the task runs at once, inside the caller's call. From any other thread it
    // is queued, bound to a weak reference of this navigation.
    if (fnd::RunLoop::main().isCurrent()) {
        task(*this);
        return;
    }
    fnd::dispatch::async_main(fnd::bindWeak(weakSelf<base_model_nav_ctl>(), std::move(task)));
}

// --- Section switches -------------------------------------------------------------------------

void base_model_nav_ctl::switchTo(int tag) {
    // The container releases this navigation while it is being called: stay alive meanwhile.
    auto keep = shared_from_this();
    // No info object is passed; the tag alone chooses the section.
    fnd::withDelegate(switch_delegate_,
                      [tag](switch_view_delegate& d) { d.switch_view_by_tag_info(tag, nullptr); });
}

void base_model_nav_ctl::show_qiv_web_view() {
    switchTo(kSectionHome);
}
void base_model_nav_ctl::show_wai_web_view() {
    switchTo(kSectionList);
}
void base_model_nav_ctl::show_list_view() {
    switchTo(kSectionMessages);
}
void base_model_nav_ctl::show_mine_web_view() {
    switchTo(kSectionMine);
}

// --- Screen transitions -----------------------------------------------------------------------
// The shell makes the sections' screens (section_screens); each comes back with this navigation
// as its delegates.

void base_model_nav_ctl::pushMade(
    const std::function<std::shared_ptr<ui::ViewController>(section_screens&)>& make) {
    // With no shell, or when make returns null, nothing is pushed.
    if (auto screens = section_screens::shared()) {
        if (auto screen = make(*screens)) push(std::move(screen));
    }
}

void base_model_nav_ctl::complain_with_send_rec(const std::string& sendId,
                                                const std::string& recId) {
    // The lambdas capture by reference, which works because make runs before pushMade returns.
    pushMade([&](section_screens& s) {
        return s.complain(requests(), ui::Screen::main().bounds(), sendId, recId);
    });
}

void base_model_nav_ctl::chet_list_with_send_id_with_rec_id_with_name(const std::string& sendId,
                                                                      const std::string& recId,
                                                                      const std::string& name) {
    pushMade([&](section_screens& s) { return s.chat(requests(), sendId, recId, name); });
}

void base_model_nav_ctl::model_card_trans_pj(const std::string& userId) {
    pushMade([&](section_screens& s) {
        // Sized to this navigation's view, while the complaint screen takes the whole screen's
        // bounds.
        return s.evaluations(requests(), userId, view()->bounds().size);
    });
}

void base_model_nav_ctl::model_card_trans_fans(const std::shared_ptr<FollowFanListData>& data) {
    pushMade([&](section_screens& s) { return s.fans_and_follows(requests(), data); });
}

void base_model_nav_ctl::model_card_trans_follow(const std::shared_ptr<FollowFanListData>& data) {
    // Follows and fans open the same screen.
    model_card_trans_fans(data);
}

void base_model_nav_ctl::model_card_trans_model_card(const std::shared_ptr<ModelCardData>& data) {
    pushMade([&](section_screens& s) { return s.card(requests(), data); });
}

void base_model_nav_ctl::model_fans_follow_trans_model_card(
    const std::shared_ptr<ModelCardData>& data) {
    model_card_trans_model_card(data);
}

void base_model_nav_ctl::message_select_right_by_obj(const std::shared_ptr<GRUserObject>& user) {
    pushMade([&](section_screens& s) { return s.chat_settings(requests(), user); });
}

void base_model_nav_ctl::check_all_kapian_by_id(const std::string& userId) {
    pushMade([&](section_screens& s) { return s.cards_exchanged(requests(), userId); });
}

void base_model_nav_ctl::model_card_trans_model() {
    pushMade([&](section_screens& s) { return s.model_card_editor(requests(), 0); });
}

void base_model_nav_ctl::model_card_trans_photographer() {
    pushMade([&](section_screens& s) { return s.photographer_card_editor(requests(), 0); });
}

void base_model_nav_ctl::login_view() {
    pushMade([&](section_screens& s) { return s.sign_in(requests(), 0, std::nullopt); });
}

void base_model_nav_ctl::relogin_view() {
    // Differs from login_view only in the second argument to sign_in.
    pushMade([&](section_screens& s) { return s.sign_in(requests(), 2, std::nullopt); });
}

// --- Closing ----------------------------------------------------------------------------------

void base_model_nav_ctl::closeOrLeave(bool postBack) {
    // With more than one screen on the stack, closing only pops the top one.
    if (viewControllers().size() > 1) {
        popViewControllerAnimated(true);
        return;
    }
    // Only message_end posts the back-to-web notification; close_view leaves silently.
    if (postBack) fnd::NotificationCenter::defaultCenter().post(notification_names::kBackToWebView);
    // The caller is one of this navigation's screens: keep the stack until the event ends.
    fnd::RunLoop::releaseLater(shared_from_this());
    // Removing the view from its superview takes the whole navigation off screen; the stack itself
    // is kept, as releaseLater arranges.
    if (auto v = viewIfLoaded()) v->removeFromSuperview();
}

void base_model_nav_ctl::close_view() {
    closeOrLeave(false);
}
void base_model_nav_ctl::message_end() {
    closeOrLeave(true);
}

void base_model_nav_ctl::close_web_view_with_web(
    const std::shared_ptr<my_web_view_controller>& web) {
    // The web page is closed through the shell first; with a null page only the pop happens.
    if (web) {
        if (auto screens = section_screens::shared()) screens->close_web_page(web);
    }
    popViewControllerAnimated(true);
}

void base_model_nav_ctl::qiv_relogin_cancel() {
    show_qiv_web_view();
}

// --- Forced sign-out --------------------------------------------------------------------------

void base_model_nav_ctl::logout() {
    onMain([](base_model_nav_ctl& nav) { nav.show_qiv_web_view(); });
}

void base_model_nav_ctl::logout_kitrel(const fnd::Notification&) {
    onMain([](base_model_nav_ctl& nav) { nav.show_alter_with_title("另一台机器登录本账号"); });
}

void base_model_nav_ctl::logout_access_token_over_kitrel(const fnd::Notification&) {
    onMain([](base_model_nav_ctl& nav) { nav.show_alter_with_title("账号信息过期"); });
}

void base_model_nav_ctl::show_alter_with_title(const std::string& message) {
    // An alert is already on screen; a second notification shows nothing more.
    if (loginCheckOver_) return;
    auto session = net_work_fun::net_fun_instance();
    // No client id means nobody is signed in, so there is nothing to sign out and no alert.
    if (!session->_send_client_id()) return;
    // Set before signing out and alerting, so anything these trigger in the meantime finds the
    // guard already on.
    loginCheckOver_ = true;
    session->logout();
    create_active_factory::
        create_relogin_icloudalertview_with_title_with_message_with_delegate_with_tag(
            "提示", message, std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
            kReloginAlertTag);
}

void base_model_nav_ctl::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    // This navigation may delegate other alerts; only the re-login one is handled here.
    if (alert.tag() != kReloginAlertTag) return;
    // Keeps this navigation alive: the logout notification leads to a section switch, during which
    // the container releases it.
    auto keep = shared_from_this();
    // Button 1 posts the logout notification, which this navigation also observes, so it ends in
    // show_qiv_web_view; any other button pushes the re-login screen.
    if (index == 1)
        fnd::NotificationCenter::defaultCenter().post(kLogoutNotification);
    else
        relogin_view();
    // Cleared after either choice, so the next forced sign-out can alert again.
    loginCheckOver_ = false;
}

void base_model_nav_ctl::navigationController_willShowViewController_animated(
    ui::NavigationController&, ui::ViewController&, bool) {
    // Runs before every screen is shown, keeping the bar hidden without animation even if a screen
    // turned it on.
    setNavigationBarHidden_animated(true, false);
}

}  // namespace zorvan
