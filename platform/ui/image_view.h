#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fnd/run_loop.h"
#include "gfx/image.h"
#include "ui/view.h"

namespace ui {

// Where content of a size goes in a rectangle under a content mode.
gfx::Rect rectForContentMode(ContentMode mode, gfx::Size content, const gfx::Rect& bounds);

// Shows a picture (its highlighted picture while highlighted) placed by the content mode, or,
// while animating, steps through the animation pictures on the clock. Takes no touches unless
// told to.
class ImageView : public View {
  public:
    // How a picture is drawn on top of its own pixels: a pressed button darkens it, a disabled
    // one lightens it.
    enum class Adjustment { None, Darken, Lighten };

    ImageView();
    explicit ImageView(const gfx::Rect& frame);
    // Sized to the picture.
    explicit ImageView(gfx::ImagePtr image, gfx::ImagePtr highlightedImage = nullptr);
    ~ImageView() override;

    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image) {
        image_ = std::move(image);
        setNeedsDisplay();
    }
    const gfx::ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(gfx::ImagePtr image) {
        highlightedImage_ = std::move(image);
        setNeedsDisplay();
    }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) {
        highlighted_ = highlighted;
        setNeedsDisplay();
    }

    // Frames shown in turn over the duration (0: a thirtieth of a second per frame), the
    // given number of times (0: for ever); then the still picture shows again.
    const std::vector<gfx::ImagePtr>& animationImages() const { return frames_; }
    void setAnimationImages(std::vector<gfx::ImagePtr> images);
    const std::vector<gfx::ImagePtr>& highlightedAnimationImages() const {
        return highlightedFrames_;
    }
    void setHighlightedAnimationImages(std::vector<gfx::ImagePtr> images);
    double animationDuration() const;
    void setAnimationDuration(double seconds) { duration_ = seconds; }
    int animationRepeatCount() const { return repeatCount_; }
    void setAnimationRepeatCount(int count) { repeatCount_ = count < 0 ? 0 : count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // What is shown now.
    gfx::ImagePtr displayedImage() const;
    Adjustment adjustment() const { return adjustment_; }
    void setAdjustment(Adjustment adjustment) { adjustment_ = adjustment; }

    // How many times image views have resampled a picture (drawn it stretched or scaled) since
    // the program started: once per picture and size, then the kept copy is drawn, so a screen
    // that slides or stays still resamples none. Thread safe.
    static std::uint64_t picturesResampled();
    // How many device pixels of kept copies image views have blended over what lies beneath
    // (edges inside device pixels); the rest of an opaque picture is copied. Thread safe.
    static std::uint64_t keptPixelsBlended();

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    bool drawsWithinBounds() const override;
    std::optional<gfx::Rect> opaqueDrawingRect() const override;

  private:
    const std::vector<gfx::ImagePtr>& currentFrames() const;
    // Part of a kept copy, `x`, `y` device pixels from its top left corner.
    struct Piece {
        gfx::ImagePtr image;
        int x = 0, y = 0;
    };
    // Edges inside device pixels cover their share of them, so an opaque picture's copy is kept
    // as its opaque inside (copied when drawn) and the edge strips around it (blended).
    static constexpr std::size_t kMostPieces = 5;
    struct Drawn;
    // A kept copy of the picture drawn into `target`, covering the device pixels it touches:
    // its pieces, or the picture as it is, drawn from device pixel (x, y).
    struct Kept {
        const Drawn* drawn = nullptr;
        int x = 0, y = 0;
        bool asItIs = false;  // no copy needed: the picture lands on device pixels of its size
    };
    Kept drawnAtPixelSize(const gfx::Context& context, const gfx::ImagePtr& image,
                          const gfx::Rect& target);

    gfx::ImagePtr image_;
    gfx::ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::vector<gfx::ImagePtr> frames_;
    std::vector<gfx::ImagePtr> highlightedFrames_;
    double duration_ = 0;
    int repeatCount_ = 0;
    bool animating_ = false;
    double started_ = 0;
    fnd::RunLoop::TimerId endTimer_ = 0;
    Adjustment adjustment_ = Adjustment::None;
    // Keeps the copy in drawn_, in pieces when that lets most of it be copied.
    void keep(const gfx::ImagePtr& copy, bool pictureOpaque);
    void drawKept(gfx::Context& context, const Kept& kept);

    // The last picture drawn stretched or scaled, as drawn at its device pixel size.
    struct Drawn {
        gfx::ImagePtr from;
        gfx::InterpolationQuality quality = gfx::InterpolationQuality::Default;
        gfx::Rect inner;            // the picture's place inside the copy, in device pixels
        int width = 0, height = 0;  // the copy's size in device pixels
        std::array<Piece, kMostPieces> pieces;
        std::size_t count = 0;
    } drawn_;
};

}  // namespace ui
