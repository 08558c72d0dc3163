#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/notification_names.h"
#include "kit/kitrel_top_bar.h"
#include "kit/nav_request_delegate.h"
#include "kit/navigation_tag_view_controller.h"
#include "kit/qiv_bottom_bar.h"
#include "kit/web_obj_temp_delegate.h"
#include "sections/web/js_web_view.h"

namespace fnd {
struct Notification;
}

namespace zorvan {

class my_web_view_top_bar;
class web_obj_temp;
class QVStatisticsObjectBase;

// The screen that shows a service page: the page host below the status bar, a title bar when
// asked for, and the main tab bar, hidden until a page shows it. Page commands arrive from the
// host by their dispatch kind; the screen makes the command object by class name, keeps the ten
// newest that may answer later, hands their replies to the page and carries out the navigation
// they ask for (codes in switch_to_view_ctl_with_info).
//
// Main thread only. Commands hold the screen weakly: one that answers after the screen has gone
// reaches nobody.
class my_web_view_controller : public navigation_tag_view_controller,
                               public qiv_bottom_bar_delegate,
                               public web_obj_temp_delegate,
                               public qiv_top_bar_delegate,
                               public js_web_view_delegate {
  public:
    static constexpr std::size_t kMaxPending = 10;
    static constexpr const char* kBackHereNotification = notification_names::kBackToWebView;
    static constexpr const char* kFirstTitle = "Zorvan";

    ~my_web_view_controller() override;
    void initWithNibName_bundle_with_url_withTitle(const std::string& baseUrl, bool showsTitle);
    void web_view_load_url(const std::string& url);
    // The screen's timer stop; there is no timer.
    void close_timer() { timerClosed_ = true; }

    // The dispatchers the page host performs by name.
    void web_call_obj_temp_with_msg(const web_command_message& message);
    void web_get_obj_temp_with_msg(const web_command_message& message);
    void web_call_view_ctl_obj_temp_with_msg(const web_command_message& message);
    // Appends a command; past ten the oldest is dropped.
    void register_request_obj(std::shared_ptr<web_obj_temp> command);
    const std::vector<std::shared_ptr<web_obj_temp>>& pending() const { return pending_; }

    void web_call_obj_with_msg_info(const std::string& msg, const nlohmann::json& reply) override;
    void web_call_obj_with_js(const std::string& script) override;
    // While the bar shows, the page ends above it.
    void web_call_show_bar(bool show) override;
    // 0 list tab, 1 home tab, 3 mine tab, 4 complaint, 5 link, 7 chat, 8 sign-in; any other
    // code the messages tab.
    void switch_to_view_ctl_with_info(int code, const nlohmann::json& info) override;
    void web_call_close() override;
    void web_get_event_tongji(const std::string& eventId) override;
    // Posted on a background queue once the screen has appeared; dropped when it goes first.
    void web_get_model_pid_mid_dmid_vid_jid_rm(const std::string& pid, const std::string& mid,
                                               const std::string& dmid, const std::string& vid,
                                               const std::string& jid,
                                               const std::string& rm) override;
    void web_get_obj_with_url_with_wifi(const std::string& url, const std::string& wifi) override;
    void goto_login_status();

    // Back goes back in the page's history first, and closes the screen at its start.
    void qiv_top_bar_select_left() override;
    void qiv_top_bar_select_right(const nlohmann::json& info) override;
    void jswebViewDidFinishLoad(const std::string& title) override;
    // Only marks the tapped button: the screen does not switch tabs.
    void qiv_bottom_bar_select_idx(int index) override;
    void backHere(const fnd::Notification& notification);
    bool prefersStatusBarHidden() const override { return false; }

    const std::shared_ptr<js_web_view>& web() const { return web_; }
    const std::shared_ptr<my_web_view_top_bar>& top_bar() const { return topBar_; }
    const std::shared_ptr<qiv_bottom_bar>& bottom_bar() const { return bottomBar_; }

    const nav_request_ref& delegate() const { return delegate_; }
    void setDelegate(nav_request_ref value) { delegate_ = std::move(value); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref value) { chet_delegate_ = std::move(value); }
    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const nav_request_ref& login_delegate() const { return login_delegate_; }
    void setLogin_delegate(nav_request_ref value) { login_delegate_ = std::move(value); }
    const std::string& baseUrl() const { return baseUrl_; }
    bool showsTitle() const { return showsTitle_; }
    const std::string& loadedUrl() const { return loadedUrl_; }
    bool timerClosed() const { return timerClosed_; }

    // The ids of the last module statistics any web page screen posted.
    static std::shared_ptr<QVStatisticsObjectBase> last_module_record();

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

  private:
    // The ids of one module statistics record as a page sent them.
    struct ModuleIds {
        std::string pid, mid, dmid, vid, jid, rm;
    };
    static void postModules(std::vector<ModuleIds> modules);
    static void postModule(const ModuleIds& module);
    std::shared_ptr<web_obj_temp> makeCommand(const web_command_message& message);
    void init_web_view_with_url(const std::string& url);
    void init_bar_view();
    void init_top_bar();

    std::shared_ptr<js_web_view> web_;
    std::shared_ptr<qiv_bottom_bar> bottomBar_;
    std::vector<std::shared_ptr<web_obj_temp>> pending_;
    std::shared_ptr<my_web_view_top_bar> topBar_;
    bool appeared_ = false;
    std::vector<ModuleIds> heldModules_;
    nav_request_ref delegate_;
    nav_request_ref chet_delegate_;
    nav_request_ref web_delegate_;
    nav_request_ref login_delegate_;
    std::string baseUrl_;
    bool showsTitle_ = false;
    std::string loadedUrl_;
    bool timerClosed_ = false;
};

}  // namespace zorvan
