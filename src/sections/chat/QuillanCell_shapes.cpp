// The drawn bubbles of QuillanCell: text and voice bubble pictures and the masks that give
// chat pictures the bubble's outline.
#include <algorithm>

#include "fnd/format.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/text_measurer.h"
#include "kit/create_active_factory.h"
#include "kit/pictures/GRImageTool.h"
#include "sections/chat/QuillanCell.h"
#include "ui/shape_layer.h"

namespace zorvan {

namespace {

// Converts design measurements to points for the parts of the drawing that scale with the layout.
float du(float value) {
    return design_units(value);
}

// Built once on first use and then shared by every own voice bubble.
const gfx::Color& ownFill() {
    static const gfx::Color colour = gfx::Color::rgb255(255, 127, 168);
    return colour;
}

}  // namespace

gfx::ImagePtr QuillanCell::get_min_img_with_size(gfx::Size size) const {
    return GRImageTool::chatBubbleImageOfMeWithSize(size);
}

gfx::ImagePtr QuillanCell::get_else_img_with_size(gfx::Size size) const {
    return GRImageTool::chatBubbleImageOfOtherWithSize(size);
}

// Draws the bubble once into a context 40 points wider than the bubble at scale 1, then builds
// each frame from it with the sound sign and, if allowed, the duration.
std::vector<gfx::ImagePtr> QuillanCell::voiceFrames(double seconds, gfx::Size size, bool showTime,
                                                    bool mine, bool still) const {
    const float a = size.width, b = size.height;
    const gfx::Size full(a + 40, b);
    gfx::Context base(full, 1, false);
    // A context that cannot be made gives an empty list, which the single-image callers turn into
    // null.
    if (!base.isValid()) return {};
    base.clearRect({0, 0, full.width, full.height});
    // An own outline is shifted 40 right, leaving its left 40 points for the duration; a partner's
    // starts at 0, leaving its right side for the duration.
    if (mine) {
        base.setFillColor(ownFill());
        gfx::Path outline;
        outline.addPath(GRImageTool::bubbleOutline(size, true),
                        gfx::AffineTransform::makeTranslation(40, 0));
        base.fillPath(outline);
    } else {
        base.setFillColor(gfx::Color::whiteColor());
        base.fillPath(GRImageTool::bubbleOutline(size, false));
    }
    gfx::ImagePtr bubble = base.makeImage();

    // No duration while the message is still sending or has failed.
    int state = dataInternal_ && dataInternal_->data ? dataInternal_->data->down_type : 0;
    const bool withTime = showTime && state != 1 && state != 2;
    // Rounded to whole seconds: 4.6 gives "5'" and 0.6 gives "1'".
    const std::string time = fnd::format("%d'", static_cast<int>(seconds + 0.5));
    const gfx::Rect sign =
        mine ? gfx::Rect(a, (b - 30) / 2, 30, 30) : gfx::Rect(du(24), (b - 30) / 2, 30, 30);
    const gfx::Rect timeRect =
        mine ? gfx::Rect(10, (b - 20) / 2, 30, 20) : gfx::Rect(a + 20, (b - 20) / 2, 30, 20);
    const char* pattern =
        mine ? "chat_sound_ptt_action_r_%d.png" : "chat_sound_ptt_action_l_%d.png";

    std::vector<gfx::ImagePtr> frames;
    // A still picture draws only frame 3; an animation draws frames 1 to 3 in order.
    for (int i = still ? 3 : 1; i <= 3; ++i) {
        gfx::Context c(full, 1, false);
        // A failed context stops the loop, so the list may be shorter than three frames.
        if (!c.isValid()) break;
        c.clearRect({0, 0, full.width, full.height});
        c.drawImage(bubble, gfx::Rect(0, 0, full.width, full.height));
        c.drawImage(gfx::Image::named(fnd::format(pattern, i)), sign);
        if (withTime)
            c.drawText(time, gfx::Font::systemFont(15), timeRect, gfx::Color::white(153.0f / 255),
                       gfx::TextAlignment::Left, gfx::LineBreakMode::Clip, 1);
        frames.push_back(c.makeImage());
    }
    return frames;
}

std::vector<gfx::ImagePtr> QuillanCell::get_img_from_min_by_second(double seconds, gfx::Size size,
                                                                   bool showTime) const {
    return voiceFrames(seconds, size, showTime, true, false);
}

gfx::ImagePtr QuillanCell::get_image_from_min_by_second(double seconds, gfx::Size size,
                                                        bool showTime) const {
    auto frames = voiceFrames(seconds, size, showTime, true, true);
    return frames.empty() ? nullptr : frames.front();
}

std::vector<gfx::ImagePtr> QuillanCell::get_img_from_else_by_second(double seconds, gfx::Size size,
                                                                    bool showTime) const {
    return voiceFrames(seconds, size, showTime, false, false);
}

gfx::ImagePtr QuillanCell::get_image_from_else_by_second(double seconds, gfx::Size size,
                                                         bool showTime) const {
    auto frames = voiceFrames(seconds, size, showTime, false, true);
    return frames.empty() ? nullptr : frames.front();
}

gfx::Path QuillanCell::picturePath(gfx::Size size, bool mine) const {
    // Example: with a limit of 368 and a picture 500 wide, w is 368 and an own outline starts at
    // 132; a picture 300 wide uses the full 300 at 0.
    const float limit = du(368);
    const float w = std::min(size.width, limit);
    // A partner's outline starts at the left edge; an own one ends at the right edge, where
    // its tail is, so a wide picture shows its right part.
    const float left = mine ? size.width - w : 0;
    gfx::Path path;
    path.addPath(GRImageTool::bubbleOutline({w, size.height}, mine),
                 gfx::AffineTransform::makeTranslation(left, 0));
    return path;
}

// The mask covers the picture from its origin, so it lines up with the image view whose layer it
// masks.
std::shared_ptr<ui::ShapeLayer> QuillanCell::set_image_path_with_size(gfx::Size size) const {
    auto layer = fnd::make<ui::ShapeLayer>();
    layer->setFrame({0, 0, size.width, size.height});
    layer->setPath(picturePath(size, true));
    return layer;
}

std::shared_ptr<ui::ShapeLayer> QuillanCell::set_else_image_path_with_size(gfx::Size size) const {
    auto layer = fnd::make<ui::ShapeLayer>();
    layer->setFrame({0, 0, size.width, size.height});
    layer->setPath(picturePath(size, false));
    return layer;
}

// A plain rectangle, with no tail or rounded corners, for bubbles whose outline is part of their
// image.
std::shared_ptr<ui::ShapeLayer> QuillanCell::default_path_with_size(gfx::Size size) {
    auto layer = fnd::make<ui::ShapeLayer>();
    layer->setFrame({0, 0, size.width, size.height});
    gfx::Path path;
    path.addRect({0, 0, size.width, size.height});
    layer->setPath(std::move(path));
    return layer;
}

}  // namespace zorvan
