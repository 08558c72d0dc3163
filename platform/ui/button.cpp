/*
 * Implements a button whose title, colours, image and background image are looked up per control
 * state, falling back to Normal. The title, colour and image setters store or erase a map entry
 * and then call updateParts. updateParts creates the label or image view on first need and pushes
 * the current values into them; state changes from Control arrive through stateDidChange and take
 * the same path. layoutSubviews reruns updateParts, shows or hides each part and frames it as one
 * side-by-side image-and-title pair. The background image is not a subview; drawRect paints it.
 */
#include "ui/button.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/sender.h"

namespace ui {

namespace {
// Below system version 7 the font is bold 15, otherwise regular 15. titleSize also uses it to
// measure a title before the label exists.
gfx::Font defaultFont() {
    return Screen::main().systemMajorVersion() < 7 ? gfx::Font::boldSystemFont(15)
                                                   : gfx::Font::systemFont(15);
}

// Moves a placed rectangle by its insets: half the difference when centred on that axis.
gfx::Rect nudge(gfx::Rect r, const gfx::EdgeInsets& i, bool centredX, bool centredY) {
    // Insets move the rect rather than shrink it. With left 10 and right 4 the rect moves 6 right,
    // or 3 when centred horizontally.
    float dx = i.left - i.right, dy = i.top - i.bottom;
    return r.offset(centredX ? dx / 2 : dx, centredY ? dy / 2 : dy);
}
}  // namespace

Button::Button() = default;

Button::Button(const gfx::Rect& frame) : Control(frame) {}

// Only the four icon types get a 22 by 22 frame; the others keep the default frame until sized.
std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    auto button = fnd::make<Button>();
    button->type_ = type;
    if (type == ButtonType::ContactAdd || type == ButtonType::InfoDark ||
        type == ButtonType::InfoLight || type == ButtonType::DetailDisclosure)
        button->setFrame({0, 0, 22, 22});
    return button;
}

// Matches the exact state first, then Normal. For example, in state Highlighted|Selected with only
// Normal and Highlighted set, the combined key is missing, so the Normal value comes back, not the
// Highlighted one.
template <class T>
std::optional<T> Button::lookup(const std::map<ControlState, T>& values, ControlState state) {
    if (auto it = values.find(state); it != values.end()) return it->second;
    if (auto it = values.find(ControlState::Normal); it != values.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle_forState(std::optional<std::string> title, ControlState state) {
    setNeedsDisplay();
    // nullopt erases the entry, so this state falls back to Normal again; an empty title is not
    // stored.
    if (title)
        titles_[state] = std::move(*title);
    else
        titles_.erase(state);
    // A first non-empty title creates the label here. Layout is requested because the title's size
    // moves the pair.
    updateParts();
    setNeedsLayout();
}

void Button::setTitleColor_forState(std::optional<gfx::Color> color, ControlState state) {
    setNeedsDisplay();
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    // No layout is requested, since colours do not change any size.
    updateParts();
}

void Button::setTitleShadowColor_forState(std::optional<gfx::Color> color, ControlState state) {
    setNeedsDisplay();
    if (color)
        shadowColors_[state] = *color;
    else
        shadowColors_.erase(state);
    updateParts();
}

void Button::setImage_forState(gfx::ImagePtr image, ControlState state) {
    setNeedsDisplay();
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    updateParts();
    setNeedsLayout();
}

// No updateParts call: the background is painted in drawRect, not by a subview.
void Button::setBackgroundImage_forState(gfx::ImagePtr image, ControlState state) {
    setNeedsDisplay();
    if (image)
        backgrounds_[state] = std::move(image);
    else
        backgrounds_.erase(state);
}

std::optional<std::string> Button::titleForState(ControlState state) const {
    return lookup(titles_, state);
}
std::optional<gfx::Color> Button::titleColorForState(ControlState state) const {
    return lookup(titleColors_, state);
}
std::optional<gfx::Color> Button::titleShadowColorForState(ControlState state) const {
    return lookup(shadowColors_, state);
}
gfx::ImagePtr Button::imageForState(ControlState state) const {
    // value_or(nullptr) only covers a missing entry, because the setters erase null images instead
    // of storing them.
    return lookup(images_, state).value_or(nullptr);
}
gfx::ImagePtr Button::backgroundImageForState(ControlState state) const {
    return lookup(backgrounds_, state).value_or(nullptr);
}

std::string Button::currentTitle() const {
    return titleForState(state()).value_or("");
}
gfx::ImagePtr Button::currentImage() const {
    return imageForState(state());
}
gfx::ImagePtr Button::currentBackgroundImage() const {
    return backgroundImageForState(state());
}

// An explicit colour for the state or Normal wins. Custom is checked before disabled, so a
// disabled Custom button stays white. Other types use the tint, at alpha 0.2 while highlighted.
gfx::Color Button::currentTitleColor() const {
    if (auto color = titleColorForState(state())) return *color;
    if (type_ == ButtonType::Custom) return gfx::Color::whiteColor();
    if (!isEnabled()) return gfx::Color::white(0.56f);
    gfx::Color tint = tintColor();
    return isHighlighted() ? tint.withAlpha(0.2f) : tint;
}

void Button::setContentEdgeInsets(gfx::EdgeInsets insets) {
    setNeedsDisplay();
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(gfx::EdgeInsets insets) {
    setNeedsDisplay();
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(gfx::EdgeInsets insets) {
    setNeedsDisplay();
    imageInsets_ = insets;
    setNeedsLayout();
}

// Created hidden; layoutSubviews unhides it once there is a title. titleLabel_ is assigned before
// updateParts, so updateParts does not re-enter creation.
std::shared_ptr<Label> Button::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = fnd::make<Label>();
        titleLabel_->setFont(defaultFont());
        titleLabel_->setBackgroundColor(gfx::Color::clearColor());
        titleLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
        titleLabel_->setHidden(true);
        addSubview(titleLabel_);
        updateParts();
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!imageView_) {
        imageView_ = fnd::make<ImageView>();
        imageView_->setContentMode(ContentMode::Center);
        imageView_->setHidden(true);
        // Inserted below the title label so the title draws over the image where they overlap.
        if (titleLabel_)
            insertSubview_belowSubview(imageView_, titleLabel_.get());
        else
            addSubview(imageView_);
        updateParts();
    }
    return imageView_;
}

void Button::updateParts() {
    // Parts are created when needed and never removed; a part with nothing to show is hidden in
    // layoutSubviews.
    if (!currentTitle().empty() && !titleLabel_) titleLabel();
    if (currentImage() && !imageView_) imageView();
    if (titleLabel_) {
        titleLabel_->setText(currentTitle());
        titleLabel_->setTextColor(currentTitleColor());
        titleLabel_->setShadowColor(titleShadowColorForState(state()));
    }
    if (imageView_) {
        imageView_->setImage(currentImage());
        auto adjustment = ImageView::Adjustment::None;
        // The image is adjusted only when no image is set for the exact current state. With only a
        // Normal image, a press darkens it, but a Highlighted image is shown as is. Highlight is
        // checked first, so a highlighted disabled button darkens rather than lightens.
        if (isHighlighted() && adjustsHighlighted_ && !images_.count(state()))
            adjustment = ImageView::Adjustment::Darken;
        else if (!isEnabled() && adjustsDisabled_ && !images_.count(state()))
            adjustment = ImageView::Adjustment::Lighten;
        imageView_->setAdjustment(adjustment);
    }
}

// Control calls this only after enabled, selected or highlighted actually changes.
void Button::stateDidChange() {
    updateParts();
    setNeedsLayout();
}

gfx::Size Button::titleSize() const {
    std::string title = currentTitle();
    // An empty title measures 0 by 0, which makes titleRectForContentRect return a zero rect at
    // the content centre.
    if (title.empty()) return {0, 0};
    // Uses the label's font once the label exists, so a font set through titleLabel() is what gets
    // measured.
    gfx::Font font = titleLabel_ ? titleLabel_->font() : defaultFont();
    gfx::Size s = gfx::TextMeasurer::current()->sizeOf(title, font);
    return {std::ceil(s.width), std::ceil(s.height)};
}

gfx::Size Button::imageSize() const {
    auto image = currentImage();
    return image ? image->size() : gfx::Size{0, 0};
}

gfx::Rect Button::contentRectForBounds(const gfx::Rect& bounds) const {
    return bounds.inset(contentInsets_);
}

// The title is clamped to the room left after the image. For content x 0 and width 100, an image
// 20 wide and a title 30 wide: total 50, Center gives 25, Right gives 50, and Left or Fill gives
// 0.
float Button::pairLeft(const gfx::Rect& content) const {
    gfx::Size image = imageSize();
    float title = std::min(titleSize().width, std::max(0.0f, content.width() - image.width));
    float total = image.width + title;
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Left:
        case ContentHorizontalAlignment::Fill:
            return content.x();
        case ContentHorizontalAlignment::Right:
            return content.maxX() - total;
        case ContentHorizontalAlignment::Center:
            break;
    }
    return content.x() + (content.width() - total) / 2;
}

namespace {
// The height is clamped to the content height, except under Fill, which takes the whole content
// height.
void placeVertically(ContentVerticalAlignment a, const gfx::Rect& content, float height, float* y,
                     float* h) {
    *h = std::min(height, content.height());
    switch (a) {
        case ContentVerticalAlignment::Top:
            *y = content.y();
            return;
        case ContentVerticalAlignment::Bottom:
            *y = content.maxY() - *h;
            return;
        case ContentVerticalAlignment::Fill:
            *y = content.y();
            *h = content.height();
            return;
        case ContentVerticalAlignment::Center:
            *y = content.y() + (content.height() - *h) / 2;
            return;
    }
}
}  // namespace

gfx::Rect Button::imageRectForContentRect(const gfx::Rect& content) const {
    gfx::Size image = imageSize();
    if (image.isEmpty()) return {content.center(), {0, 0}};
    float y, h;
    placeVertically(contentVerticalAlignment(), content, image.height, &y, &h);
    bool cx = contentHorizontalAlignment() == ContentHorizontalAlignment::Center;
    bool cy = contentVerticalAlignment() == ContentVerticalAlignment::Center;
    // The image sits at the pair's left edge; its insets are halved only on centred axes.
    return nudge({pairLeft(content), y, image.width, h}, imageInsets_, cx, cy);
}

gfx::Rect Button::titleRectForContentRect(const gfx::Rect& content) const {
    gfx::Size title = titleSize();
    if (title.isEmpty()) return {content.center(), {0, 0}};
    gfx::Size image = imageSize();
    // The title starts right after the image, even when the image is empty.
    float left = pairLeft(content) + image.width;
    float width = std::min(title.width, std::max(0.0f, content.maxX() - left));
    // Fill stretches the title to the content's right edge instead of its measured width.
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill)
        width = std::max(0.0f, content.maxX() - left);
    float y, h;
    placeVertically(contentVerticalAlignment(), content, title.height, &y, &h);
    bool cx = contentHorizontalAlignment() == ContentHorizontalAlignment::Center;
    bool cy = contentVerticalAlignment() == ContentVerticalAlignment::Center;
    return nudge({left, y, width, h}, titleInsets_, cx, cy);
}

// updateParts runs first so both parts exist and hold current values before they are framed.
// Hidden parts keep their old frame.
void Button::layoutSubviews() {
    updateParts();
    gfx::Rect content = contentRectForBounds(bounds());
    if (titleLabel_) {
        bool show = !currentTitle().empty();
        titleLabel_->setHidden(!show);
        if (show) titleLabel_->setFrame(titleRectForContentRect(content));
    }
    if (imageView_) {
        bool show = currentImage() != nullptr;
        imageView_->setHidden(!show);
        if (show) imageView_->setFrame(imageRectForContentRect(content));
    }
}

// The size argument is ignored, and only content insets count, not title or image insets. Image
// 20x20, title 40x18 and content insets of 5 on every side give 70 by 30.
gfx::Size Button::sizeThatFits(gfx::Size) const {
    gfx::Size image = imageSize(), title = titleSize();
    float w = image.width + title.width + contentInsets_.left + contentInsets_.right;
    float h = std::max(image.height, title.height) + contentInsets_.top + contentInsets_.bottom;
    if (auto background = currentBackgroundImage()) {
        w = std::max(w, background->size().width);
        h = std::max(h, background->size().height);
    }
    // System and RoundedRect buttons are at least 30 tall.
    if (type_ == ButtonType::System || type_ == ButtonType::RoundedRect) h = std::max(h, 30.0f);
    return {w, h};
}

// The background picture fills the bounds; image and title are subviews of their own. A
// subclass may draw more.
bool Button::drawsWithinBounds() const {
    // typeid of *this gives the dynamic type, so this is true only for Button itself, never for a
    // subclass.
    return typeid(*this) == typeid(Button);
}

void Button::drawRect(gfx::Context& context, const gfx::Rect&) {
    auto background = currentBackgroundImage();
    if (!background) return;
    // Follows the same rule as the image: the background is darkened only when none is set for the
    // exact current state.
    bool darken = isHighlighted() && adjustsHighlighted_ && !backgrounds_.count(state());
    if (!darken) {
        context.drawImage(background, bounds());
        return;
    }
    // The fill is drawn with SourceAtop inside a transparency layer, so it covers only pixels the
    // background painted and leaves its transparent parts clear.
    context.beginTransparencyLayer(1);
    context.drawImage(background, bounds());
    context.setBlendMode(gfx::BlendMode::SourceAtop);
    context.setFillColor(gfx::Color::white(0, 0.3f));
    context.fillRect(bounds());
    context.setBlendMode(gfx::BlendMode::Normal);
    context.endTransparencyLayer();
}

std::vector<std::any> Button::selectorForms() {
    // Adds Button ahead of the types Control passes to senderForms.
    return senderForms<Button, Control, View, fnd::Object>(this);
}

}  // namespace ui
