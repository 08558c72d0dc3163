/*
 * Builds the album picker's several-pictures view. Both constructors call build, which creates the
 * bottom bar with a header (count label and finish button) and a scrolling thumbnail row. The
 * finish button and the scroll delegate are wired to controller_ through a weak binding. The
 * controller rebuilds the row through setThumbnailWithThumbImageArray_selectedImageArray and
 * updates the label through setSelectedCount.
 */
#include "kit/pictures/GRImageSelectorView.h"

#include <algorithm>

#include "kit/create_active_factory.h"
#include "kit/pictures/GRImageSelectorViewController.h"
#include "kit/pictures/GRImageSeletorThumbIcon.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/scroll_view.h"

namespace zorvan {

namespace {

// Shorthand that converts design units to points for every frame below.
float u(float value) {
    return design_units(value);
}

std::string countText(int count) {
    return "当前已选中" + std::to_string(count) + "张";
}

}  // namespace

GRImageSelectorView::GRImageSelectorView(const gfx::Rect& frame) : View(frame) {
    build();
}

GRImageSelectorView::GRImageSelectorView(const gfx::Rect& frame,
                                         std::weak_ptr<GRImageSelectorViewController> controller)
    : View(frame), controller_(std::move(controller)) {
    build();
}

void GRImageSelectorView::build() {
    setBackgroundColor(gfx::Color::rgba(1, 0, 0, 0.4f));
    const float h = bounds().height();
    auto bar =
        std::make_shared<ui::ImageView>(gfx::Rect{0, h - u(kBarHeight), u(640), u(kBarHeight)});
    bar->setBackgroundColor(gfx::Color::rgba(1, 0, 0, 0.5f));
    bar->setUserInteractionEnabled(true);
    addSubview(bar);

    auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, u(640), u(80)});
    header->setBackgroundColor(gfx::Color::rgba(0, 1, 0, 0.5f));
    bar->addSubview(header);
    finish_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    finish_->setFrame({bounds().width() - u(100), 0, u(100), u(80)});
    finish_->setBackgroundColor(gfx::Color::blackColor());
    finish_->addAction(fnd::bindWeak(controller_, &GRImageSelectorViewController::finishSelect),
                       ui::ControlEvent::TouchUpInside);
    header->addSubview(finish_);
    countLabel_ = std::make_shared<ui::Label>(gfx::Rect{0, 0, u(300), u(80)});
    countLabel_->setBackgroundColor(gfx::Color::clearColor());
    countLabel_->setTextColor(gfx::Color::grayColor());
    countLabel_->setTextAlignment(gfx::TextAlignment::Center);
    countLabel_->setAdjustsFontSizeToFitWidth(true);
    countLabel_->setText(countText(0));
    header->addSubview(countLabel_);

    auto area = std::make_shared<ui::View>(gfx::Rect{0, u(80), u(640), u(200)});
    area->setBackgroundColor(gfx::Color::rgba(0, 0, 1, 0.5f));
    bar->addSubview(area);
    scroll_ = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, u(640), u(200)});
    scroll_->setDelegate(controller_);
    // The content starts one point wider than the scroll view; the rebuild below keeps that
    // minimum.
    scroll_->setContentSize({scroll_->bounds().width() + 1, scroll_->bounds().height()});
    area->addSubview(scroll_);
}

void GRImageSelectorView::setThumbnailWithThumbImageArray_selectedImageArray(
    const std::vector<gfx::ImagePtr>& thumbnails, const std::vector<gfx::ImagePtr>& pictures) {
    // Iterates over a copy, because removeFromSuperview changes the subview list. Only thumbnail
    // icons are removed.
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(scroll_->subviews()))
        if (std::dynamic_pointer_cast<GRImageSeletorThumbIcon>(v)) v->removeFromSuperview();
    float x = u(10);
    for (std::size_t i = 0; i < thumbnails.size(); ++i) {
        // Icon i starts at 10 + 170i design units, so icons are 160 wide with 10-unit gaps.
        x = u(10 + kIconStep * float(i));
        auto icon = std::make_shared<GRImageSeletorThumbIcon>(
            gfx::Rect{x, u(10), u(kIconSide), u(kIconSide)}, controller_,
            fnd::bindWeak(controller_, &GRImageSelectorViewController::deleteThumbnail));
        icon->setThumbnailImage(thumbnails[i]);
        // A thumbnail with no picture at its index gets a null selected image.
        icon->setSelectedImage(i < pictures.size() ? pictures[i] : nullptr);
        scroll_->addSubview(icon);
        // After the loop, x is the end of the last step. Three icons give u(520), and an empty row
        // leaves u(10).
        x = u(10 + kIconStep * float(i + 1));
    }
    const float width = scroll_->bounds().width();
    scroll_->setContentSize({std::max(width + 1, x), scroll_->bounds().height()});
    // When the row overflows, it scrolls to its end so the newest icon is visible. The offset is
    // the content width minus the view width.
    if (scroll_->contentSize().width > width) {
        auto scroll = scroll_;
        const gfx::Point end{scroll_->contentSize().width - width, 0};
        ui::View::animate(0.3, [scroll, end] { scroll->setContentOffset(end); });
    }
}

void GRImageSelectorView::setSelectedCount(int count) {
    selectedCount_ = count;
    countLabel_->setText(countText(count));
}

}  // namespace zorvan
