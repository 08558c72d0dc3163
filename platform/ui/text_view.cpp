/*
 * Implements a scrolling, multi-line text view that wraps its text to the view width and keeps the
 * scroll content height equal to the wrapped text height. It edits through the same EditableText
 * buffer as the field. Keyboard edits ask the delegate through shouldChange, then didChange
 * resizes the content, scrolls the caret's line into view, tells the delegate and posts a
 * notification. One delegate object serves as both the text delegate and the scroll delegate. It
 * draws no placeholder and sends no control actions.
 */
#include "ui/text_view.h"

#include <algorithm>

#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "gfx/context.h"
#include "ui/keyboard.h"
#include "ui/window.h"

namespace ui {

TextView::TextView() : TextView(gfx::Rect{}) {}

TextView::TextView(const gfx::Rect& frame) : ScrollView(frame) {
    setBackgroundColor(gfx::Color::whiteColor());
    setAlwaysBounceVertical(false);
}

TextView::~TextView() {
    if (isEditing()) Keyboard::shared().inputDidEndEditing(*this);
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    textDelegate_ = delegate;
    std::weak_ptr<ScrollViewDelegate> scroll;
    // The same object goes to ScrollView; the conversion compiles because TextViewDelegate is a
    // ScrollViewDelegate. An empty or expired delegate clears both.
    if (auto strong = delegate.lock()) scroll = std::shared_ptr<ScrollViewDelegate>(strong);
    ScrollView::setDelegate(std::move(scroll));
}

void TextView::setText(std::string text) {
    setNeedsDisplay();
    buffer_.setText(std::move(text));
    updateContentSize();
}

void TextView::setFont(const gfx::Font& font) {
    setNeedsDisplay();
    font_ = font;
    updateContentSize();
}

void TextView::setTextContainerInset(const gfx::EdgeInsets& inset) {
    setNeedsDisplay();
    containerInset_ = inset;
    updateContentSize();
}

void TextView::setEditable(bool editable) {
    setNeedsDisplay();
    editable_ = editable;
    // Turning editing off while the keyboard is up resigns it.
    if (!editable && isFirstResponder()) resignFirstResponder();
}

void TextView::setSelectedRange(TextRange range) {
    setNeedsDisplay();
    buffer_.setSelectedRange(range);
    // A selection set from code tells the delegate; setText does not.
    if (auto d = textDelegate_.lock()) d->textViewDidChangeSelection(*this);
}

gfx::Size TextView::textSize(float width) const {
    // The wrap width excludes both insets and the padding and is at least 1, so the measurer
    // always gets a positive width.
    float wrap =
        std::max(1.0f, width - containerInset_.left - containerInset_.right - 2 * kLinePadding);
    auto measurer = gfx::TextMeasurer::current();
    // An empty text, or one ending in a line break, still has a line for the caret.
    std::string text = buffer_.text();
    // Example: "ab\n" is measured as "ab\n " so the empty last line counts toward the height.
    if (text.empty() || text.back() == '\n') text += " ";
    gfx::Size s = measurer->sizeOf(text, font_, {wrap, gfx::TextMeasurer::kNoLimit});
    return {s.width + containerInset_.left + containerInset_.right + 2 * kLinePadding,
            s.height + containerInset_.top + containerInset_.bottom};
}

gfx::Size TextView::sizeThatFits(gfx::Size size) const {
    // A width of 0 or less falls back to the bounds width; the width asked for is returned as is,
    // and only the height comes from the text.
    float width = size.width > 0 ? size.width : bounds().width();
    gfx::Size s = textSize(width);
    return {width, s.height};
}

void TextView::updateContentSize() {
    float width = bounds().width();
    // Content is exactly as wide as the view, so only vertical scrolling arises.
    setContentSize({width, textSize(width).height});
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // The width may have changed, so the wrapped height is recomputed on every layout.
    updateContentSize();
}

void TextView::scrollRangeToVisible(TextRange range) {
    range = buffer_.clamp(range);
    // The caret's line: the height of the text up to the range's end.
    float width = bounds().width();
    float wrap =
        std::max(1.0f, width - containerInset_.left - containerInset_.right - 2 * kLinePadding);
    // Measures only the text up to the range end, with the same wrap width as textSize, so its
    // height marks the bottom of the caret's line.
    std::string upTo = fnd::str::substringTo16(buffer_.text(), range.location + range.length);
    if (upTo.empty() || upTo.back() == '\n') upTo += " ";
    auto measurer = gfx::TextMeasurer::current();
    float bottom = containerInset_.top +
                   measurer->sizeOf(upTo, font_, {wrap, gfx::TextMeasurer::kNoLimit}).height;
    float line = measurer->lineHeight(font_);
    // Targets one line ending at that bottom, extended by the bottom inset, and scrolls without
    // animation.
    scrollRectToVisible_animated({0, bottom - line, width, line + containerInset_.bottom}, false);
}

void TextView::drawRect(gfx::Context& ctx, const gfx::Rect&) {
    // An empty text draws nothing; there is no placeholder.
    if (buffer_.text().empty()) return;
    gfx::Rect b = bounds();
    float left = containerInset_.left + kLinePadding;
    float width = std::max(0.0f, b.width() - left - containerInset_.right - kLinePadding);
    gfx::Rect area{left, containerInset_.top, width, gfx::TextMeasurer::kNoLimit / 4};
    ctx.drawText(buffer_.text(), font_, area, textColor_, alignment_, gfx::LineBreakMode::WordWrap,
                 0);
}

// ---- First responder ---------------------------------------------------------------------

bool TextView::becomeFirstResponder() {
    return beginEditing();
}

bool TextView::resignFirstResponder() {
    return resignEditing();
}

void TextView::firstResponderWasCleared() {
    finishEditing();
}

void TextView::willMoveToWindow(Window* window) {
    ScrollView::willMoveToWindow(window);
    leaveWindowIfGone(window);
}

bool TextView::shouldBeginEditing() {
    auto d = textDelegate_.lock();
    return !d || d->textViewShouldBeginEditing(*this).value_or(true);
}

bool TextView::shouldEndEditing() {
    auto d = textDelegate_.lock();
    return !d || d->textViewShouldEndEditing(*this).value_or(true);
}

void TextView::didBeginEditing() {
    if (auto d = textDelegate_.lock()) d->textViewDidBeginEditing(*this);
    fnd::NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification,
                                                  weak_from_this().lock());
}

void TextView::didEndEditing() {
    if (auto d = textDelegate_.lock()) d->textViewDidEndEditing(*this);
    fnd::NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification,
                                                  weak_from_this().lock());
}

void TextView::touchesEnded_withEvent(const TouchSet& touches, const Event* event) {
    // The first tap on an editable view starts editing and is not passed to ScrollView; later taps
    // are.
    if (editable_ && !isFirstResponder()) {
        becomeFirstResponder();
        return;
    }
    ScrollView::touchesEnded_withEvent(touches, event);
}

// ---- Keys --------------------------------------------------------------------------------

bool TextView::shouldChange(TextRange range, const std::string& replacement) {
    auto d = textDelegate_.lock();
    if (!d) return true;
    return d->textView_shouldChangeTextInRange_replacementText(*this, range, replacement)
        .value_or(true);
}

void TextView::didChange() {
    setNeedsDisplay();
    updateContentSize();
    // Content size is updated first so the caret's rect lies inside the new content.
    scrollRangeToVisible(buffer_.selectedRange());
    if (auto d = textDelegate_.lock()) d->textViewDidChange(*this);
    fnd::NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification,
                                                  weak_from_this().lock());
}

bool TextView::insertText(const std::string& text) {
    if (text.empty()) return true;
    // Keeps the view alive through delegate callbacks until this method returns.
    auto keep = weak_from_this().lock();
    TextRange range = buffer_.clamp(buffer_.selectedRange());
    if (!shouldChange(range, text)) return false;
    buffer_.replace(range, text);
    didChange();
    return true;
}

bool TextView::deleteBackward() {
    auto keep = weak_from_this().lock();
    TextRange range = buffer_.deletionRange();
    // Caret at the start with no selection: nothing to delete, returns false.
    if (range.length == 0) return false;
    if (!shouldChange(range, "")) return false;
    buffer_.replace(range, "");
    didChange();
    return true;
}

}  // namespace ui
