#include "ui/image_view.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "fnd/clock.h"
#include "gfx/context.h"

namespace ui {

gfx::Rect rectForContentMode(ContentMode mode, gfx::Size c, const gfx::Rect& b) {
    float w = c.width, h = c.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            if (w <= 0 || h <= 0) return b;
            float sx = b.width() / w, sy = b.height() / h;
            float s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            w *= s;
            h *= s;
            return {b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h};
        }
        default:
            break;
    }
    float left = b.x(), right = b.maxX() - w, midX = b.x() + (b.width() - w) / 2;
    float top = b.y(), bottom = b.maxY() - h, midY = b.y() + (b.height() - h) / 2;
    switch (mode) {
        case ContentMode::Top:
            return {midX, top, w, h};
        case ContentMode::Bottom:
            return {midX, bottom, w, h};
        case ContentMode::Left:
            return {left, midY, w, h};
        case ContentMode::Right:
            return {right, midY, w, h};
        case ContentMode::TopLeft:
            return {left, top, w, h};
        case ContentMode::TopRight:
            return {right, top, w, h};
        case ContentMode::BottomLeft:
            return {left, bottom, w, h};
        case ContentMode::BottomRight:
            return {right, bottom, w, h};
        default:
            return {midX, midY, w, h};
    }
}

ImageView::ImageView() {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const gfx::Rect& frame) : ImageView() {
    setFrame(frame);
}

ImageView::ImageView(gfx::ImagePtr image, gfx::ImagePtr highlightedImage) : ImageView() {
    image_ = std::move(image);
    highlightedImage_ = std::move(highlightedImage);
    if (image_) setFrame({{0, 0}, image_->size()});
}

ImageView::~ImageView() {
    if (endTimer_) fnd::RunLoop::main().cancel(endTimer_);
}

void ImageView::setAnimationImages(std::vector<gfx::ImagePtr> images) {
    setNeedsDisplay();
    frames_ = std::move(images);
    if (frames_.empty()) stopAnimating();
}

void ImageView::setHighlightedAnimationImages(std::vector<gfx::ImagePtr> images) {
    setNeedsDisplay();
    highlightedFrames_ = std::move(images);
}

double ImageView::animationDuration() const {
    if (duration_ > 0) return duration_;
    return double(currentFrames().size()) / 30.0;
}

const std::vector<gfx::ImagePtr>& ImageView::currentFrames() const {
    return highlighted_ && !highlightedFrames_.empty() ? highlightedFrames_ : frames_;
}

void ImageView::startAnimating() {
    setNeedsDisplay();
    if (currentFrames().empty()) return;
    stopAnimating();
    animating_ = true;
    started_ = fnd::Clock::nowSeconds();
    double total = animationDuration() * repeatCount_;
    if (repeatCount_ > 0 && total > 0) {
        std::weak_ptr<fnd::Object> weak = weak_from_this();
        endTimer_ = fnd::RunLoop::main().schedule(started_ + total, [this, weak] {
            if (!weak.lock()) return;
            endTimer_ = 0;
            animating_ = false;
        });
    }
}

void ImageView::stopAnimating() {
    setNeedsDisplay();
    if (endTimer_) fnd::RunLoop::main().cancel(endTimer_);
    endTimer_ = 0;
    animating_ = false;
}

gfx::ImagePtr ImageView::displayedImage() const {
    const auto& frames = currentFrames();
    double duration = animationDuration();
    double elapsed = fnd::Clock::nowSeconds() - started_;
    bool over = repeatCount_ > 0 && elapsed + 1e-4 >= duration * repeatCount_;
    if (animating_ && !frames.empty() && !over) {
        std::size_t index = 0;
        if (duration > 0) {
            // Clock times near 1.7e9 carry some 1e-7 s of rounding: a frame due now is shown.
            double steps = elapsed / duration * double(frames.size()) + 1e-4;
            index = std::size_t(std::fmod(std::floor(steps), double(frames.size())));
        }
        return frames[std::min(index, frames.size() - 1)];
    }
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

gfx::Size ImageView::sizeThatFits(gfx::Size size) const {
    auto image = displayedImage();
    return image ? image->size() : size;
}

std::optional<gfx::Rect> ImageView::opaqueDrawingRect() const {
    if (typeid(*this) != typeid(ImageView)) return std::nullopt;  // a subclass may draw otherwise
    auto image = displayedImage();
    if (!image || !image->isOpaque()) return std::nullopt;
    return rectForContentMode(contentMode(), image->size(), bounds());
}

bool ImageView::drawsWithinBounds() const {
    if (typeid(*this) != typeid(ImageView)) return false;  // a subclass may draw more
    auto image = displayedImage();
    return !image || bounds().contains(rectForContentMode(contentMode(), image->size(), bounds()));
}

// Beyond this many pixels a stretched or scaled picture is drawn each time rather than kept.
constexpr std::int64_t kMostKeptPixels = 1024 * 1024;

gfx::ImagePtr ImageView::drawnAtPixelSize(const gfx::Context& context, const gfx::ImagePtr& image,
                                          const gfx::Rect& target) {
    if (animating_) return nullptr;  // the frames change on their own
    const gfx::AffineTransform d = context.deviceTransform();
    // Drawn in a bitmap of one scale: the same on both axes, upright and unturned.
    if (d.b != 0 || d.c != 0 || d.a <= 0 || d.a != d.d) return nullptr;
    const gfx::Rect r = d.apply(target);
    const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    if (!whole(r.minX()) || !whole(r.minY()) || !whole(r.maxX()) || !whole(r.maxY()))
        return nullptr;
    const int w = static_cast<int>(std::lround(r.width()));
    const int h = static_cast<int>(std::lround(r.height()));
    if (w <= 0 || h <= 0 || std::int64_t(w) * h > kMostKeptPixels) return nullptr;
    const gfx::Size upright = image->size();
    if (!image->isStretchable() && std::lround(upright.width * image->scale()) == w &&
        std::lround(upright.height * image->scale()) == h)
        return nullptr;  // drawn as it is, a copy already
    const gfx::InterpolationQuality quality = context.interpolationQuality();
    if (drawn_.from != image || drawn_.quality != quality || !drawn_.image ||
        drawn_.image->pixelWidth() != w || drawn_.image->pixelHeight() != h) {
        // In points at the device scale, as on screen: stretchable caps keep their size.
        const float scale = d.a;
        const gfx::Size size{float(w) / scale, float(h) / scale};
        gfx::Context bitmap(size, scale);
        bitmap.setInterpolationQuality(quality);
        bitmap.drawImage(image, {{0, 0}, size});
        drawn_ = {image, quality, bitmap.makeImage()};
    }
    return drawn_.image;
}

void ImageView::drawRect(gfx::Context& context, const gfx::Rect&) {
    auto image = displayedImage();
    if (!image) return;
    gfx::Rect target = rectForContentMode(contentMode(), image->size(), bounds());
    // Stretched or scaled onto whole device pixels, the picture is drawn once at that size and
    // copied on later frames: the same pixels, without resampling each time.
    if (auto drawn = drawnAtPixelSize(context, image, target)) image = std::move(drawn);
    if (adjustment_ == Adjustment::None) {
        context.drawImage(image, target);
        return;
    }
    // Tint the picture's own pixels only.
    context.beginTransparencyLayer(1);
    context.drawImage(image, target);
    context.setBlendMode(gfx::BlendMode::SourceAtop);
    context.setFillColor(adjustment_ == Adjustment::Darken ? gfx::Color::white(0, 0.3f)
                                                           : gfx::Color::white(1, 0.5f));
    context.fillRect(target);
    context.setBlendMode(gfx::BlendMode::Normal);
    context.endTransparencyLayer();
}

}  // namespace ui
