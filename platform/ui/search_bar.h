/*
 * Declares the search bar and the delegate it reports to. Delegate questions return
 * optional<bool>, where nullopt means no answer and the field decides as it would by default. The
 * bar holds its delegate weakly and owns its text field, plus a cancel button and a prompt label
 * made on demand.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/image.h"
#include "ui/bar_style.h"
#include "ui/text_input.h"
#include "ui/view.h"

namespace ui {

class SearchBar;
class TextField;
class Button;
class Label;

// Told about the bar's field and buttons; the answers default to yes.
class SearchBarDelegate {
  public:
    virtual ~SearchBarDelegate() = default;
    // The default nullopt is passed through to the field unchanged, so the field's own default
    // applies.
    virtual std::optional<bool> searchBarShouldBeginEditing(SearchBar&) { return std::nullopt; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual std::optional<bool> searchBarShouldEndEditing(SearchBar&) { return std::nullopt; }
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    // Called after each EditingChanged on the field, with the field's current text.
    virtual void searchBar_textDidChange(SearchBar&, const std::string&) {}
    virtual std::optional<bool> searchBar_shouldChangeTextInRange_replacementText(
        SearchBar&, TextRange, const std::string&) {
        return std::nullopt;
    }
    // The keyboard's search (return) key.
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    // Sent on the cancel button's TouchUpInside while it sits in the bar.
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
    virtual void searchBarBookmarkButtonClicked(SearchBar&) {}
};

// A search field on a bar, with an optional prompt above it and a cancel button beside it.
// The field is first responder while the user types; the keyboard's return key is the search
// button.
class SearchBar : public View {
  public:
    SearchBar();
    explicit SearchBar(const gfx::Rect& frame);
    ~SearchBar() override;

    // Held weakly: the bar never keeps its delegate alive, and calls stop once it expires.
    const std::weak_ptr<SearchBarDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::string& text() const;
    void setText(std::string text);
    const std::string& placeholder() const;
    void setPlaceholder(std::string placeholder);
    const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string prompt);
    bool showsCancelButton() const { return showsCancel_; }
    // Same as the animated form, whose animated flag has no effect.
    void setShowsCancelButton(bool shows) { setShowsCancelButton_animated(shows, false); }
    void setShowsCancelButton_animated(bool shows, bool animated);
    bool showsBookmarkButton() const { return showsBookmark_; }
    // Stores the flag and asks for a redraw.
    void setShowsBookmarkButton(bool shows) {
        showsBookmark_ = shows;
        setNeedsDisplay();
    }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    const std::optional<gfx::Color>& barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<gfx::Color> color);
    const gfx::ImagePtr& backgroundImage() const { return backgroundImage_; }
    // Drawn stretched over the bounds by drawRect.
    void setBackgroundImage(gfx::ImagePtr image) {
        backgroundImage_ = std::move(image);
        setNeedsDisplay();
    }
    KeyboardType keyboardType() const;
    void setKeyboardType(KeyboardType type);
    ReturnKeyType returnKeyType() const;
    void setReturnKeyType(ReturnKeyType type);

    // The parts.
    const std::shared_ptr<TextField>& searchField() const { return field_; }
    // Null until the cancel button is first shown; it stays non-null after it is hidden.
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }

    // The field, not the bar, takes the first-responder role.
    bool isFirstResponder() const;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  protected:
    void layoutSubviews() override;

  private:
    class FieldDelegate;

    void setUp();
    void updateColors();

    std::weak_ptr<SearchBarDelegate> delegate_;
    // Shared so it can be given to the field and detached from it when the bar is destroyed.
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    // Exists only while the prompt is non-empty.
    std::shared_ptr<Label> promptLabel_;
    std::string prompt_;
    bool showsCancel_ = false;
    bool showsBookmark_ = false;
    BarStyle barStyle_ = BarStyle::Default;
    // Nullopt uses the colour chosen from the bar style.
    std::optional<gfx::Color> barTint_;
    gfx::ImagePtr backgroundImage_;
};

}  // namespace ui
