#include "kit/base_model_nav_ctl.h"

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "kit/create_active_factory.h"
#include "kit/section_tags.h"
#include "sections/account/kitrel_login_view.h"
#include "sections/card/ModelCardController.h"
#include "sections/card_editor/ModelCardEditorController.h"
#include "sections/card_editor/PhotographerEditorController.h"
#include "sections/chat/ChatInfoSetView.h"
#include "sections/chat/GRChatView.h"
#include "sections/chat/message_view_ctl_new.h"
#include "sections/mine/FollowFanListControl.h"
#include "sections/mine/complain_view_controller.h"
#include "sections/mine/qiv_model_pj_ctl.h"
#include "sections/web/my_web_view_controller.h"
#include "service/net_work_fun.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace zorvan {

base_model_nav_ctl::~base_model_nav_ctl() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void base_model_nav_ctl::initWithRootViewController(std::shared_ptr<ui::ViewController> root) {
    ui::NavigationController::initWithRootViewController(std::move(root));
    setDelegate(std::dynamic_pointer_cast<ui::NavigationControllerDelegate>(shared_from_this()));
    // The screens draw their own top bars.
    setNavigationBarHidden(true);
    loginCheckOver_ = false;
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto weak = weakSelf<base_model_nav_ctl>();
    center.addObserver(self(), kLogoutNotification, [weak](const fnd::Notification&) {
        if (auto nav = weak.lock()) nav->logout();
    });
    center.addObserver(self(), kOtherDeviceNotification, [weak](const fnd::Notification& n) {
        if (auto nav = weak.lock()) nav->logout_kitrel(n);
    });
    center.addObserver(self(), kTokenRefusedNotification, [weak](const fnd::Notification& n) {
        if (auto nav = weak.lock()) nav->logout_access_token_over_kitrel(n);
    });
}

std::shared_ptr<nav_request_delegate> base_model_nav_ctl::requests() {
    return std::dynamic_pointer_cast<nav_request_delegate>(shared_from_this());
}

void base_model_nav_ctl::push(std::shared_ptr<ui::ViewController> controller) {
    pushViewController_animated(std::move(controller), true);
}

void base_model_nav_ctl::onMain(std::function<void(base_model_nav_ctl&)> task) {
    if (fnd::RunLoop::main().isCurrent()) {
        task(*this);
        return;
    }
    fnd::dispatch::async_main([weak = weakSelf<base_model_nav_ctl>(), task = std::move(task)] {
        if (auto nav = weak.lock()) task(*nav);
    });
}

// --- Section switches -------------------------------------------------------------------------

void base_model_nav_ctl::switchTo(int tag) {
    // The container releases this navigation while it is being called: stay alive meanwhile.
    auto keep = shared_from_this();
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

void base_model_nav_ctl::complain_with_send_rec(const std::string& sendId,
                                                const std::string& recId) {
    auto screen = std::make_shared<complain_view_controller>();
    screen->init_with_frame_send_id_rec_id(ui::Screen::main().bounds(), sendId, recId);
    screen->setComplain_delegate(requests());
    push(screen);
}

void base_model_nav_ctl::chet_list_with_send_id_with_rec_id_with_name(const std::string& sendId,
                                                                      const std::string& recId,
                                                                      const std::string& name) {
    auto screen = std::make_shared<message_view_ctl_new>();
    screen->init_with_rec_id_with_send_id_with_name(recId, sendId, name);
    screen->setDelegate(requests());
    screen->setNav_delegate(requests());
    push(screen);
}

void base_model_nav_ctl::model_card_trans_pj(const std::string& userId) {
    auto screen = std::make_shared<qiv_model_pj_ctl>();
    screen->init_with_id_with_frame(userId, {{0, 0}, view()->bounds().size});
    screen->setModel_pj_delegate(requests());
    push(screen);
}

void base_model_nav_ctl::model_card_trans_fans(const std::shared_ptr<FollowFanListData>& data) {
    auto screen = std::make_shared<FollowFanListControl>();
    screen->initWithFrame_data(ui::Screen::main().bounds(), data);
    screen->setNav_delegate(requests());
    screen->setTrans_delegate(requests());
    push(screen);
}

void base_model_nav_ctl::model_card_trans_follow(const std::shared_ptr<FollowFanListData>& data) {
    model_card_trans_fans(data);
}

void base_model_nav_ctl::model_card_trans_model_card(const std::shared_ptr<ModelCardData>& data) {
    auto screen = std::make_shared<ModelCardController>();
    screen->initWithData(data);
    auto me = requests();
    screen->setNav_delegate(me);
    screen->setModel_card_delegate(me);
    screen->setWeb_delegate(me);
    screen->setChet_delegate(me);
    screen->setModel_trans_delegate(me);
    screen->setLogin_delegate(me);
    screen->setEditor_delegate(me);
    push(screen);
}

void base_model_nav_ctl::model_fans_follow_trans_model_card(
    const std::shared_ptr<ModelCardData>& data) {
    model_card_trans_model_card(data);
}

void base_model_nav_ctl::message_select_right_by_obj(const std::shared_ptr<GRUserObject>& user) {
    auto screen = std::make_shared<ChatInfoSetView>();
    screen->initWithUserObject(user);
    screen->setNav_delegate(requests());
    screen->setChet_delegate(requests());
    push(screen);
}

void base_model_nav_ctl::check_all_kapian_by_id(const std::string& userId) {
    auto screen = std::make_shared<GRChatView>();
    screen->initWithUserId(userId);
    screen->setDelegate(requests());
    push(screen);
}

void base_model_nav_ctl::model_card_trans_model() {
    auto data = std::make_shared<ModelCardEditorData>();
    data->setEditorEntry(0);
    auto screen = std::make_shared<ModelCardEditorController>();
    screen->initWithData(data);
    screen->setNav_delegate(requests());
    push(screen);
}

void base_model_nav_ctl::model_card_trans_photographer() {
    auto data = std::make_shared<PhotographerEditorData>();
    data->setEditorEntry(0);
    auto screen = std::make_shared<PhotographerEditorController>();
    screen->initWithData(data);
    screen->setNav_delegate(requests());
    push(screen);
}

void base_model_nav_ctl::login_view() {
    auto screen = std::make_shared<kitrel_login_view>();
    screen->init_type_phone(0, std::nullopt);
    screen->setNav_delegate(requests());
    push(screen);
}

void base_model_nav_ctl::relogin_view() {
    auto screen = std::make_shared<kitrel_login_view>();
    screen->init_type_phone(2, std::nullopt);
    screen->setNav_delegate(requests());
    screen->setLogin_delegate(requests());
    push(screen);
}

// --- Closing ----------------------------------------------------------------------------------

void base_model_nav_ctl::closeOrLeave(bool postBack) {
    if (viewControllers().size() > 1) {
        popViewControllerAnimated(true);
        return;
    }
    if (postBack) fnd::NotificationCenter::defaultCenter().post("back to webView");
    // The caller is one of this navigation's screens: keep the stack until the event ends.
    fnd::RunLoop::releaseLater(shared_from_this());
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
    if (web) {
        web->setDelegate({});
        web->close_timer();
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
    if (loginCheckOver_) return;
    auto session = net_work_fun::net_fun_instance();
    if (!session->_send_client_id()) return;
    loginCheckOver_ = true;
    session->logout();
    create_active_factory::
        create_relogin_icloudalertview_with_title_with_message_with_delegate_with_tag(
            "提示", message, std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
            kReloginAlertTag);
}

void base_model_nav_ctl::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() != kReloginAlertTag) return;
    auto keep = shared_from_this();
    if (index == 1)
        fnd::NotificationCenter::defaultCenter().post(kLogoutNotification);
    else
        relogin_view();
    loginCheckOver_ = false;
}

void base_model_nav_ctl::navigationController_willShowViewController_animated(
    ui::NavigationController&, ui::ViewController&, bool) {
    setNavigationBarHidden_animated(true, false);
}

}  // namespace zorvan
