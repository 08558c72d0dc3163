#pragma once

#include <map>
#include <optional>
#include <string>

#include "gfx/image.h"
#include "ui/control.h"

namespace ui {

class Label;
class ImageView;

enum class ButtonType {
    Custom,
    System,
    RoundedRect,
    DetailDisclosure,
    InfoLight,
    InfoDark,
    ContactAdd
};

// A control with a title, a picture and a background picture per control state. A value not
// set for the current state falls back to the normal state's. The title and picture sit side
// by side in the content rectangle (bounds less contentEdgeInsets), placed by the content
// alignment and moved by their own insets; the background picture fills the bounds. A pressed
// button darkens its pictures unless it has pictures for the highlighted state.
class Button : public Control {
  public:
    Button();
    explicit Button(const gfx::Rect& frame);
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    ButtonType buttonType() const { return type_; }

    void setTitle_forState(std::optional<std::string> title, ControlState state);
    void setTitleColor_forState(std::optional<gfx::Color> color, ControlState state);
    void setTitleShadowColor_forState(std::optional<gfx::Color> color, ControlState state);
    void setImage_forState(gfx::ImagePtr image, ControlState state);
    void setBackgroundImage_forState(gfx::ImagePtr image, ControlState state);
    std::optional<std::string> titleForState(ControlState state) const;
    std::optional<gfx::Color> titleColorForState(ControlState state) const;
    std::optional<gfx::Color> titleShadowColorForState(ControlState state) const;
    gfx::ImagePtr imageForState(ControlState state) const;
    gfx::ImagePtr backgroundImageForState(ControlState state) const;
    std::string currentTitle() const;
    gfx::Color currentTitleColor() const;
    gfx::ImagePtr currentImage() const;
    gfx::ImagePtr currentBackgroundImage() const;

    gfx::EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(gfx::EdgeInsets insets);
    gfx::EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(gfx::EdgeInsets insets);
    gfx::EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(gfx::EdgeInsets insets);
    bool adjustsImageWhenHighlighted() const { return adjustsHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts) {
        adjustsHighlighted_ = adjusts;
        setNeedsDisplay();
    }
    bool adjustsImageWhenDisabled() const { return adjustsDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts) {
        adjustsDisabled_ = adjusts;
        setNeedsDisplay();
    }
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool shows) {
        showsTouch_ = shows;
        setNeedsDisplay();
    }

    // The parts, made on first use (the label carries the font).
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    gfx::Rect contentRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect titleRectForContentRect(const gfx::Rect& content) const;
    gfx::Rect imageRectForContentRect(const gfx::Rect& content) const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    bool drawsWithinBounds() const override;

  protected:
    void layoutSubviews() override;
    void stateDidChange() override;
    std::vector<std::any> selectorForms() override;

  private:
    template <class T>
    static std::optional<T> lookup(const std::map<ControlState, T>& values, ControlState state);
    gfx::Size titleSize() const;
    gfx::Size imageSize() const;
    // Left edge of the title-and-picture pair in the content rectangle.
    float pairLeft(const gfx::Rect& content) const;
    void updateParts();

    ButtonType type_ = ButtonType::Custom;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, gfx::Color> titleColors_;
    std::map<ControlState, gfx::Color> shadowColors_;
    std::map<ControlState, gfx::ImagePtr> images_;
    std::map<ControlState, gfx::ImagePtr> backgrounds_;
    gfx::EdgeInsets contentInsets_;
    gfx::EdgeInsets titleInsets_;
    gfx::EdgeInsets imageInsets_;
    bool adjustsHighlighted_ = true;
    bool adjustsDisabled_ = true;
    bool showsTouch_ = false;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
};

}  // namespace ui
