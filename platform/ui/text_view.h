#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/font.h"
#include "gfx/text_measurer.h"
#include "ui/scroll_view.h"
#include "ui/text_editing.h"

namespace ui {

class TextView;

inline constexpr const char* kTextViewTextDidBeginEditingNotification =
    "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* kTextViewTextDidChangeNotification =
    "UITextViewTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidEndEditingNotification =
    "UITextViewTextDidEndEditingNotification";

// Told about editing; the answers default to yes. Also the text view's scroll view delegate.
class TextViewDelegate : public virtual ScrollViewDelegate {
  public:
    virtual std::optional<bool> textViewShouldBeginEditing(TextView&) { return std::nullopt; }
    virtual std::optional<bool> textViewShouldEndEditing(TextView&) { return std::nullopt; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
    // Asked before every key (a line break too) and every deletion; UTF-16 range.
    virtual std::optional<bool> textView_shouldChangeTextInRange_replacementText(
        TextView&, TextRange, const std::string&) {
        return std::nullopt;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
};

// Several lines of text in a scroll view, wrapped at its width; editable by default. A tap
// makes it first responder (after asking the delegate) and brings up the keyboard; every key,
// the return key's line break included, goes through the delegate, and an accepted change
// is followed by textViewDidChange and the caret scrolled into view. Text set from code asks
// nobody.
class TextView : public ScrollView, public TextEditing<TextView> {
  public:
    // Around the text inside the bounds; the text is also kept 5 points from each side.
    static constexpr float kLinePadding = 5;

    TextView();
    explicit TextView(const gfx::Rect& frame);
    ~TextView() override;

    const std::weak_ptr<TextViewDelegate>& delegate() const { return textDelegate_; }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);

    const std::string& text() const { return buffer_.text(); }
    void setText(std::string text);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color) {
        textColor_ = color;
        setNeedsDisplay();
    }
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment) {
        alignment_ = alignment;
        setNeedsDisplay();
    }
    const gfx::EdgeInsets& textContainerInset() const { return containerInset_; }
    void setTextContainerInset(const gfx::EdgeInsets& inset);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) {
        selectable_ = selectable;
        setNeedsDisplay();
    }
    // Links, phone numbers and so on that would be detected (kept, not acted on).
    unsigned dataDetectorTypes() const { return dataDetectors_; }
    void setDataDetectorTypes(unsigned types) {
        dataDetectors_ = types;
        setNeedsDisplay();
    }
    TextRange selectedRange() const { return buffer_.selectedRange(); }
    void setSelectedRange(TextRange range);
    void scrollRangeToVisible(TextRange range);

    const std::shared_ptr<View>& inputAccessoryView() const { return accessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) {
        accessoryView_ = std::move(view);
        setNeedsDisplay();
    }

    bool insertText(const std::string& text) override;
    bool deleteBackward() override;
    // Inserts a line break through the delegate like any key.
    void returnKeyPressed() override { insertText("\n"); }
    bool hasText() const override { return !buffer_.text().empty(); }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The size of the text with its insets at a width.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;

  protected:
    void layoutSubviews() override;
    void willMoveToWindow(Window* window) override;
    void firstResponderWasCleared() override;

  private:
    friend class TextEditing<TextView>;
    bool shouldBeginEditing();
    bool shouldEndEditing();
    bool takeFirstResponder() { return ScrollView::becomeFirstResponder(); }
    bool giveUpFirstResponder() { return ScrollView::resignFirstResponder(); }
    void editingChanged() {}
    void didBeginEditing();
    void didEndEditing();

    bool shouldChange(TextRange range, const std::string& replacement);
    void didChange();
    void updateContentSize();
    gfx::Size textSize(float width) const;

    std::weak_ptr<TextViewDelegate> textDelegate_;
    EditableText buffer_;
    gfx::Font font_ = gfx::Font::systemFont(12);
    gfx::Color textColor_ = gfx::Color::blackColor();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    gfx::EdgeInsets containerInset_{8, 0, 8, 0};
    bool editable_ = true;
    bool selectable_ = true;
    unsigned dataDetectors_ = 0;
    std::shared_ptr<View> accessoryView_;
};

}  // namespace ui
