/*
 * Screen controller that hosts one js_web_view and acts as its page's command target. Each page
 * command arrives by operation name through the selector table. It builds a web_obj_temp from the
 * command's class name and runs it with this controller as delegate. Replies go back through the
 * bridge or as script, and screen switches go to the chat, web and login delegates. Module ids
 * sent by the page wait until the screen first appears and are then posted on a background queue.
 * The last module is kept process-wide, so a backHere notification can post it again.
 */
#include "sections/web/my_web_view_controller.h"

#include <mutex>

#include "base/QVStatisticsObjectBase.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/selector_table.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "gfx/color.h"
#include "kit/GRStatisticsUtility.h"
#include "kit/QVStatisticsDataCenter.h"
#include "kit/QVStatisticsViewBase.h"
#include "kit/root_screen_delegate.h"
#include "kit/web_obj_temp.h"
#include "sections/web/my_web_view_top_bar.h"
#include "sections/web/web_command_table.h"
#include "service/net_work_fun.h"
#include "ui/image_view.h"
#include "ui/screen.h"
#include "ui/web/web_view.h"

namespace zorvan {

namespace {

// One last-module record shared by every controller and written from the posting queue, hence the
// mutex.
std::mutex lastModuleMutex;
std::shared_ptr<QVStatisticsObjectBase> lastModule;

void setLastModule(std::shared_ptr<QVStatisticsObjectBase> record) {
    std::lock_guard lock(lastModuleMutex);
    lastModule = std::move(record);
}

}  // namespace

// Returns the pointer under the lock. The record it points to is only ever replaced, never
// changed, so callers read it without locking.
std::shared_ptr<QVStatisticsObjectBase> my_web_view_controller::last_module_record() {
    std::lock_guard lock(lastModuleMutex);
    return lastModule;
}

// Maps the names that page commands and the backHere observer use to member functions. Built once,
// on first use.
const fnd::SelectorTable& my_web_view_controller::table() {
    static const fnd::SelectorTable t =
        fnd::SelectorTable()
            .add("backHere", &my_web_view_controller::backHere)
            .add(web_command_table::kCallOperation,
                 &my_web_view_controller::web_call_obj_temp_with_msg)
            .add(web_command_table::kGetOperation,
                 &my_web_view_controller::web_get_obj_temp_with_msg)
            .add(web_command_table::kViewOperation,
                 &my_web_view_controller::web_call_view_ctl_obj_temp_with_msg);
    return t;
}

my_web_view_controller::~my_web_view_controller() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // Forgets the last module, so a later backHere posts nothing from this screen.
    setLastModule(nullptr);
    if (web_) {
        web_->setWebview_delegate({});
        // Detaches the page from this controller and empties it, so commands and title callbacks
        // stop before the controller is gone.
        web_->web_clear_back_target();
    }
    if (bottomBar_) bottomBar_->setQiv_bar_delegate({});
}

void my_web_view_controller::initWithNibName_bundle_with_url_withTitle(const std::string& baseUrl,
                                                                       bool showsTitle) {
    baseUrl_ = baseUrl;
    showsTitle_ = showsTitle;
    // Commands kept from an earlier use are dropped.
    pending_.clear();
}

void my_web_view_controller::viewDidLoad() {
    navigation_tag_view_controller::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white(250.f / 255));
    // The web view is built before the bars, because init_top_bar shrinks its frame.
    init_web_view_with_url(baseUrl_);
    init_bar_view();
    if (showsTitle_) init_top_bar();
    // An address given through web_view_load_url before the view loaded is loaded now, after the
    // start page.
    if (!loadedUrl_.empty()) web_->web_view_load_url(loadedUrl_);
    fnd::NotificationCenter::defaultCenter().addObserver(self(), kBackHereNotification, "backHere");
    setLastModule(nullptr);
}

void my_web_view_controller::viewDidAppear(bool animated) {
    navigation_tag_view_controller::viewDidAppear(animated);
    // Only the first appearance flushes held statistics.
    if (appeared_) return;
    appeared_ = true;
    // std::exchange empties the held list while handing over its contents.
    if (!heldModules_.empty()) postModules(std::exchange(heldModules_, {}));
}

void my_web_view_controller::init_web_view_with_url(const std::string& url) {
    const ui::Screen& screen = ui::Screen::main();
    float status = screen.statusBarOverlap();
    gfx::Rect bounds = view()->bounds();
    // Where the status bar overlaps the view, an opaque strip fills that band and the web view
    // starts below it.
    if (status > 0) {
        auto backdrop = fnd::make<ui::ImageView>(gfx::Rect{0, 0, bounds.width(), status});
        backdrop->setBackgroundColor(gfx::Color::white(250.f / 255));
        backdrop->setOpaque(true);
        backdrop->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
        view()->addSubview(backdrop);
    }
    web_ =
        js_web_view::create({0, status, bounds.width(), bounds.height() - status}, url,
                            std::static_pointer_cast<fnd::Object>(self()),
                            web_command_table::dispatch_table(), web_command_table::class_table());
    web_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                              ui::AutoresizingMask::FlexibleHeight);
    view()->addSubview(web_);
}

void my_web_view_controller::init_bar_view() {
    const ui::Screen& screen = ui::Screen::main();
    float w = screen.bounds().width();
    // The bar keeps a 102:640 ratio to the screen width, so a 320-wide screen gives 51. It sits at
    // the view's bottom, hidden until a page asks for it.
    float h = w * 102 / 640;
    float bottom =
        screen.statusBarOverlap() > 0 ? view()->bounds().height() : view()->bounds().height();
    bottomBar_ = qiv_bottom_bar::create({0, bottom - h, view()->bounds().width(), h},
                                        root_screen_delegate::get_number());
    bottomBar_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                    ui::AutoresizingMask::FlexibleTopMargin);
    bottomBar_->setQiv_bar_delegate(std::static_pointer_cast<qiv_bottom_bar_delegate>(
        std::static_pointer_cast<my_web_view_controller>(self())));
    bottomBar_->setHidden(true);
    view()->addSubview(bottomBar_);
}

void my_web_view_controller::init_top_bar() {
    const ui::Screen& screen = ui::Screen::main();
    float w = screen.bounds().width();
    // 88/640 of the screen width (44 on a 320-wide screen), placed below the status bar. The web
    // view loses that height from its top.
    float h = w * 88 / 640;
    float status = screen.statusBarOverlap();
    topBar_ = my_web_view_top_bar::create({0, status, view()->bounds().width(), h}, kFirstTitle);
    topBar_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
    topBar_->setTop_delegate(std::static_pointer_cast<qiv_top_bar_delegate>(
        std::static_pointer_cast<my_web_view_controller>(self())));
    view()->addSubview(topBar_);
    gfx::Rect frame = web_->frame();
    web_->setFrame({frame.x(), frame.y() + h, frame.width(), frame.height() - h});
}

void my_web_view_controller::web_view_load_url(const std::string& url) {
    // Remembered, so viewDidLoad can load it when this runs before the view exists.
    loadedUrl_ = url;
    if (web_) web_->web_view_load_url(url);
}

std::shared_ptr<web_obj_temp> my_web_view_controller::makeCommand(
    const web_command_message& message) {
    // The class name picks the command type. When make gives none, the message is dropped.
    auto command = web_command_table::make(fnd::json::text(message.info, "web_class"));
    if (!command) return nullptr;
    std::string name = fnd::json::text(message.info, "web_msg");
    // View commands also receive this controller as the root view controller they present from.
    if (auto view = std::dynamic_pointer_cast<web_get_obj_view_ctl_temp>(command))
        view->init_with_info_with_msg_with_root_view(
            message.data, name, std::static_pointer_cast<ui::ViewController>(self()));
    else
        command->init_with_info_with_msg(message.data, name);
    return command;
}

void my_web_view_controller::web_call_obj_temp_with_msg(const web_command_message& message) {
    auto command = makeCommand(message);
    if (!command) return;
    command->setWeb_temp_delegate(std::static_pointer_cast<web_obj_temp_delegate>(
        std::static_pointer_cast<my_web_view_controller>(self())));
    command->execute();
}

void my_web_view_controller::web_get_obj_temp_with_msg(const web_command_message& message) {
    auto command = makeCommand(message);
    if (!command) return;
    // Get and view commands are kept referenced in pending_; call commands are not.
    register_request_obj(command);
    command->setWeb_temp_delegate(std::static_pointer_cast<web_obj_temp_delegate>(
        std::static_pointer_cast<my_web_view_controller>(self())));
    command->execute();
}

void my_web_view_controller::web_call_view_ctl_obj_temp_with_msg(
    const web_command_message& message) {
    web_get_obj_temp_with_msg(message);
}

void my_web_view_controller::register_request_obj(std::shared_ptr<web_obj_temp> command) {
    pending_.push_back(std::move(command));
    // The oldest entry is dropped first, so at most kMaxPending commands are held.
    if (pending_.size() > kMaxPending) pending_.erase(pending_.begin());
}

void my_web_view_controller::web_call_obj_with_msg_info(const std::string& msg,
                                                        const nlohmann::json& reply) {
    if (web_) web_->web_call_back_with_name_data(msg, reply);
}

void my_web_view_controller::web_call_obj_with_js(const std::string& script) {
    if (web_) web_->exe_js_function(script);
}

void my_web_view_controller::web_get_obj_with_url_with_wifi(const std::string& url,
                                                            const std::string& wifi) {
    // Wi-Fi loads the wifi address, another network loads url, and with no network nothing loads.
    auto network = NetworkUnit::sharedInstance();
    if (network->isWifiEnable())
        web_view_load_url(wifi);
    else if (!network->isNetworkDisable())
        web_view_load_url(url);
}

void my_web_view_controller::web_call_show_bar(bool show) {
    // Nothing happens when the bar is already in the asked state, so the frame never shrinks or
    // grows twice.
    if (!bottomBar_ || bottomBar_->isHidden() == !show) return;
    bottomBar_->setHidden(!show);
    // The page ends above the bar while it shows, so that none of it lies beneath.
    if (!web_) return;
    gfx::Rect frame = web_->frame();
    float bar = bottomBar_->frame().height();
    // With a 51-high bar, showing takes 51 off the page's height and hiding gives it back.
    web_->setFrame({frame.x(), frame.y(), frame.width(), frame.height() + (show ? -bar : bar)});
}

void my_web_view_controller::switch_to_view_ctl_with_info(int code, const nlohmann::json& info) {
    // Holds this controller while the delegates run.
    auto keep = self();
    // Codes 2 and 6, like any code not listed, fall to the list view.
    switch (code) {
        case 0:
            fnd::withDelegate(chet_delegate_, [](auto& d) { d.show_wai_web_view(); });
            break;
        case 1:
            fnd::withDelegate(chet_delegate_, [](auto& d) { d.show_qiv_web_view(); });
            break;
        case 3:
            fnd::withDelegate(chet_delegate_, [](auto& d) { d.show_mine_web_view(); });
            break;
        case 4:
            fnd::withDelegate(chet_delegate_, [&](auto& d) {
                d.complain_with_send_rec(fnd::json::text(info, "send"),
                                         fnd::json::text(info, "rec"));
            });
            break;
        case 5:
            fnd::withDelegate(web_delegate_, [&](auto& d) {
                d.open_web_from_set_with_url(fnd::json::text(info, "url"));
            });
            break;
        case 7: {
            // The signed-in client id becomes the sender; the receiver's id and name come from the
            // page.
            std::string own = net_work_fun::net_fun_instance()->_send_client_id().value_or("");
            // Signed out a chat has no sender: sign in first, as the card's chat does.
            if (own.empty()) {
                fnd::withDelegate(login_delegate_, [](auto& d) { d.login_view(); });
                break;
            }
            fnd::withDelegate(chet_delegate_, [&](auto& d) {
                d.chet_list_with_send_id_with_rec_id_with_name(
                    own, fnd::json::text(info, "receiverid"),
                    fnd::json::text(info, "receivername"));
            });
            break;
        }
        case 8:
            fnd::withDelegate(login_delegate_, [](auto& d) { d.login_view(); });
            break;
        default:
            fnd::withDelegate(chet_delegate_, [](auto& d) { d.show_list_view(); });
            break;
    }
}

void my_web_view_controller::web_call_close() {
    auto keep = std::static_pointer_cast<my_web_view_controller>(self());
    // The owning delegate receives this controller and decides how to close it.
    fnd::withDelegate(delegate_, [&](auto& d) { d.close_web_view_with_web(keep); });
}

void my_web_view_controller::web_get_event_tongji(const std::string& eventId) {
    // Empty ids are ignored; any other id is posted as an integer with no extra info.
    if (eventId.empty()) return;
    GRStatisticsUtility::postStatisticsWithUIEvent_withInfoDic(fnd::str::intValue(eventId),
                                                               nullptr);
}

// Statistics a page sends before its screen first appears are kept until it does, and dropped
// with a screen that never appears.
void my_web_view_controller::web_get_model_pid_mid_dmid_vid_jid_rm(
    const std::string& pid, const std::string& mid, const std::string& dmid, const std::string& vid,
    const std::string& jid, const std::string& rm) {
    // appeared_ and heldModules_ are touched only on the main thread, so no lock is needed.
    FND_ASSERT_MAIN_THREAD();
    ModuleIds module{pid, mid, dmid, vid, jid, rm};
    if (appeared_)
        postModules({std::move(module)});
    else
        heldModules_.push_back(std::move(module));
}

// In the order the page sent them, so the last one stays the last module.
void my_web_view_controller::postModules(std::vector<ModuleIds> modules) {
    // One background task posts the whole batch, so the modules go out in the order given.
    fnd::dispatch::global()->async([modules = std::move(modules)] {
        for (const auto& module : modules)
            postModule(module);
    });
}

void my_web_view_controller::postModule(const ModuleIds& module) {
    auto fill = [&](QVStatisticsObjectBase& record) {
        record.setPageId(module.pid);
        record.setTemplateId(module.mid);
        record.setDmId(module.dmid);
        record.setVId(module.vid);
        record.setJigouId(module.jid);
        record.setRmStr(module.rm);
    };
    auto record = fnd::make<QVStatisticsObjectBase>();
    fill(*record);
    // A record handed out is read without the lock, so the last one is replaced, never changed.
    auto last = fnd::make<QVStatisticsObjectBase>();
    fill(*last);
    {
        std::lock_guard lastLock(lastModuleMutex);
        lastModule = std::move(last);
    }
    QVStatisticsViewBase::setStatisticsInfoWithObj(record);
    QVStatisticsDataCenter::postStatistics();
    // The data center's current page becomes this module's page id.
    QVStatisticsDataCenter::shareInstance()->setPageId(module.pid);
}

void my_web_view_controller::goto_login_status() {
    // Asks the page to log out through its own script function.
    web_call_obj_with_js("_AppCallJSFunc('web_logout')");
}

void my_web_view_controller::qiv_top_bar_select_left() {
    // Back steps through the page's history while there is any, and closes the screen only after
    // that.
    if (web_ && web_->web_view() && web_->web_view()->canGoBack()) {
        web_->web_view()->goBack();
        return;
    }
    web_call_close();
}

void my_web_view_controller::qiv_top_bar_select_right(const nlohmann::json&) {
    web_call_close();
}

void my_web_view_controller::jswebViewDidFinishLoad(const std::string& title) {
    if (topBar_) topBar_->setTitle(title);
}

void my_web_view_controller::qiv_bottom_bar_select_idx(int index) {
    if (bottomBar_) bottomBar_->set_highlighted(index);
}

void my_web_view_controller::backHere(const fnd::Notification&) {
    // When a screen is returned to, the last module posted by any controller is posted again;
    // nothing happens if there is none.
    auto record = last_module_record();
    if (!record) return;
    QVStatisticsViewBase::setStatisticsInfoWithObj(record);
    QVStatisticsDataCenter::postStatistics();
}

}  // namespace zorvan
