/*
 * Declares the single-line text field, its delegate and the names of the notifications it posts.
 * The field combines Control for touches and actions with TextEditing<TextField> for
 * first-responder editing, and the friend declaration lets TextEditing reach the private hooks.
 * Plain inline setters store a value and mark the view for redraw, while setters that affect
 * placement are defined out of line and also request layout. Every delegate answer is an optional,
 * and nullopt is read as yes.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/font.h"
#include "gfx/image.h"
#include "gfx/text_measurer.h"
#include "ui/control.h"
#include "ui/text_editing.h"

namespace ui {

class TextField;
class Button;

inline constexpr const char* kTextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification =
    "UITextFieldTextDidChangeNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";

// Told about editing; the answers default to yes.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    // nullopt means no opinion; the field treats it like true.
    virtual std::optional<bool> textFieldShouldBeginEditing(TextField&) { return std::nullopt; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual std::optional<bool> textFieldShouldEndEditing(TextField&) { return std::nullopt; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // Asked before every key and every deletion; the range is in UTF-16 units.
    virtual std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(
        TextField&, TextRange, const std::string&) {
        return std::nullopt;
    }
    virtual std::optional<bool> textFieldShouldClear(TextField&) { return std::nullopt; }
    virtual std::optional<bool> textFieldShouldReturn(TextField&) { return std::nullopt; }
};

// Every style except None insets the text by 7 points per side, moves the clear button 5 points in
// from the right edge, and adds 14 by 10 in sizeThatFits.
enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
// Checked against the editing state each time shows() is asked; it is not a stored visibility.
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// One line of editable text. A tap makes it first responder (after asking the delegate),
// which brings up the keyboard (see Keyboard); the keys go through the delegate. The return
// key is offered as the replacement "\n" first (a refusal ends it there), then to
// textFieldShouldReturn; a yes sends EditingDidEndOnExit. Text set from code asks nobody.
class TextField : public Control, public TextEditing<TextField> {
  public:
    TextField();
    explicit TextField(const gfx::Rect& frame);
    ~TextField() override;

    // Held only weakly; an expired delegate is the same as none.
    const std::weak_ptr<TextFieldDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::string& text() const { return buffer_.text(); }
    // Bypasses the delegate and change events, and puts the caret at the end.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    // Drawn in a fixed light colour, only while the text is empty.
    void setPlaceholder(std::string placeholder) {
        placeholder_ = std::move(placeholder);
        setNeedsDisplay();
    }
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font) {
        font_ = font;
        setNeedsDisplay();
    }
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
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    const gfx::ImagePtr& background() const { return background_; }
    void setBackground(gfx::ImagePtr image) {
        background_ = std::move(image);
        setNeedsDisplay();
    }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) {
        clearsOnBeginEditing_ = clears;
        setNeedsDisplay();
    }
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    // Shrinks at draw time only, in 1-point steps, never below minimumFontSize, or 4 when that is
    // 0 or less.
    void setAdjustsFontSizeToFitWidth(bool adjusts) {
        adjustsFont_ = adjusts;
        setNeedsDisplay();
    }
    float minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(float size) {
        minimumFontSize_ = size;
        setNeedsDisplay();
    }

    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    // Replacements for the keyboard and a bar above it (kept, not shown).
    const std::shared_ptr<View>& inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<View> view) {
        inputView_ = std::move(view);
        setNeedsDisplay();
    }
    const std::shared_ptr<View>& inputAccessoryView() const { return accessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) {
        accessoryView_ = std::move(view);
        setNeedsDisplay();
    }

    // Keyboard traits of its own (the others come with TextEditing).
    bool isSecureTextEntry() const { return secure_; }
    // Changes only what is drawn and measured; text() still returns the typed characters.
    void setSecureTextEntry(bool secure) {
        secure_ = secure;
        setNeedsDisplay();
    }
    bool enablesReturnKeyAutomatically() const { return enablesReturn_; }
    void setEnablesReturnKeyAutomatically(bool enables) {
        enablesReturn_ = enables;
        setNeedsDisplay();
    }

    // Returned as stored; setSelectedRange clamps to the text first.
    TextRange selectedRange() const { return buffer_.selectedRange(); }
    void setSelectedRange(TextRange range) { buffer_.setSelectedRange(range); }

    // Editing as the keyboard drives it (see TextInput).
    bool insertText(const std::string& text) override;
    // False when there is nothing to delete or the delegate refuses.
    bool deleteBackward() override;
    void returnKeyPressed() override;
    // Also gates the clear button, which updateClearButton shows only when there is text.
    bool hasText() const override { return !buffer_.text().empty(); }
    // What the clear button does: asks the delegate, then empties the field.
    bool clearText();

    // The enabled state alone decides.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Where things go inside the bounds.
    gfx::Rect borderRectForBounds(const gfx::Rect& bounds) const;
    // The placeholder and editing rects both return this.
    gfx::Rect textRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect placeholderRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect editingRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect clearButtonRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect leftViewRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect rightViewRectForBounds(const gfx::Rect& bounds) const;
    // What is drawn for the text (bullets for secure entry).
    std::string displayedText() const;

    // Ignores the proposed size and measures the displayed text.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  protected:
    void layoutSubviews() override;
    void endTrackingWithTouch_withEvent(const Touch* touch, const Event* event) override;
    void willMoveToWindow(Window* window) override;
    void firstResponderWasCleared() override;

  private:
    friend class TextEditing<TextField>;
    bool shouldBeginEditing();
    bool shouldEndEditing();
    // Reach Control's own first-responder calls, since this class's overrides route into
    // TextEditing instead.
    bool takeFirstResponder() { return Control::becomeFirstResponder(); }
    bool giveUpFirstResponder() { return Control::resignFirstResponder(); }
    void editingChanged();
    void didBeginEditing();
    void didEndEditing();

    bool shows(TextFieldViewMode mode) const;
    bool shouldChange(TextRange range, const std::string& replacement);
    void didChange();
    void updateClearButton();

    std::weak_ptr<TextFieldDelegate> delegate_;
    // Text plus caret or selection, with ranges in UTF-16 units.
    EditableText buffer_;
    std::string placeholder_;
    // Default 17-point system font; sizeThatFits and drawing both measure with it.
    gfx::Font font_ = gfx::Font::systemFont(17);
    gfx::Color textColor_ = gfx::Color::blackColor();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    gfx::ImagePtr background_;
    bool clearsOnBeginEditing_ = false;
    bool adjustsFont_ = false;
    float minimumFontSize_ = 0;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> accessoryView_;
    // Created on first need and then reused; it is attached only while shown.
    std::shared_ptr<Button> clearButton_;
    bool secure_ = false;
    bool enablesReturn_ = false;
};

}  // namespace ui
