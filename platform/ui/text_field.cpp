/*
 * Implements a single-line editable text control that keeps its text and caret in an EditableText
 * buffer and draws either that text or a placeholder. Keyboard edits arrive through insertText,
 * deleteBackward and returnKeyPressed. Each of these asks the delegate through shouldChange before
 * touching the buffer, then runs didChange, which redraws, refreshes the clear button, sends
 * EditingChanged and posts a notification. Placement is computed by the ForBounds methods, which
 * layoutSubviews and drawRect both use, so the text area leaves room for whichever side views and
 * clear button are attached. The begin and end editing hooks are private members for TextEditing,
 * which the header makes a friend.
 */
#include "ui/text_field.h"

#include <algorithm>

#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "gfx/context.h"
#include "gfx/path.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/window.h"

namespace ui {

namespace {

// Side length of the square clear button, in points; clearButtonRectForBounds centres it
// vertically.
constexpr float kClearButtonSize = 19;
// Left and right text padding for any border style other than None; sizeThatFits adds it twice to
// the width.
constexpr float kSideInset = 7;

gfx::Color placeholderColor() {
    return gfx::Color::white(0.7f);
}

// The clear button: a grey disc with a cross.
class ClearButton : public Button {
  public:
    using Button::Button;
    // Draws a disc inset 2 points from the shorter side, darker while highlighted, with two
    // crossing strokes. For the 19-point button, d = 15 and each arm reaches a = 3.3 points from
    // the centre along both axes.
    void drawRect(gfx::Context& ctx, const gfx::Rect&) override {
        gfx::Rect b = bounds();
        float d = std::min(b.width(), b.height()) - 4;
        gfx::Rect disc{b.midX() - d / 2, b.midY() - d / 2, d, d};
        ctx.setFillColor(isHighlighted() ? gfx::Color::white(0.45f) : gfx::Color::white(0.7f));
        ctx.fillEllipse(disc);
        ctx.setStrokeColor(gfx::Color::whiteColor());
        ctx.setLineWidth(1.5f);
        float a = d * 0.22f;
        ctx.strokeLine({disc.midX() - a, disc.midY() - a}, {disc.midX() + a, disc.midY() + a});
        ctx.strokeLine({disc.midX() - a, disc.midY() + a}, {disc.midX() + a, disc.midY() - a});
    }
};

}  // namespace

TextField::TextField() : TextField(gfx::Rect{}) {}

TextField::TextField(const gfx::Rect& frame) : Control(frame) {
    // Starts transparent; only setBorderStyle(RoundedRect) gives it a white fill.
    setBackgroundColor(gfx::Color::clearColor());
    setOpaque(false);
}

TextField::~TextField() {
    // A field destroyed mid-edit still reports the end to the shared keyboard; the delegate is
    // neither asked nor told.
    if (isEditing()) Keyboard::shared().inputDidEndEditing(*this);
}

// Text set from code skips shouldChange and didChange, so no delegate question, EditingChanged
// action or change notification follows; the caret moves to the end.
void TextField::setText(std::string text) {
    setNeedsDisplay();
    buffer_.setText(std::move(text));
    updateClearButton();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    setNeedsDisplay();
    borderStyle_ = style;
    // Only RoundedRect sets a background colour; other styles keep whatever colour is already set.
    if (style == TextBorderStyle::RoundedRect) setBackgroundColor(gfx::Color::whiteColor());
    setNeedsLayout();
}

// ---- Side views --------------------------------------------------------------------------

bool TextField::shows(TextFieldViewMode mode) const {
    // Visibility depends on the current editing state, so it must be asked again after editing
    // starts or stops; editingChanged does this.
    switch (mode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return isEditing();
        case TextFieldViewMode::UnlessEditing:
            return !isEditing();
        case TextFieldViewMode::Always:
            return true;
    }
    // Reached only for a value outside the four named modes, which then acts like Never.
    return false;
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    setNeedsDisplay();
    clearButtonMode_ = mode;
    updateClearButton();
}

void TextField::updateClearButton() {
    setNeedsDisplay();
    // Both the mode and some text are needed. Example: mode WhileEditing, editing, text "a" shows
    // the button; deleting that character hides it on the next didChange.
    bool show = shows(clearButtonMode_) && hasText();
    // The button is made on first need and kept afterwards; later hides only detach it. Its
    // TouchUpInside action is bound to a weak pointer, so the button does not keep the field
    // alive.
    if (show && !clearButton_) {
        clearButton_ = std::make_shared<ClearButton>();
        std::weak_ptr<TextField> weak =
            std::static_pointer_cast<TextField>(weak_from_this().lock());
        clearButton_->addAction(fnd::bindWeak(weak, &TextField::clearText),
                                ControlEvent::TouchUpInside);
    }
    if (!clearButton_) return;
    // Attach or detach only on an actual change, so repeated calls do not re-add the subview.
    bool inside = clearButton_->superview().get() == this;
    if (show && !inside) addSubview(clearButton_);
    if (!show && inside) clearButton_->removeFromSuperview();
    // textRectForBounds narrows the text only while the button is a subview, so layout must rerun
    // after any change here.
    setNeedsLayout();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    setNeedsDisplay();
    // The old view is detached at once; the new one is attached later in layoutSubviews, and only
    // if its mode shows it.
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    setNeedsDisplay();
    leftViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view) {
    setNeedsDisplay();
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    setNeedsDisplay();
    rightViewMode_ = mode;
    setNeedsLayout();
}

// ---- Geometry ----------------------------------------------------------------------------

gfx::Rect TextField::borderRectForBounds(const gfx::Rect& bounds) const {
    // The border covers the whole bounds; insets are applied in textRectForBounds.
    return bounds;
}

gfx::Rect TextField::clearButtonRectForBounds(const gfx::Rect& b) const {
    // Example: bounds 200 by 31 with a border give right = 195, so the button sits at x 176, y 6,
    // 19 by 19; with no border it touches the edge at x 181.
    float right = b.maxX() - (borderStyle_ == TextBorderStyle::None ? 0 : 5);
    return {right - kClearButtonSize, b.midY() - kClearButtonSize / 2, kClearButtonSize,
            kClearButtonSize};
}

gfx::Rect TextField::leftViewRectForBounds(const gfx::Rect& b) const {
    // The size comes from the view's own frame, so callers size the side view and this only places
    // it flush left, vertically centred; no view gives an empty rect.
    if (!leftView_) return {};
    gfx::Size s = leftView_->frame().size;
    return {b.minX(), b.midY() - s.height / 2, s.width, s.height};
}

gfx::Rect TextField::rightViewRectForBounds(const gfx::Rect& b) const {
    if (!rightView_) return {};
    gfx::Size s = rightView_->frame().size;
    // Mirror of the left view: flush with the right edge, vertically centred.
    return {b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height};
}

// Starts from the full width, applies the border inset, then narrows for each visible accessory,
// keeping the full height. Example: bounds 200 by 31 with a border give 7 to 193; an attached
// clear button at x 176 pulls the right side to 174, so the width is 167.
gfx::Rect TextField::textRectForBounds(const gfx::Rect& b) const {
    float left = b.minX();
    float right = b.maxX();
    if (borderStyle_ != TextBorderStyle::None) {
        left += kSideInset;
        right -= kSideInset;
    }
    // max and min keep the border inset when a side view is narrower than it.
    if (leftView_ && shows(leftViewMode_)) left = std::max(left, leftViewRectForBounds(b).maxX());
    if (rightView_ && shows(rightViewMode_))
        right = std::min(right, rightViewRectForBounds(b).minX());
    // The 2-point gap keeps text off the button; the test follows whether the button is attached,
    // not its mode.
    if (clearButton_ && clearButton_->superview().get() == this)
        right = std::min(right, clearButtonRectForBounds(b).minX() - 2);
    // Width is floored at zero when views overlap, so drawing never gets a negative rect.
    return {left, b.minY(), std::max(0.0f, right - left), b.height()};
}

gfx::Rect TextField::placeholderRectForBounds(const gfx::Rect& b) const {
    return textRectForBounds(b);
}

gfx::Rect TextField::editingRectForBounds(const gfx::Rect& b) const {
    return textRectForBounds(b);
}

void TextField::layoutSubviews() {
    gfx::Rect b = bounds();
    // Sets the frame and attaches a shown view; a hidden view is detached only if this field is
    // its superview.
    auto place = [&](const std::shared_ptr<View>& view, bool show, const gfx::Rect& frame) {
        if (!view) return;
        if (show) {
            view->setFrame(frame);
            if (view->superview().get() != this) addSubview(view);
        } else if (view->superview().get() == this) {
            view->removeFromSuperview();
        }
    };
    place(leftView_, shows(leftViewMode_), leftViewRectForBounds(b));
    place(rightView_, shows(rightViewMode_), rightViewRectForBounds(b));
    // Only the frame is set here; whether the button is attached is settled by updateClearButton.
    if (clearButton_ && clearButton_->superview().get() == this)
        clearButton_->setFrame(clearButtonRectForBounds(b));
}

std::string TextField::displayedText() const {
    // Secure entry draws one bullet per UTF-16 unit of the real text, so a character outside the
    // basic plane shows as two bullets.
    if (!secure_) return buffer_.text();
    std::string dots;
    for (std::size_t i = fnd::str::length16(buffer_.text()); i > 0; --i)
        dots += "\u2022";
    return dots;
}

gfx::Size TextField::sizeThatFits(gfx::Size) const {
    // Measures what would be drawn, bullets when secure, and ignores the proposed size.
    float line = gfx::TextMeasurer::current()->lineHeight(font_);
    float width = gfx::TextMeasurer::current()->sizeOf(displayedText(), font_).width;
    float pad = borderStyle_ == TextBorderStyle::None ? 0 : 2 * kSideInset;
    // With a border: text width plus 14 and line height plus 10; with None, the bare text size.
    return {width + pad, line + (borderStyle_ == TextBorderStyle::None ? 0 : 10)};
}

void TextField::drawRect(gfx::Context& ctx, const gfx::Rect&) {
    gfx::Rect b = bounds();
    // A background image replaces any border drawing.
    if (background_) {
        ctx.drawImage(background_, b);
    } else {
        switch (borderStyle_) {
            case TextBorderStyle::None:
                break;
            case TextBorderStyle::Line:
                ctx.setStrokeColor(gfx::Color::blackColor());
                ctx.setLineWidth(1);
                // Insetting by half a point keeps the 1-point line fully inside the bounds.
                ctx.strokeRect(b.inset(0.5f, 0.5f));
                break;
            case TextBorderStyle::Bezel:
                ctx.setStrokeColor(gfx::Color::white(0.5f));
                ctx.setLineWidth(1);
                ctx.strokeRect(b.inset(0.5f, 0.5f));
                break;
            case TextBorderStyle::RoundedRect:
                ctx.setStrokeColor(gfx::Color::white(0.8f));
                ctx.setLineWidth(1);
                ctx.strokePath(gfx::Path::roundedRect(b.inset(0.5f, 0.5f), 5));
                break;
        }
    }
    // The placeholder shows only while the buffer is empty; an empty placeholder then draws
    // nothing.
    bool empty = buffer_.text().empty();
    const std::string& shown = empty ? placeholder_ : displayedText();
    if (shown.empty()) return;
    gfx::Rect area = empty ? placeholderRectForBounds(b) : textRectForBounds(b);
    auto measurer = gfx::TextMeasurer::current();
    gfx::Font font = font_;
    // Shrinking applies to real text only. It steps down one point at a time until the text fits
    // or reaches the floor, which is 4 when minimumFontSize is 0 or less. Example: 17 points,
    // floor 12.5, still too wide: 16, 15, 14, 13, then max(12.5, 12) = 12.5 and the loop stops.
    if (adjustsFont_ && !empty) {
        float minimum = minimumFontSize_ > 0 ? minimumFontSize_ : 4;
        while (font.pointSize() > minimum && measurer->sizeOf(shown, font).width > area.width())
            font = font.withSize(std::max(minimum, font.pointSize() - 1));
    }
    float h = measurer->lineHeight(font);
    // Centred by default; Top and Bottom pin the single line to the text area's edges.
    float y = area.midY() - h / 2;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top) y = area.minY();
    if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom) y = area.maxY() - h;
    ctx.save();
    // The clip keeps overlong text off side views; restore undoes it.
    ctx.clipToRect(area);
    // One line only: the placeholder is truncated at the tail in the light placeholder colour,
    // while real text is clipped in textColor_.
    ctx.drawText(shown, font, {area.x(), y, area.width(), h},
                 empty ? placeholderColor() : textColor_, alignment_,
                 empty ? gfx::LineBreakMode::TruncateTail : gfx::LineBreakMode::Clip, 1);
    ctx.restore();
}

// ---- First responder ---------------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const {
    // Disabled fields cannot take the keyboard.
    return isEnabled();
}

bool TextField::becomeFirstResponder() {
    // Both first-responder calls go through the editing machinery; Control's own versions are
    // reached through takeFirstResponder and giveUpFirstResponder.
    return beginEditing();
}

bool TextField::resignFirstResponder() {
    return resignEditing();
}

void TextField::firstResponderWasCleared() {
    finishEditing();
}

void TextField::willMoveToWindow(Window* window) {
    Control::willMoveToWindow(window);
    leaveWindowIfGone(window);
}

bool TextField::shouldBeginEditing() {
    auto d = delegate_.lock();
    // No delegate, or a delegate answering nullopt, counts as yes.
    return !d || d->textFieldShouldBeginEditing(*this).value_or(true);
}

bool TextField::shouldEndEditing() {
    auto d = delegate_.lock();
    return !d || d->textFieldShouldEndEditing(*this).value_or(true);
}

void TextField::editingChanged() {
    // When editing has just begun and clearsOnBeginEditing is set, the buffer is emptied directly,
    // with no delegate question or change events. The clear button and side views are refreshed
    // because WhileEditing and UnlessEditing depend on the editing state.
    if (isEditing() && clearsOnBeginEditing_) buffer_.setText("");
    updateClearButton();
    setNeedsLayout();
}

void TextField::didBeginEditing() {
    // Order: delegate first, then EditingDidBegin targets, then the notification.
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin, nullptr);
    fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification,
                                                  weak_from_this().lock());
}

void TextField::didEndEditing() {
    if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd, nullptr);
    fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification,
                                                  weak_from_this().lock());
}

void TextField::endTrackingWithTouch_withEvent(const Touch* touch, const Event* event) {
    Control::endTrackingWithTouch_withEvent(touch, event);
    // A tap that ends inside asks to become first responder, which the delegate can still refuse.
    if (isTouchInside() && !isFirstResponder()) becomeFirstResponder();
}

// ---- Keys --------------------------------------------------------------------------------

bool TextField::shouldChange(TextRange range, const std::string& replacement) {
    auto d = delegate_.lock();
    // No delegate, or a nullopt answer, lets the change go ahead.
    if (!d) return true;
    return d->textField_shouldChangeCharactersInRange_replacementString(*this, range, replacement)
        .value_or(true);
}

void TextField::didChange() {
    setNeedsDisplay();
    updateClearButton();
    sendActions(ControlEvent::EditingChanged, nullptr);
    fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification,
                                                  weak_from_this().lock());
}

bool TextField::insertText(const std::string& text) {
    if (text.empty()) return true;
    // Holds a strong reference so that a delegate or action dropping the last owner cannot destroy
    // the field before this method returns.
    auto keep = weak_from_this().lock();
    // Replaces the selection, or inserts at the caret when its length is zero; the caret ends
    // after the new text.
    TextRange range = buffer_.clamp(buffer_.selectedRange());
    if (!shouldChange(range, text)) return false;
    buffer_.replace(range, text);
    didChange();
    return true;
}

bool TextField::deleteBackward() {
    auto keep = weak_from_this().lock();
    TextRange range = buffer_.deletionRange();
    // Nothing before the caret and no selection: returns false without asking the delegate.
    if (range.length == 0) return false;
    if (!shouldChange(range, "")) return false;
    buffer_.replace(range, "");
    didChange();
    return true;
}

void TextField::returnKeyPressed() {
    auto keep = weak_from_this().lock();
    // Return is offered to shouldChange as "\n" at the selection only so the delegate can veto;
    // the buffer is never changed here.
    if (!shouldChange(buffer_.clamp(buffer_.selectedRange()), "\n")) return;
    bool ok = true;
    if (auto d = delegate_.lock()) ok = d->textFieldShouldReturn(*this).value_or(true);
    if (!ok) return;
    // Read before sending, so the keyboard goes away only if EditingDidEndOnExit had targets when
    // the key was pressed.
    bool handled = any(allControlEvents() & ControlEvent::EditingDidEndOnExit);
    sendActions(ControlEvent::EditingDidEndOnExit, nullptr);
    // With someone listening for the end on exit, the keyboard goes away.
    if (handled) resignFirstResponder();
}

bool TextField::clearText() {
    auto keep = weak_from_this().lock();
    // The delegate can refuse; an already empty field then returns true without change events.
    if (auto d = delegate_.lock())
        if (!d->textFieldShouldClear(*this).value_or(true)) return false;
    if (buffer_.text().empty()) return true;
    buffer_.setText("");
    didChange();
    return true;
}

}  // namespace ui
