#pragma once

#include "gfx/path.h"
#include "ui/layer.h"

namespace ui {

// A layer that fills (and strokes) a path, in its own bounds' coordinates; as a mask, only the
// filled shape shows.
class ShapeLayer : public Layer {
  public:
    const gfx::Path& path() const { return path_; }
    void setPath(gfx::Path path) { path_ = std::move(path); }
    const gfx::Color& fillColor() const { return fillColor_; }
    void setFillColor(const gfx::Color& color) { fillColor_ = color; }
    const gfx::Color& strokeColor() const { return strokeColor_; }
    void setStrokeColor(const gfx::Color& color) { strokeColor_ = color; }
    float lineWidth() const { return lineWidth_; }
    void setLineWidth(float width) { lineWidth_ = width; }
    bool usesEvenOddFill() const { return evenOdd_; }
    void setUsesEvenOddFill(bool evenOdd) { evenOdd_ = evenOdd; }

    void drawInContext(gfx::Context& context) override;

  private:
    gfx::Path path_;
    gfx::Color fillColor_ = gfx::Color::blackColor();
    gfx::Color strokeColor_;
    float lineWidth_ = 1;
    bool evenOdd_ = false;
};

}  // namespace ui
