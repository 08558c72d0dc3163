#include "ui/image_view.h"

#include <algorithm>
#include <atomic>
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

namespace {
// Counted wherever views are drawn (snapshots may be taken off the main thread).
std::atomic<std::uint64_t> resampled{0};
std::atomic<std::uint64_t> blended{0};
}  // namespace

namespace {
// Far edges at the same fraction of a pixel: a picture sliding across the screen computes them
// from each place and so a few float steps apart, which no pixel shows.
bool nearlySame(const gfx::Rect& a, const gfx::Rect& b) {
    constexpr float kPixelShare = 1e-3f;
    return std::fabs(a.minX() - b.minX()) < kPixelShare &&
           std::fabs(a.minY() - b.minY()) < kPixelShare &&
           std::fabs(a.maxX() - b.maxX()) < kPixelShare &&
           std::fabs(a.maxY() - b.maxY()) < kPixelShare;
}
}  // namespace

std::uint64_t ImageView::picturesResampled() {
    return resampled.load(std::memory_order_relaxed);
}

std::uint64_t ImageView::keptPixelsBlended() {
    return blended.load(std::memory_order_relaxed);
}

void ImageView::keep(const gfx::ImagePtr& copy, bool pictureOpaque) {
    drawn_.pieces = {};
    drawn_.count = 0;
    const gfx::Rect& in = drawn_.inner;
    const auto inward = [](float v, bool up) {
        return std::fabs(v - std::round(v)) < 1e-3f ? int(std::lround(v))
                                                    : int(up ? std::ceil(v) : std::floor(v));
    };
    // The device pixels the picture covers whole.
    const int left = inward(in.minX(), true), right = inward(in.maxX(), false);
    const int top = inward(in.minY(), true), bottom = inward(in.maxY(), false);
    const int w = drawn_.width, h = drawn_.height;
    std::array<Piece, kMostPieces> pieces;
    std::size_t count = 0;
    const auto add = [&](int x, int y, int pw, int ph) {
        if (pw <= 0 || ph <= 0) return true;
        auto piece = copy->cropped(x, y, pw, ph);
        if (!piece) return false;
        pieces[count++] = {std::move(piece), x, y};
        return true;
    };
    // The opaque inside is copied onto the screen, only the strips around it are blended: the
    // same pixels as blending the whole copy, at a fraction of the cost on every frame it
    // slides.
    if (pictureOpaque && !copy->isOpaque() && left < right && top < bottom &&
        add(left, top, right - left, bottom - top) && pieces[0].image->isOpaque() &&
        add(0, 0, w, top) && add(0, bottom, w, h - bottom) && add(0, top, left, bottom - top) &&
        add(right, top, w - right, bottom - top)) {
        drawn_.pieces = std::move(pieces);
        drawn_.count = count;
        return;
    }
    drawn_.pieces[0] = {copy, 0, 0};
    drawn_.count = 1;
}

void ImageView::drawKept(gfx::Context& context, const Kept& kept) {
    for (std::size_t i = 0; i < kept.drawn->count; ++i) {
        const Piece& piece = kept.drawn->pieces[i];
        const int w = piece.image->pixelWidth(), h = piece.image->pixelHeight();
        if (!piece.image->isOpaque())
            blended.fetch_add(std::uint64_t(w) * std::uint64_t(h), std::memory_order_relaxed);
        context.drawImageInDevicePixels(*piece.image, kept.x + piece.x, kept.y + piece.y);
    }
}

ImageView::Kept ImageView::drawnAtPixelSize(const gfx::Context& context, const gfx::ImagePtr& image,
                                            const gfx::Rect& target) {
    if (animating_) return {};  // the frames change on their own
    const gfx::AffineTransform d = context.deviceTransform();
    // Drawn in a bitmap of one scale: the same on both axes, upright and unturned.
    if (d.b != 0 || d.c != 0 || d.a <= 0 || d.a != d.d) return {};
    const gfx::Rect r = d.apply(target);
    const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    const bool onGrid = whole(r.minX()) && whole(r.minY()) && whole(r.maxX()) && whole(r.maxY());
    // Edges inside device pixels: a stretchable picture's caps would move on the grid, so only a
    // plain one is kept, drawn in its place among whole pixels: the edge pixels hold their
    // share, so the copy is copied whole, without a clip that would cost a mask each frame.
    if (!onGrid && image->isStretchable()) return {};
    const auto outward = [&](float v, bool up) {
        return whole(v) ? std::round(v) : (up ? std::ceil(v) : std::floor(v));
    };
    const float x0 = outward(r.minX(), false), y0 = outward(r.minY(), false);
    const int w = static_cast<int>(outward(r.maxX(), true) - x0);
    const int h = static_cast<int>(outward(r.maxY(), true) - y0);
    if (w <= 0 || h <= 0 || std::int64_t(w) * h > kMostKeptPixels) return {};
    const gfx::Size upright = image->size();
    if (onGrid && !image->isStretchable() && std::lround(upright.width * image->scale()) == w &&
        std::lround(upright.height * image->scale()) == h)
        return {.drawn = nullptr, .x = int(x0), .y = int(y0), .asItIs = true};  // as it is
    const gfx::Rect inner = onGrid ? gfx::Rect{0, 0, float(w), float(h)}
                                   : gfx::Rect{r.minX() - x0, r.minY() - y0, r.width(), r.height()};
    const gfx::InterpolationQuality quality = context.interpolationQuality();
    const float scale = d.a;
    const gfx::Size size{float(w) / scale, float(h) / scale};
    if (drawn_.from != image || drawn_.quality != quality || drawn_.count == 0 ||
        drawn_.width != w || drawn_.height != h || !nearlySame(drawn_.inner, inner)) {
        // In points at the device scale, as on screen: stretchable caps keep their size.
        gfx::Context bitmap(size, scale);
        bitmap.setInterpolationQuality(quality);
        const gfx::Rect place{inner.x() / scale, inner.y() / scale, inner.width() / scale,
                              inner.height() / scale};
        bitmap.drawImage(image, place);
        gfx::ImagePtr copy = bitmap.makeImage();
        if (!copy) return {};
        drawn_.from = image;
        drawn_.quality = quality;
        drawn_.inner = inner;
        drawn_.width = w;
        drawn_.height = h;
        keep(copy, image->isOpaque());
        resampled.fetch_add(1, std::memory_order_relaxed);
    }
    return {.drawn = &drawn_, .x = int(x0), .y = int(y0), .asItIs = false};
}

void ImageView::drawRect(gfx::Context& context, const gfx::Rect&) {
    auto image = displayedImage();
    if (!image) return;
    gfx::Rect target = rectForContentMode(contentMode(), image->size(), bounds());
    // Stretched or scaled, the picture is drawn once at its device pixel size and copied on
    // later frames, without resampling each time. Where its edges fall inside device pixels the
    // copy can differ from drawing in place by a rounding step there.
    const Kept kept = drawnAtPixelSize(context, image, target);
    if (!kept.drawn && !kept.asItIs) resampled.fetch_add(1, std::memory_order_relaxed);
    const auto draw = [&] {
        if (kept.drawn)
            drawKept(context, kept);
        else if (kept.asItIs && image->orientation() == gfx::ImageOrientation::Up)
            // Copied pixel for pixel: no transform for the drawing library to resample through.
            context.drawImageInDevicePixels(*image, kept.x, kept.y);
        else
            context.drawImage(image, target);
    };
    if (adjustment_ == Adjustment::None) {
        draw();
    } else {
        // Tint the picture's own pixels only.
        context.beginTransparencyLayer(1);
        draw();
        context.setBlendMode(gfx::BlendMode::SourceAtop);
        context.setFillColor(adjustment_ == Adjustment::Darken ? gfx::Color::white(0, 0.3f)
                                                               : gfx::Color::white(1, 0.5f));
        context.fillRect(target);
        context.setBlendMode(gfx::BlendMode::Normal);
        context.endTransparencyLayer();
    }
}

}  // namespace ui
