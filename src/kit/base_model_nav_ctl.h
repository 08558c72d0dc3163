#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/notification_names.h"
#include "kit/nav_request_roles.h"
#include "kit/setting_web_delegate.h"
#include "kit/switch_view_delegate.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"

namespace fnd {
struct Notification;
}

namespace zorvan {

class section_screens;

// The navigation every section derives from. Screens ask it to open the next screen (it
// sets itself as their delegates and pushes), ask it to switch sections (through the
// container, its switch_delegate), and hand it links: open_web_from_set_with_url turns an
// application link into a native screen, a page inside the application or an outside page,
// and any other address into a page inside the application. It also handles a forced
// sign-out: an alert offering to sign in again. Main thread, except the sign-out
// notifications, which may come from any thread and move to the main queue without making
// the poster wait.
class base_model_nav_ctl : public ui::NavigationController,
                           public ui::NavigationControllerDelegate,
                           public ui::AlertViewDelegate,
                           public chet_list_delegate,
                           public close_nav_from_current_view,
                           public model_card_trans_delegate,
                           public model_fans_follow_trans_delegate,
                           public message_end_delegate,
                           public web_call_back_delegate,
                           public chet_info_delegate,
                           public setting_web_delegate,
                           public model_card_trans_model_delegate,
                           public model_card_edit_delegate,
                           public login_view_delegate,
                           public register_view_delegate,
                           public qiv_relogin_delegate {
  public:
    static constexpr int kReloginAlertTag = 34543;
    static constexpr const char* kLogoutNotification = "LOGOUT_QIV_CLIENT";
    static constexpr const char* kOtherDeviceNotification =
        notification_names::kKitrelMessageKeyNotifyFromRemoteServer;
    static constexpr const char* kTokenRefusedNotification =
        notification_names::kKitrelAccessTokenUnnormalNotify;

    ~base_model_nav_ctl() override;

    // Makes itself its own navigation delegate and starts observing the sign-out notifications.
    void initWithRootViewController(std::shared_ptr<ui::ViewController> root);
    template <class Nav>
    static std::shared_ptr<Nav> createWithRoot(std::shared_ptr<ui::ViewController> root) {
        auto nav = std::make_shared<Nav>();
        nav->initWithRootViewController(std::move(root));
        return nav;
    }

    const std::weak_ptr<switch_view_delegate>& switch_delegate() const { return switch_delegate_; }
    void setSwitch_delegate(std::weak_ptr<switch_view_delegate> d) {
        switch_delegate_ = std::move(d);
    }

    // The base address of the in-application web screen: the API host (its Wi-Fi twin on
    // Wi-Fi) with the scheme and port the settings give it, and the path "/mobile/app".
    static std::string web_base_url();

    // Link router.
    void open_web_from_set_with_url(const std::string& url) override;
    void open_web_with_url(const std::string& url) override { open_web_from_set_with_url(url); }
    void open_new_web_view_with_url(const std::string& url) override {
        open_web_from_set_with_url(url);
    }
    void open_web_from_chat_info_with_url(const std::string& url) override {
        open_web_from_set_with_url(url);
    }

    // Section switches (through switch_delegate, no info).
    void show_qiv_web_view() override;
    void show_wai_web_view() override;
    void show_list_view() override;
    void show_mine_web_view() override;

    // Screen transitions: each creates the screen, sets itself as its delegates and pushes it.
    void complain_with_send_rec(const std::string& sendId, const std::string& recId) override;
    void chet_list_with_send_id_with_rec_id_with_name(const std::string& sendId,
                                                      const std::string& recId,
                                                      const std::string& name) override;
    void model_card_trans_pj(const std::string& userId) override;
    void model_card_trans_fans(const std::shared_ptr<FollowFanListData>& data) override;
    void model_card_trans_follow(const std::shared_ptr<FollowFanListData>& data) override;
    void model_fans_follow_trans_model_card(const std::shared_ptr<ModelCardData>& data) override;
    void model_card_trans_model_card(const std::shared_ptr<ModelCardData>& data) override;
    void message_select_right_by_obj(const std::shared_ptr<GRUserObject>& user) override;
    void check_all_kapian_by_id(const std::string& userId) override;
    void model_card_trans_model() override;
    void model_card_trans_photographer() override;
    void login_view() override;
    void relogin_view() override;

    // Closing.
    void close_view() override;
    void message_end() override;
    void close_web_view_with_web(const std::shared_ptr<my_web_view_controller>& web) override;
    void qiv_relogin_cancel() override;

    // Forced sign-out.
    void logout();
    void logout_kitrel(const fnd::Notification& notification);
    void logout_access_token_over_kitrel(const fnd::Notification& notification);
    // Main thread: signs out and shows the re-login alert, once while it is on screen; shows
    // nothing while nobody is signed in.
    void show_alter_with_title(const std::string& message);
    bool login_check_over() const { return loginCheckOver_; }
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    void navigationController_willShowViewController_animated(ui::NavigationController& nav,
                                                              ui::ViewController& controller,
                                                              bool animated) override;

  protected:
    void push(std::shared_ptr<ui::ViewController> controller);
    std::shared_ptr<nav_request_delegate> requests();
    // Pushes the screen the shell makes; nothing without a shell.
    void pushMade(const std::function<std::shared_ptr<ui::ViewController>(section_screens&)>& make);
    // Runs the task now on the main thread, else queues it there without waiting.
    void onMain(std::function<void(base_model_nav_ctl&)> task);

  private:
    void switchTo(int tag);
    void openInnerWeb(const std::string& address, bool showsTitle);
    void openInnerApp(const std::string& url, const std::string& pid);
    void closeOrLeave(bool postBack);

    std::weak_ptr<switch_view_delegate> switch_delegate_;
    bool loginCheckOver_ = false;
};

}  // namespace zorvan
