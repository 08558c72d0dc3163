/*
 * Drives a list screen from first load to each refresh. The first view load lays out the table and
 * a hidden notice bar, shows the cache or else a progress overlay, and starts a pass; initWithData
 * adds the top bar after that load. Every pass goes through startPass, which runs the subclass's
 * passWork on one serial queue and returns its Apply to the main thread. There, passEnded removes
 * the first-load overlay, reloads the table and ends a pull. The two switch notifications and the
 * picture shelf's callback lead back to a pass or a reload on the main thread.
 */
#include "sections/lists/hot_found_list_base.h"

#include "base/defaults_keys.h"
#include "base/notification_names.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/selector_table.h"
#include "fnd/thread_check.h"
#include "fnd/user_defaults.h"
#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/lists/hot_found_pictures.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// Every value of these screens, heights and y included, scales by the screen width.
float hotFoundUnit() {
    // Design units are for a 640-wide layout: a 320-point-wide screen gives 0.5, so 88 units
    // become 44 points.
    return ui::Screen::main().bounds().size.width / 640.f;
}

float hotFoundStatusBar() {
    auto& screen = ui::Screen::main();
    return screen.statusBarOverlap();
}

// Scales a rect given in design units; with a unit of 0.5, (280, 400, 80, 80) becomes (140, 200,
// 40, 40).
gfx::Rect hotFoundFrame(float x, float y, float w, float h) {
    const float u = hotFoundUnit();
    return {x * u, y * u, w * u, h * u};
}

}  // namespace

hot_found_list_base::~hot_found_list_base() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void hot_found_list_base::initWithData(std::shared_ptr<GRHotFoundData> data) {
    data_ = std::move(data);
    auto root = view();  // loads: the first load runs now
    root->setBackgroundColor(gfx::Color::rgb255(234, 234, 234));
    // The top bar is built after the load, so it is added to the root after the table and the
    // notice bar.
    buildTopBar();
}

void hot_found_list_base::viewDidLoad() {
    GRTableControlBase::viewDidLoad();
    setIsFirstLevel(true);
    auto root = view();
    const float width = root->bounds().size.width;
    // The table starts below the status bar and the 88-unit top bar: a status overlap of 20 and a
    // unit of 0.5 put it at 64.
    const float top = hotFoundStatusBar() + 88 * hotFoundUnit();
    tableView()->setFrame({0, top, width, root->bounds().size.height - top});

    tipView_ =
        GRMsgStatusTipView::create({0, top, width, 80 * hotFoundUnit()},
                                   GRMsgStatusTipView::NoNetworkBanner, self(), "tapTipView:");
    tipView_->setHidden(true);
    root->addSubview(tipView_);

    // The shelf reports decoded pictures by reloading the table, bound through a weak self rather
    // than the screen itself.
    pictures_ = hot_found_pictures::create(
        fnd::bindWeak(weakSelf<hot_found_list_base>(), &hot_found_list_base::reloadTable));

    isRefreshSuccess_ = false;
    // Without a cache there is nothing to show, so a progress overlay covers the wait;
    // overlayShown_ lets the first-load pass remove only an overlay that was actually put up.
    if (!showCache()) {
        overlayShown_ = true;
        general_fun::show_progress_in_view_with_frame_with_bg_color(
            root, hotFoundFrame(280, 400, 80, 80), gfx::Color::clearColor());
    }
    startPass(Origin::FirstLoad);

    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name :
         {notification_names::kSwitchQivIdNotify, notification_names::kSwitchQivCityNotify}) {
        // Posted from any thread; the pass starts on the main thread.
        center.addObserver(self(), name,
                           [weak = weakSelf<hot_found_list_base>()](const fnd::Notification&) {
                               fnd::dispatch::async_main(
                                   fnd::bindWeak(weak, &hot_found_list_base::requestDataNotify));
                           });
    }
}

void hot_found_list_base::buildTopBar() {
    const float u = hotFoundUnit();
    const float status = hotFoundStatusBar();
    auto root = view();
    auto strip = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 640 * u, status});
    strip->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    root->addSubview(strip);

    topBarView_ = std::make_shared<ui::ImageView>(gfx::Rect{0, status, 640 * u, 88 * u});
    topBarView_->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    topBarView_->setUserInteractionEnabled(true);
    root->addSubview(topBarView_);

    titleLabel_ = std::make_shared<ui::Label>(hotFoundFrame(140, 0, 360, 88));
    titleLabel_->setBackgroundColor(gfx::Color::clearColor());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setFont(gfx::Font::systemFont(36 * u));
    titleLabel_->setText(titleText());
    topBarView_->addSubview(titleLabel_);

    backButton_ = std::make_shared<ui::Button>(hotFoundFrame(0, 0, 140, 88));
    backButton_->setImage_forState(gfx::Image::named("message_back.png"), ui::ControlState::Normal);
    backButton_->setImage_forState(gfx::Image::named("message_back_over.png"),
                                   ui::ControlState::Highlighted);
    backButton_->setTitleColor_forState(gfx::Color::blackColor(), ui::ControlState::Normal);
    backButton_->addTarget(self<hot_found_list_base>(), &hot_found_list_base::close_view,
                           ui::ControlEvent::TouchUpInside);
    topBarView_->addSubview(backButton_);
    setBackButton(backButton_);
}

void hot_found_list_base::select_city(const std::string& name) {
    // Only stores and flushes the name; no pass starts here.
    fnd::UserDefaults::standard().set(defaults_keys::kHotCity, name);
    fnd::UserDefaults::standard().synchronize();
}

void hot_found_list_base::requestDataNotify() {
    startPass(Origin::Notify);
}

void hot_found_list_base::scrollToPageUp() {
    startPass(Origin::Pull);
}

void hot_found_list_base::scrollToPageDown() {
    // Loading more is not offered: the bottom's loading state ends at once.
    stopLoading();
}

void hot_found_list_base::tapTipView() {
    setNoticeShown(false);
}

void hot_found_list_base::close_view() {
    // Nothing happens once the navigation delegate is gone.
    if (auto nav = nav_delegate_.lock()) nav->close_view();
}

const fnd::SelectorTable* hot_found_list_base::selectors() const {
    // Built once; maps the selector name handed to the notice bar in viewDidLoad to tapTipView.
    static const fnd::SelectorTable table =
        fnd::SelectorTable().add("tapTipView:", &hot_found_list_base::tapTipView);
    return &table;
}

void hot_found_list_base::setNoticeShown(bool shown) {
    if (tipView_) tipView_->setHidden(!shown);
}

void hot_found_list_base::reloadTable() {
    FND_ASSERT_MAIN_THREAD();
    if (tableView()) tableView()->reloadData();
}

void hot_found_list_base::startPass(Origin origin) {
    FND_ASSERT_MAIN_THREAD();
    setNoticeShown(false);
    // One serial queue, made by the first pass, keeps passes in order and one at a time.
    if (!queue_) queue_ = fnd::dispatch::serial("get_info_data");
    ++passes_;
    // passWork() is called now, on the main thread; only its result runs on the queue, together
    // with a weak self and the origin.
    queue_->async([work = passWork(), weak = weakSelf<hot_found_list_base>(), origin] {
        Apply apply = work();
        fnd::dispatch::async_main([weak, apply = std::move(apply), origin] {
            auto screen = weak.lock();
            if (!screen) return;  // closed meanwhile: the result is dropped
            // A pass that returns an empty Apply still ends normally, so the overlay and the pull
            // state are still cleared.
            if (apply) apply(*screen);
            screen->passEnded(origin);
        });
    });
}

void hot_found_list_base::passEnded(Origin origin) {
    --passes_;
    // Only the first-load pass removes the overlay, and only if viewDidLoad showed it.
    if (origin == Origin::FirstLoad && overlayShown_) {
        overlayShown_ = false;
        general_fun::dismiss_progress_in_view(view());
    }
    reloadTable();
    // Ends the pull-to-refresh state only for a pass the pull started.
    if (origin == Origin::Pull) stopLoading();
}

void hot_found_list_base::downloadImageWithUrl(const std::string& url) {
    if (url.empty()) return;
    auto path = local_picture::path(local_picture::web_folder(), url);
    // No request when the address gives no local path or the file is already on disk.
    if (!path || fnd::file::exists(*path)) return;
    fnd::NotificationCenter::defaultCenter().postValue(
        net_word_img_down_load::kPictureRequestNotification,
        {{"data_url", url},
         {"never_down", false},
         {"down_and_write_dir", local_picture::web_folder()}});
}

std::string hot_found_list_base::linkForNetwork(const std::string& normal,
                                                const std::string& wifi) {
    auto network = NetworkUnit::sharedInstance();
    if (network->isWifiEnable()) return wifi.empty() ? normal : wifi;
    if (network->isNetworkDisable()) return "";
    return normal.empty() ? wifi : normal;
}

gfx::Size hot_found_list_base::pixelsFor(float designWidth, float designHeight) {
    // Design units to pixels: a unit of 0.5 and a screen scale of 2 leave a 100 by 60 design size
    // at 100 by 60 pixels.
    const float scale = hotFoundUnit() * gfx::Image::screenScale();
    return {designWidth * scale, designHeight * scale};
}

}  // namespace zorvan
