/*
 * Helpers that the card's blocks share to build their views in the 640-wide design space. They
 * make labels, lines and pictures with a common look, read optional answer fields as text, name
 * grade badges, and measure remarks so that a block can grow to fit one. redrawAfterAnnouncement
 * connects a picture notification to a redraw on the main thread after the picture's file has been
 * loaded on a background queue.
 */
#include "sections/card/card_block_parts.h"

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/str.h"
#include "kit/GRLabelTool.h"
#include "kit/create_active_factory.h"
#include "service/downloaded_head_picture.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/view.h"

namespace zorvan::card_parts {

float units(float value) {
    return design_units(value);
}

gfx::Rect rect(float x, float y, float w, float h) {
    return create_active_factory::set_sub_frame({x, y, w, h});
}

gfx::Font font(float designSize) {
    return gfx::Font::systemFont(units(designSize));
}

std::shared_ptr<ui::Label> label(const gfx::Rect& frame, float designFontSize,
                                 const gfx::Color& color, gfx::TextAlignment alignment) {
    auto view = fnd::make<ui::Label>(frame);
    // A clear background lets the block's own colour show behind the text.
    view->setBackgroundColor(gfx::Color::clearColor());
    view->setFont(font(designFontSize));
    view->setTextColor(color);
    view->setTextAlignment(alignment);
    return view;
}

std::shared_ptr<ui::Label> keyLabel(const gfx::Rect& frame) {
    return label(frame, 24, kKeyColor, gfx::TextAlignment::Right);
}

std::shared_ptr<ui::Label> valueLabel(const gfx::Rect& frame) {
    return label(frame, 28, gfx::Color::blackColor(), gfx::TextAlignment::Left);
}

std::shared_ptr<ui::View> line(const gfx::Rect& frame) {
    auto view = fnd::make<ui::View>(frame);
    view->setBackgroundColor(kLineColor);
    return view;
}

std::shared_ptr<ui::ImageView> picture(const gfx::Rect& frame, const std::string& name) {
    auto view = fnd::make<ui::ImageView>(frame);
    view->setImage(gfx::Image::named(name));
    return view;
}

const std::string& text(const std::optional<std::string>& value) {
    // A function-local static keeps the returned reference valid after the call; returning a
    // temporary "" would leave it dangling.
    static const std::string empty;
    return value ? *value : empty;
}

std::optional<std::string> gradePicture(const std::string& prefix, const std::string& grade) {
    const int value = fnd::str::intValue(grade);
    // The parsed number, not the raw text, builds the name: prefix "credit_" and grade "2" give
    // "credit_2.png", while "0" or "4" give nullopt.
    if (value < 1 || value > 3) return std::nullopt;
    return prefix + std::to_string(value) + ".png";
}

gfx::Size remarkSize(const std::optional<std::string>& remark) {
    // An absent or empty remark is not measured and takes no space.
    if (text(remark).empty()) return {0, 0};
    // The width is the remark column scaled to the screen; 2000 units only bounds the height, so
    // the measured height follows the text.
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {units(kRemarkWidth), units(2000)}, remark, font(28), 0, gfx::TextAlignment::Left);
}

void redrawAfterAnnouncement(const fnd::Notification& announcement, std::function<void()> redraw) {
    // A notification without an address has nothing to load, so the redraw is only moved to the
    // main queue.
    if (!announcement.value.is_string()) {
        fnd::dispatch::async_main(std::move(redraw));
        return;
    }
    fnd::dispatch::async_global(
        [url = announcement.value.get<std::string>(), redraw = std::move(redraw)]() mutable {
            downloaded_head_picture(url);
            // The redraw is queued only after the file has been read, so it finds the picture.
            fnd::dispatch::async_main(std::move(redraw));
        });
}

}  // namespace zorvan::card_parts
