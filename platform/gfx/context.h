#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/affine_transform.h"
#include "gfx/color.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "gfx/path.h"

namespace gfx {

class Font;
enum class TextAlignment;
enum class LineBreakMode;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { NonZero, EvenOdd };
enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    Clear,
    Copy,
    SourceIn,
    SourceOut,
    SourceAtop,
    DestinationOver,
    DestinationIn,
    DestinationOut,
    DestinationAtop,
    Xor,
};

// A bitmap drawing context: size in points, a scale (pixels per point) and an opacity flag.
// The user space starts at the top left, y down, one unit per point. Not thread-safe: one
// context belongs to one thread at a time.
class Context {
  public:
    // An opaque context starts black; a transparent one starts clear. A size with no area or
    // beyond the picture limits gives an invalid context whose drawing does nothing.
    explicit Context(Size size, float scale = 1, bool opaque = false);
    // Draws into pixels someone else owns (a window's own image, for one): `pixelWidth` by
    // `pixelHeight` 32-bit words in cairo's ARGB32 layout, `stride` bytes a row, outliving the
    // context; their contents are kept. The size in points is the pixels' over the scale.
    Context(std::uint8_t* pixels, int pixelWidth, int pixelHeight, int stride, float scale);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    bool isValid() const;
    Size size() const { return size_; }
    float scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Graphics state: transform, clip, colours, line settings, alpha, blend mode, quality.
    void save();
    void restore();
    void translate(float tx, float ty);
    void scaleBy(float sx, float sy);
    void rotate(float radians);
    void concat(const AffineTransform& t);
    AffineTransform transform() const;        // user space to points
    AffineTransform deviceTransform() const;  // user space to device pixels
    // Moves user space by a distance in device pixels.
    void translateInDevice(float dx, float dy);

    void setFillColor(const Color& c);
    void setStrokeColor(const Color& c);
    void setLineWidth(float width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(float limit);
    void setLineDash(float phase, const std::vector<float>& lengths);  // empty: solid
    void setAlpha(float alpha);  // multiplies everything drawn
    void setBlendMode(BlendMode mode);
    void setInterpolationQuality(InterpolationQuality q);
    InterpolationQuality interpolationQuality() const;
    void setShouldAntialias(bool on);

    // Shapes.
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    // Makes the rectangle transparent (black in an opaque context), ignoring blend and alpha.
    void clearRect(const Rect& r);
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    void strokeLine(Point from, Point to);
    void fillPath(const Path& p, FillRule rule = FillRule::NonZero);
    void strokePath(const Path& p);

    // The current path, built in place and consumed by fill/stroke/clip.
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void quadTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    void addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    void addPath(const Path& p);
    void closePath();
    void fillCurrentPath(FillRule rule = FillRule::NonZero);
    void strokeCurrentPath();

    // Clipping narrows the clip until restore().
    void clipToRect(const Rect& r);
    void clipToPath(const Path& p, FillRule rule = FillRule::NonZero);
    void clipToCurrentPath(FillRule rule = FillRule::NonZero);
    Rect clipBoundingBox() const;  // in user space

    // Draws everything until endTransparencyLayer() apart, then composites it once with alpha.
    void beginTransparencyLayer(float alpha = 1);
    // The same for drawing known to stay inside the extent (user space): the layer is only as
    // large as the device pixels the extent touches.
    void beginTransparencyLayer(float alpha, const Rect& extent);
    void endTransparencyLayer();

    // Draws the picture upright into the rectangle (its orientation applied; a stretchable
    // picture keeps its caps). Uses the current alpha, blend mode and interpolation.
    void drawImage(const Image& image, const Rect& r);
    void drawImage(const ImagePtr& image, const Rect& r);
    // Like drawImage for a picture without caps, but its edge pixels carry on past the rectangle
    // instead of fading at it: for a bitmap whose copy is clipped to the rectangle later.
    void drawImagePadded(const Image& image, const Rect& r);
    // Draws the picture upright at its point size with its top left at the point.
    void drawImage(const ImagePtr& image, Point at);
    // Draws the stored bitmap one device pixel to a pixel (orientation and caps not applied)
    // with its top left at the device pixel: a plain copy where it is opaque, whatever the
    // scale. Uses the current alpha and blend mode.
    void drawImageInDevicePixels(const Image& image, int x, int y);
    // Tiles the picture (upright, at its point size) from the rectangle's origin.
    void drawTiledImage(const ImagePtr& image, const Rect& r);

    // Text through the installed text measurer (TextMeasurer::current()).
    void drawText(const std::string& text, const Font& font, const Rect& r, const Color& color,
                  TextAlignment alignment, LineBreakMode mode, int numberOfLines = 0);
    void drawText(const std::string& text, const Font& font, Point at, const Color& color);

    // A copy of the pixels drawn so far, with the context's scale; nullptr when invalid.
    ImagePtr makeImage() const;

    struct Impl;  // the backend's state (implementation only)
    Impl& impl() { return *impl_; }

  private:
    Size size_;
    float scale_;
    bool opaque_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
