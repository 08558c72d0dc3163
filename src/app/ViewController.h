#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/notification_names.h"
#include "fnd/selector_table.h"
#include "kit/root_screen_delegate.h"
#include "ui/alert_view.h"
#include "ui/view_controller.h"

namespace fnd {
struct Notification;
}
namespace net {
struct Response;
}
namespace ui {
class ImageView;
}

namespace zorvan {

class web_view_controller;
class net_work_message_fun;

// The window's root controller. Its view holds the section container, the intro pages of a
// new version and the launch picture; loading it starts the chat machinery (emoji tables,
// session, outgoing queue). For the rest of the process it keeps the unread total and feeds
// the bottom bars' badge, plays the message sound for messages outside the open conversation,
// runs the version check and the device-information upload at every return to the
// foreground, and brings a signed-out user home. Main thread, except set_web_num and
// rec_message, which may be called from any thread (rec_message moves to the main queue).
class ViewController : public ui::ViewController,
                       public ui::AlertViewDelegate,
                       public root_screen_delegate {
  public:
    static constexpr int kOptionalUpdateTag = 105056;
    static constexpr int kForcedUpdateTag = 105057;
    static constexpr int kReloginAlertTag = 34543;
    static constexpr const char* kMessageNotification =
        notification_names::kKitrelMessageKeyNotifyFromRemoteOffLineServer;

    ~ViewController() override;

    static std::shared_ptr<ViewController> share_instance();
    // The last total announced (tests and the bench).
    static int last_announced_total();

    // Records the intro pages as seen for this version, as paging through them does, so the
    // next launch goes straight to the sections (a run nobody can page through).
    static void mark_intro_seen();

    void viewDidLoad() override;
    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }
    void didReceiveMemoryWarning() override;

    // Announces a changed total with "kitrel_bottom_set_num". Any thread.
    void set_web_num() override;
    // A chat message arrived ({"send_id", "rec_id"}). Any thread: the work moves to the main
    // queue, where the open conversation lives.
    void rec_message(const fnd::Notification& notification);
    void start_message_with_send_with_rec(const std::string& sendId,
                                          const std::string& recId) override;
    void start_message_end() override;

    // Version check and device information, at every return to the foreground.
    void check_active_info();
    void check_update_with_msg();
    void update_success_back_with_message(const net::Response& response);
    void update_fail_back_with_message(const net::Response&) {}
    const std::string& update_url() const { return updateUrl_; }

    void get_card_and_black();
    void finish_load_page();
    void logout_web_view_success() override;
    void show_undefine_token();
    // Signs out and shows the re-login alert on the main queue; the caller does not wait.
    void logout_kitrel(const fnd::Notification& notification);
    void show_alter_with_title(const std::string& message);
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    const std::shared_ptr<web_view_controller>& web() const { return web_; }
    std::shared_ptr<ui::ImageView> load_img() const { return loadImg_; }
    std::optional<std::string> send_id() const { return sendId_; }
    std::optional<std::string> rec_id() const { return recId_; }

  private:
    void receiveOnMain(const std::string& sendId, const std::string& recId);
    // Hands a download address to the system, web addresses only.
    static void openUpdateUrl(const std::string& url);

    std::shared_ptr<web_view_controller> web_;
    std::shared_ptr<ui::ImageView> loadImg_;
    std::shared_ptr<net_work_message_fun> messageQueue_;
    std::optional<std::string> sendId_;
    std::optional<std::string> recId_;
    std::string updateUrl_;
    bool afterAlert_ = false;
};

}  // namespace zorvan
