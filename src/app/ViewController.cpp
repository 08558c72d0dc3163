/*
 * Implements the root view controller. viewDidLoad registers the instance as the shared root,
 * starts the chat pieces and ties notifications to the selectors in table(). It then builds the
 * web section container, the intro pages and a timed launch picture, whose removal starts the card
 * and black-list fetch. The unread total lives in a process-wide atomic that set_web_num compares
 * and updates. The open-conversation ids sendId_ and recId_ decide whether an incoming message
 * resets a count or plays a sound. Alert tags route button presses from the version check and
 * re-login alerts.
 */
#include "app/ViewController.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/setup_app_instru_view.h"
#include "app/web_view_controller.h"
#include "base/defaults_keys.h"
#include "base/notification_names.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "fnd/user_defaults.h"
#include "gfx/image.h"
#include "kit/base_model_nav_ctl.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "kit/section_tags.h"
#include "net/response.h"
#include "service/chat/Emoji.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/net_work_message_fun.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "service/service_host.h"
#include "ui/application.h"
#include "ui/image_view.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace zorvan {

namespace {

// rootMutex guards rootController. rootController is weak, so share_instance returns null once the
// controller has been destroyed.
std::mutex rootMutex;
std::weak_ptr<ViewController> rootController;
// Atomic because set_web_num may run on any thread.
std::atomic<int> lastAnnouncedTotal{0};

// The intro pages are shown once per application version.
std::string introKey() {
    // The key is the short version string, so a changed version shows the intro pages again.
    return fnd::Bundle::main().infoString("CFBundleShortVersionString");
}

}  // namespace

ViewController::~ViewController() {
    // Drops every observation made through register_pos_array_with_delegate_with_pos_dic in
    // viewDidLoad, so no notification reaches a destroyed controller.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ViewController> ViewController::share_instance() {
    std::lock_guard lock(rootMutex);
    // Null before the first viewDidLoad or after the controller has gone.
    return rootController.lock();
}

int ViewController::last_announced_total() {
    return lastAnnouncedTotal;
}

void ViewController::mark_intro_seen() {
    setup_app_instru_view::mark_seen(introKey(), fnd::Sandbox::caches());
}

const fnd::SelectorTable& ViewController::table() {
    // Each selector name registered in viewDidLoad is looked up here. Only "rec_message:" maps to
    // a method that takes the notification.
    static const fnd::SelectorTable t =
        fnd::SelectorTable()
            .add("check_active_info", &ViewController::check_active_info)
            .add("logout_web_view_success", &ViewController::logout_web_view_success)
            .add("show_undefine_token", &ViewController::show_undefine_token)
            .add("set_web_num", &ViewController::set_web_num)
            .add("rec_message:", &ViewController::rec_message)
            .add("get_card_and_black", &ViewController::get_card_and_black);
    return t;
}

void ViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    ui::Application::shared().setStatusBarHidden(false);
    {
        // Stored under the lock because share_instance may read it from another thread.
        std::lock_guard lock(rootMutex);
        rootController = self<ViewController>();
    }
    root_screen_delegate::set_root(self<ViewController>());
    // A reloaded view starts with no open conversation and with the token alert allowed again.
    sendId_.reset();
    recId_.reset();
    afterAlert_ = false;

    // Seeds the last total with the current count, so set_web_num announces only later changes.
    lastAnnouncedTotal = get_number();
    Emoji::init_emoji_info();
    net_work_fun::net_fun_instance();
    // The root controller holds the queue so its timer has an owner.
    messageQueue_ = std::make_shared<net_work_message_fun>();
    // The queue starts empty and is started only after it has been initialised.
    messageQueue_->init_with_array(nlohmann::json::array());
    messageQueue_->start_message_queue();

    general_fun::register_pos_array_with_delegate_with_pos_dic(
        self(), {{notification_names::kApplicationEnterForeNotify, "check_active_info"},
                 {base_model_nav_ctl::kLogoutNotification, "logout_web_view_success"},
                 {notification_names::kUndefineNotifyMsg, "show_undefine_token"},
                 {notification_names::kMsgCountChange, "set_web_num"},
                 {kMessageNotification, "rec_message:"},
                 {notification_names::kSwitchQivIdNotify, "get_card_and_black"}});

    auto root = view();
    const gfx::Size size = root->bounds().size;
    web_ = std::make_shared<web_view_controller>();
    web_->init();
    addChildViewController(web_);
    // The container fills the root view and follows its size through the autoresizing mask.
    web_->view()->setFrame({{0, 0}, size});
    web_->view()->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                      ui::AutoresizingMask::FlexibleHeight);
    // The home section is chosen before the container's view is added.
    web_->switch_view_by_tag_info(kSectionHome, nullptr);
    root->addSubview(web_->view());
    web_->didMoveToParentViewController(this);

    // A null result, for example when the intro for this version was already seen, adds nothing.
    if (auto intro = setup_app_instru_view::return_setup_instance_by_img_array_frame_key_dir(
            {"qiv_setup_app_img_1.png", "qiv_setup_app_img_2.png", "qiv_setup_app_img_3.png"},
            ui::Screen::main().bounds(), introKey(), fnd::Sandbox::caches()))
        root->addSubview(intro);

    // The launch picture: the tall one for 3 s, the 2:3 one (with or without the status bar)
    // for 6 s.
    float ratio = size.height > 0 ? size.width / size.height : 0;
    bool short_ =
        std::fabs(ratio - 2.0f / 3.0f) < 0.01 || std::fabs(ratio - 0.6956521739130435) < 0.01;
    loadImg_ = std::make_shared<ui::ImageView>(gfx::Rect{{0, 0}, size});
    loadImg_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                  ui::AutoresizingMask::FlexibleHeight);
    loadImg_->setImage(gfx::Image::named(short_ ? "Default@2x.png" : "Default-568h@2x.png"));
    // Added last, so the launch picture covers the container and the intro pages until it is
    // removed.
    root->addSubview(loadImg_);
    // bindWeak means nothing runs if the controller is destroyed before the delay ends.
    fnd::dispatch::after(short_ ? 6.0 : 3.0, fnd::bindWeak(weakSelf<ViewController>(),
                                                           &ViewController::finish_load_page));
}

void ViewController::didReceiveMemoryWarning() {
    // The notification is posted before the base class handles the warning.
    fnd::NotificationCenter::defaultCenter().post(
        notification_names::kApplicationSystemMemoryWarning);
    ui::ViewController::didReceiveMemoryWarning();
}

void ViewController::finish_load_page() {
    if (loadImg_) loadImg_->removeFromSuperview();
    loadImg_.reset();
    // The card and black-list fetch starts only after the launch picture is gone. The switch
    // notification registered in viewDidLoad also calls it.
    get_card_and_black();
}

void ViewController::get_card_and_black() {
    auto client = net_word_img_down_load::share_instance();
    client->get_card_check();
    client->get_black_list();
}

// --- Unread total -----------------------------------------------------------------------------

void ViewController::set_web_num() {
    int total = get_number();
    // Only a change is announced, once, even when two threads recount together.
    int last = lastAnnouncedTotal.load();
    // If another thread stored the same total first, compare_exchange_weak loads it into last and
    // the loop ends without posting. For example, with last at 3 and two threads counting 5, only
    // one posts 5. A spurious failure simply retries.
    while (total != last) {
        if (lastAnnouncedTotal.compare_exchange_weak(last, total)) {
            fnd::NotificationCenter::defaultCenter().postValue(
                notification_names::kKitrelBottomSetNum, total);
            return;
        }
    }
}

void ViewController::rec_message(const fnd::Notification& notification) {
    // Ids are read from the notification's value when that is an object, else from userInfo. When
    // neither is an object, both ids are empty.
    const auto& info = notification.value.is_object() ? notification.value : notification.userInfo;
    std::string sendId =
        info.is_object() ? fnd::json::textValue(info.value("send_id", nlohmann::json())) : "";
    std::string recId =
        info.is_object() ? fnd::json::textValue(info.value("rec_id", nlohmann::json())) : "";
    // On the main thread the work runs at once. Elsewhere it is queued, and skipped if the
    // controller is gone by then.
    if (fnd::RunLoop::main().isCurrent()) {
        receiveOnMain(sendId, recId);
        return;
    }
    // The open conversation belongs to the main thread; the chat connection goes on at once.
    fnd::dispatch::async_main(
        fnd::bindWeak(weakSelf<ViewController>(), &ViewController::receiveOnMain, sendId, recId));
}

void ViewController::receiveOnMain(const std::string& sendId, const std::string& recId) {
    // Nothing happens, not even a recount, while _send_client_id() is false.
    if (!net_work_fun::net_fun_instance()->_send_client_id()) return;
    // The conversation matches in either direction: with (A, B) open, a message (B, A) is also
    // counted as open.
    bool open =
        sendId_ && recId_ &&
        ((sendId == *sendId_ && recId == *recId_) || (sendId == *recId_ && recId == *sendId_));
    if (open)
        chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(sendId, recId, 0);
    else
        general_fun::play_sys_sound();
    // The total is recounted after both branches, so the badge follows the updated list.
    set_web_num();
}

void ViewController::start_message_with_send_with_rec(const std::string& sendId,
                                                      const std::string& recId) {
    sendId_ = sendId;
    recId_ = recId;
    // The pair is passed as (recId, sendId), the reverse of the order receiveOnMain uses for the
    // same update.
    chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(recId, sendId, 0);
}

void ViewController::start_message_end() {
    sendId_.reset();
    recId_.reset();
}

// --- Version check and device information -----------------------------------------------------

void ViewController::check_active_info() {
    // The version request goes out before the device information is gathered and uploaded.
    check_update_with_msg();
    nlohmann::json info = general_fun::get_device_general_info();
    auto queue = fnd::dispatch::serial("upload_device_info");
    // The lambda holds a copy of the queue, keeping it alive until its own upload has run.
    queue->async([queue, info]() mutable {
        net_work_fun::upload_date_with_token(info);
        // The queue is let go on the main queue, after its own task has finished.
        fnd::dispatch::async_main([queue = std::move(queue)]() mutable { queue.reset(); });
    });
}

void ViewController::check_update_with_msg() {
    bool wifi = NetworkUnit::sharedInstance()->isWifiEnable();
    // Only the presence of the debug key matters, not its value.
    bool test = fnd::UserDefaults::standard().has(defaults_keys::kBusinessDebugVersion);
    std::string url = service_host::url(
        wifi ? service_host::Role::WifiApi : service_host::Role::Api,
        test ? "/mobile_app/version/ios_v2_test.php" : "/mobile_app/version/ios_v2.php");
    // Both callbacks are bound weakly, so an answer after destruction does nothing.
    auto weak = weakSelf<ViewController>();
    net_work_fun::check_update_with_url_with_delegate_with_suc_with_fail(
        url, fnd::bindWeak(weak, &ViewController::update_success_back_with_message),
        fnd::bindWeak(weak, &ViewController::update_fail_back_with_message));
}

void ViewController::update_success_back_with_message(const net::Response& response) {
    // An answer passes only with status 200, a JSON object body, "result" equal to "0000" and
    // "update" equal to 1 or 2. Anything else shows no alert.
    if (response.status != 200) return;
    auto answer = general_fun::get_obj_from_json_data(response.body);
    if (!answer || !answer->is_object()) return;
    if (fnd::json::textValue(answer->value("result", nlohmann::json())) != "0000") return;
    int update = int(fnd::json::intValue(*answer, "update"));
    if (update != 1 && update != 2) return;
    std::string detail = fnd::json::textValue(answer->value("detail", nlohmann::json()));
    // "||" in the detail becomes a line break in the alert text.
    detail = fnd::str::replace(detail, "||", "\n");
    // Kept for the button handler, which opens it after the alert closes.
    updateUrl_ = fnd::json::textValue(answer->value("app_url", nlohmann::json()));
    auto me = std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this());
    // update 1 shows an optional alert and update 2 a forced one, each tagged so the button press
    // can be routed.
    if (update == 1)
        general_fun::create_choose_icloudalertview_with_title_with_message_with_delegate_with_tag(
            "版本更新", detail, me, kOptionalUpdateTag);
    else
        general_fun::create_update_with_title_with_message_with_delegate_with_tag(
            "版本更新", detail, me, kForcedUpdateTag);
}

void ViewController::openUpdateUrl(const std::string& url) {
    std::string lower = fnd::str::lower(url);
    if (fnd::str::hasPrefix(lower, "http://") || fnd::str::hasPrefix(lower, "https://"))
        ui::Application::shared().openURL(url);
}

void ViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    switch (alert.tag()) {
        case kReloginAlertTag:
            // On the re-login alert, button 1 posts the logout notification. Any other button
            // opens the sign-in screen if the container has a navigation.
            if (index == 1) {
                fnd::NotificationCenter::defaultCenter().post(
                    base_model_nav_ctl::kLogoutNotification);
            } else if (web_ && web_->pre_nav()) {
                // As the navigation's own alert does: the sign-in screen, not a silent sign-in.
                web_->pre_nav()->relogin_view();
            }
            break;
        case kOptionalUpdateTag:
            // The optional update opens the address only on button 0. The forced update opens it
            // on any button.
            if (index == 0) openUpdateUrl(updateUrl_);
            break;
        case kForcedUpdateTag:
            openUpdateUrl(updateUrl_);
            break;
        default:
            break;
    }
}

// --- Sign-out ---------------------------------------------------------------------------------

void ViewController::logout_web_view_success() {
    // Logs out of the chat first, then shows the signed-out state, removes the tokens and recounts
    // the total.
    net_work_fun::net_fun_instance()->logout();
    if (web_) web_->goto_login_status();
    // Token, refresh token and expiry all go: nothing of the old session is left to renew.
    net_word_img_down_load::remove_token();
    set_web_num();
}

void ViewController::show_undefine_token() {
    // Shown at most once until viewDidLoad resets afterAlert_.
    if (afterAlert_) return;
    afterAlert_ = true;
    create_active_factory::showAlterWithTitle(
        "通知中心异常，请在IPhone的“设置”-“通知”功能中，找到应用程序“Zorvan”开启。");
}

void ViewController::logout_kitrel(const fnd::Notification&) {
    // The logout runs on the calling thread. The alert waits for the main queue and is dropped if
    // the controller is gone.
    net_work_fun::net_fun_instance()->logout();
    fnd::dispatch::async_main(fnd::bindWeak(weakSelf<ViewController>(),
                                            &ViewController::show_alter_with_title,
                                            std::string("另一台机器登录本账号")));
}

void ViewController::show_alter_with_title(const std::string& message) {
    create_active_factory::
        create_relogin_icloudalertview_with_title_with_message_with_delegate_with_tag(
            "提示", message, std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
            kReloginAlertTag);
}

}  // namespace zorvan
