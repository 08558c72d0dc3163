// View snapshots and pictures drawn from other pictures.
#include <algorithm>
#include <cmath>

#include "fnd/file.h"
#include "gfx/context.h"
#include "kit/general_deal_fun.h"
#include "kit/picture_tools.h"
#include "kit/pictures/dealImagePart.h"
#include "ui/image_view.h"
#include "ui/render.h"
#include "ui/view.h"

namespace zorvan {

namespace {

// The view drawn with its longer side at `length` pixels on the background given.
gfx::ImagePtr snapshotWithLongerSide(const std::shared_ptr<ui::View>& view, float length,
                                     const gfx::Color& background) {
    // Sets the view's background before drawing and never restores it, so the view keeps the new
    // colour afterwards.
    if (!view) return nullptr;
    view->setBackgroundColor(background);
    gfx::Size s = view->frame().size;
    if (s.isEmpty()) return nullptr;
    // k scales the longer side to length. For example, with length 1024 a 512×256 view gives k = 2
    // and a 1024×512 canvas; the sizes are rounded to whole pixels.
    float k = length / std::max(s.width, s.height);
    gfx::Context context({std::round(s.width * k), std::round(s.height * k)}, 1, false);
    if (!context.isValid()) return nullptr;
    // Scaling the context lets the view render in its own point coordinates while filling the
    // larger or smaller canvas.
    context.scaleBy(k, k);
    ui::renderInContext(*view, context);
    return context.makeImage();
}

}  // namespace

gfx::ImagePtr dealImagePart::getImageFromView(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    // Draws at the view's own frame size with scale 1, so one point becomes one pixel and nothing
    // is resized.
    gfx::Context context(view->frame().size, 1, false);
    if (!context.isValid()) return nullptr;
    ui::renderInContext(*view, context);
    return context.makeImage();
}

gfx::ImagePtr dealImagePart::getImageFromView_640(const std::shared_ptr<ui::View>& view) {
    // Both of these draw the longer side at 1024 pixels on a clear background.
    return snapshotWithLongerSide(view, 1024, gfx::Color::clearColor());
}

gfx::ImagePtr dealImagePart::getImageFromView_1280(const std::shared_ptr<ui::View>& view) {
    return snapshotWithLongerSide(view, 1024, gfx::Color::clearColor());
}

gfx::ImagePtr dealImagePart::getImageFromView_1920(const std::shared_ptr<ui::View>& view) {
    return general_deal_fun::getImageFromView_1920(view);
}

gfx::ImagePtr dealImagePart::getImageFromView_640_with_color(
    const std::shared_ptr<ui::View>& view) {
    // Same size as the two above, but the white background fills any transparent areas.
    return snapshotWithLongerSide(view, 1024, gfx::Color::whiteColor());
}

gfx::ImagePtr dealImagePart::getImageFrom_image_640(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    gfx::Size s = image->size();
    // Only pictures with both sides under 640 come back unchanged. For example, 639×400 is
    // returned as is, while 640×400 goes to withLongerSide.
    if (s.width < 640 && s.height < 640) return image;
    return picture_tools::withLongerSide(image, 640);
}

// Builds the picture from image-view children alone rather than rendering the view. Only direct
// children that are ImageViews, visible and holding an image are drawn, each into its frame scaled
// by the same k.
gfx::ImagePtr dealImagePart::getImageFromViewByDrawImage(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    gfx::Size s = view->frame().size;
    if (s.isEmpty()) return nullptr;
    // With a 320×480 view, k = 640/480 ≈ 1.333, giving a canvas of about 426.7×640.
    float k = 640 / std::max(s.width, s.height);
    gfx::Context context({s.width * k, s.height * k}, 1, false);
    if (!context.isValid()) return nullptr;
    for (const auto& child : view->subviews()) {
        auto picture = std::dynamic_pointer_cast<ui::ImageView>(child);
        if (!picture || picture->isHidden() || !picture->image()) continue;
        gfx::Rect f = picture->frame();
        context.drawImage(picture->image(), gfx::Rect(f.origin.x * k, f.origin.y * k,
                                                      f.size.width * k, f.size.height * k));
    }
    return context.makeImage();
}

// The canvas takes the bottom picture's size. top is drawn at the origin without scaling, so any
// part beyond bottom's bounds is cut off. A null top just redraws bottom.
gfx::ImagePtr dealImagePart::addImage_toImage(const gfx::ImagePtr& top,
                                              const gfx::ImagePtr& bottom) {
    if (!bottom) return nullptr;
    gfx::Context context(bottom->size(), 1, false);
    if (!context.isValid()) return nullptr;
    context.drawImage(bottom, gfx::Point(0, 0));
    if (top) context.drawImage(top, gfx::Point(0, 0));
    return context.makeImage();
}

// Stacks the pictures into one vertical strip. Each item is a file path to load or a picture
// already in memory. Items that fail to load or have an empty size are dropped before any heights
// are summed.
gfx::ImagePtr dealImagePart::get_pin_img_from_array(const std::vector<StripItem>& items) {
    std::vector<gfx::ImagePtr> pictures;
    for (const StripItem& item : items) {
        gfx::ImagePtr picture;
        if (const auto* path = std::get_if<std::string>(&item)) {
            picture = gfx::Image::fromFile(*path);
        } else {
            picture = std::get<gfx::ImagePtr>(item);
        }
        if (picture && !picture->size().isEmpty()) pictures.push_back(picture);
    }
    // Checked before pictures.size() - 1 is used, so that subtraction cannot wrap.
    if (pictures.empty()) return nullptr;
    constexpr float kWidth = 420, kMargin = 10;
    // Height is the two outer margins, one margin between each pair, plus every picture at width
    // 420 with its aspect ratio kept. For example, pictures of 840×600 and 420×420 give 20 + 10 +
    // 300 + 420 = 750, on a 440-wide canvas.
    float height = 2 * kMargin + kMargin * static_cast<float>(pictures.size() - 1);
    for (const auto& p : pictures)
        height += kWidth * p->size().height / p->size().width;
    gfx::Context context({kWidth + 2 * kMargin, height}, 1, false);
    if (!context.isValid()) return nullptr;
    float y = kMargin;
    for (const auto& p : pictures) {
        float h = kWidth * p->size().height / p->size().width;
        context.drawImage(p, gfx::Rect(kMargin, y, kWidth, h));
        y += h + kMargin;
    }
    return context.makeImage();
}

// Redraws the view's picture with a grey outline along the top edge. A 1-wide line runs from 0 to
// start and from end to the right edge. A 0.4-wide V dips between them to the bottom: with start
// 100 and end 140, its tip is at (120, h). The view's picture is replaced with the result.
void dealImagePart::drawLine_withEndPoint_withImageView(
    float start, float end, const std::shared_ptr<ui::ImageView>& view) {
    if (!view) return;
    view->setBackgroundColor(gfx::Color::clearColor());
    gfx::Rect frame = view->frame();
    const float w = frame.size.width, h = frame.size.height;
    gfx::Context context(frame.size, 1, false);
    if (!context.isValid()) return;
    if (view->image()) context.drawImage(view->image(), frame);
    context.setLineCap(gfx::LineCap::Round);
    context.setShouldAntialias(true);
    context.setStrokeColor(gfx::Color::rgb255(166, 166, 166));
    context.setLineWidth(1);
    context.strokeLine({0, 0}, {start, 0});
    context.setLineWidth(0.4f);
    context.strokeLine({start, 0}, {(start + end) / 2, h});
    context.strokeLine({(start + end) / 2, h}, {end, 0});
    context.setLineWidth(1);
    context.strokeLine({end, 0}, {w, 0});
    view->setImage(context.makeImage());
}

void dealImagePart::changeViewSizeDivideNine_withTopLeft(
    const std::vector<std::shared_ptr<ui::View>>& views,
    const std::vector<gfx::ImagePtr>& pictures) {
    // Does nothing unless both lists are non-empty and the same length. Each view is tiled with
    // the picture at its own index, and null views are skipped.
    if (views.empty() || views.size() != pictures.size()) return;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i]) views[i]->setBackgroundColor(gfx::Color::pattern(pictures[i]));
    }
}

}  // namespace zorvan
