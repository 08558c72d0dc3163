/*
 * Builds and drives one page of the image browser. initWithStyle_reuseIdentifier lays out the zoom
 * view, a hidden progress ring and a hidden retry view, and wires the tap recognizers; setSize
 * then fits the ring and the retry circle to the page. setImageName clears the page, records the
 * address and asks the shared image model to load it, with the cell as the model's delegate. The
 * model's progress, success and failure answers each pass through onMainFor, which drops any
 * answer whose address no longer matches imageName_. A retry tap calls setImageName again with the
 * same address.
 */
#include "kit/GRTableViewCellHandler.h"

#include <numbers>

#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "kit/GRImageZoomHandler.h"
#include "kit/GRProgressView.h"
#include "kit/create_active_factory.h"
#include "ui/screen.h"
#include "ui/scroll_view.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

void GRTableViewCellHandler::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                           std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    // The cell first takes the whole screen, and the pieces below are sized from the screen too
    // until setSize gives them the page's size.
    const gfx::Rect screen = ui::Screen::main().bounds();
    setFrame(screen);
    contentView()->setBackgroundColor(gfx::Color::blackColor());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    // Made with an empty frame; setImageName gives it the page's frame before each load.
    zoom_ = GRImageZoomHandler::create({});
    contentView()->addSubview(zoom_);
    progress_ = GRProgressView::create({0, 0, screen.width(), screen.height()});
    progress_->setHidden(true);
    contentView()->addSubview(progress_);

    // shared_from_this needs the cell to be owned by a shared pointer already, so the cell must be
    // made through fnd::make before this runs. The recognizer actions bind weakly, so they neither
    // keep the cell alive nor act after it has gone.
    auto self = std::static_pointer_cast<GRTableViewCellHandler>(shared_from_this());
    std::weak_ptr<GRTableViewCellHandler> weak = self;
    reload_ = fnd::make<ui::View>(gfx::Rect{0, 0, screen.width(), screen.height()});
    reload_->setBackgroundColor(gfx::Color::white(1, 0.2f));
    reload_->setHidden(true);
    auto retry = fnd::make<ui::TapGestureRecognizer>();
    retry->addAction(fnd::bindWeak(weak, &GRTableViewCellHandler::reloadGrAction));
    reload_->addGestureRecognizer(retry);
    auto label = fnd::make<ui::Label>(reload_->bounds());
    label->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                               ui::AutoresizingMask::FlexibleHeight);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setText("重试");
    label->setFont(gfx::Font::systemFont(design_units(54)));
    label->setTextColor(gfx::Color::white(1, 0.5f));
    reload_->addSubview(label);
    contentView()->addSubview(reload_);

    auto two = fnd::make<ui::TapGestureRecognizer>();
    two->setNumberOfTapsRequired(2);
    two->addAction(fnd::bindWeak(weak, &GRTableViewCellHandler::doubleTap));
    auto one = fnd::make<ui::TapGestureRecognizer>();
    // The single tap waits until the double tap has failed, so a double tap zooms without also
    // closing the browser.
    one->requireGestureRecognizerToFail(two);
    one->addAction(fnd::bindWeak(weak, &GRTableViewCellHandler::singleTap));
    addGestureRecognizer(one);
    addGestureRecognizer(two);
}

void GRTableViewCellHandler::set_image_zoom_delegate(
    std::weak_ptr<qiv_scan_scroll_delegate> delegate) {
    zoom_->setSrl_delegate(std::move(delegate));
}

void GRTableViewCellHandler::setSize(gfx::Size size) {
    size_ = size;
    progress_->setFrame({0, 0, size.width, size.height});
    // Example: a 320-wide page gives a side of 80, placed at x 120 and centred vertically, with a
    // corner radius of 40 that turns the square into a circle.
    const float side = size.width / 4;
    reload_->setFrame({(size.width - side) / 2, (size.height - side) / 2, side, side});
    reload_->layer().setCornerRadius(side / 2);
}

void GRTableViewCellHandler::refreshUI() {
    zoom_->setImage(nullptr);
    progress_->setHidden(true);
    reload_->setHidden(true);
}

void GRTableViewCellHandler::setImageName(const std::string& url) {
    // Clearing first removes the previous address's picture, ring or retry view from a reused
    // cell.
    refreshUI();
    // The address is stored before the request, so an answer the model gives at once on the main
    // thread already matches and is applied inline by onMainFor.
    imageName_ = url;
    zoom_->setNewFrame({0, 0, size_.width, size_.height});
    GRImageModel::shareImageModel()->updateUIWithImageUrl_delegate(
        url, std::static_pointer_cast<GRTableViewCellHandler>(shared_from_this()));
}

void GRTableViewCellHandler::onMainFor(const std::string& url,
                                       std::function<void(GRTableViewCellHandler&)> change) {
    auto apply = [weak = std::weak_ptr<GRTableViewCellHandler>(
                      std::static_pointer_cast<GRTableViewCellHandler>(shared_from_this())),
                  url, change = std::move(change)] {
        auto cell = weak.lock();
        if (cell && cell->imageName_ == url) change(*cell);
    };
    // On the main thread the change runs now; otherwise it is queued. The address check inside
    // apply happens when it runs, so an answer queued before the cell was reused for another
    // address is dropped.
    if (fnd::dispatch::main()->isCurrent())
        apply();
    else
        fnd::dispatch::async_main(std::move(apply));
}

void GRTableViewCellHandler::downLoadImageWithProgress_forURL(float fraction,
                                                              const std::string& url) {
    onMainFor(url, [fraction](GRTableViewCellHandler& cell) {
        cell.progress_->setHidden(false);
        cell.progress_->setProgress(fraction);
    });
}

void GRTableViewCellHandler::downLoadImageDidSucceedWithImage_forURL(const gfx::ImagePtr& image,
                                                                     const std::string& url) {
    onMainFor(url, [image](GRTableViewCellHandler& cell) {
        cell.progress_->setHidden(true);
        cell.reload_->setHidden(true);
        cell.zoom_->setImage(image);
    });
}

void GRTableViewCellHandler::downLoadImageDidFailForURL(const std::string& url) {
    onMainFor(url, [](GRTableViewCellHandler& cell) {
        // The emptied ring would show its "0%" through the retry button.
        cell.progress_->setProgress(0);
        cell.progress_->setHidden(true);
        cell.reload_->setHidden(false);
    });
}

void GRTableViewCellHandler::reloadGrAction() {
    setImageName(imageName_);
}

void GRTableViewCellHandler::singleTap() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The browsers observe the stop notification and ask their owners to remove them; the memory
    // notification follows it.
    center.post(kStopPreviewNotification);
    center.post(kClearMemoryNotification);
}

void GRTableViewCellHandler::doubleTap() {
    auto& scroll = *zoom_->scrollView();
    const float zoom = scroll.zoomScale();
    // A zoom inside [minimum, maximum) goes to the maximum; at the maximum, or outside the range,
    // it returns to the minimum. With a range of 1 to 3, a tap at 1 or 2 zooms to 3, and a tap at
    // 3 goes back to 1.
    if (zoom >= scroll.minimumZoomScale() && zoom < scroll.maximumZoomScale())
        scroll.setZoomScale_animated(scroll.maximumZoomScale(), true);
    else
        scroll.setZoomScale_animated(scroll.minimumZoomScale(), true);
}

}  // namespace zorvan
