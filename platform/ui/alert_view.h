#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/view.h"

namespace ui {

class AlertView;
class Button;
class Label;
class TextField;
class Window;

// Told about an alert's buttons and its coming and going.
class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertView_clickedButtonAtIndex(AlertView&, int) {}
    virtual void alertViewCancel(AlertView&) {}
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
    virtual void alertView_willDismissWithButtonIndex(AlertView&, int) {}
    virtual void alertView_didDismissWithButtonIndex(AlertView&, int) {}
    // Whether the first button after the cancel one can be pressed (yes when not answered).
    virtual std::optional<bool> alertViewShouldEnableFirstOtherButton(AlertView&) {
        return std::nullopt;
    }
};

enum class AlertViewStyle {
    Default = 0,
    SecureTextInput = 1,
    PlainTextInput = 2,
    LoginAndPasswordInput = 3,
};

// A modal message with buttons. show() puts it in a window of its own above the others,
// dimming the screen; it keeps itself alive while shown. A button press tells the delegate
// clickedButtonAtIndex and willDismissWithButtonIndex at once, and didDismissWithButtonIndex
// when the fade has finished on the clock. The cancel button, when given at creation, has
// index 0 and the others follow in order. Two buttons sit side by side (cancel on the left);
// more are stacked, the cancel button last.
class AlertView : public View {
  public:
    static constexpr float kWidth = 270;
    static constexpr double kFadeDuration = 0.2;

    AlertView();
    ~AlertView() override;

    void initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
        std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {});

    const std::weak_ptr<AlertViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& message() const { return message_; }
    void setMessage(std::string message);

    // Returns the new button's index.
    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return int(titles_.size()); }
    // "" for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    // -1 without one.
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index);
    int firstOtherButtonIndex() const;

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // The text fields of the input styles (nullptr for an index the style lacks).
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;

    bool isVisible() const { return visible_; }
    void show();
    // As a press of the button, but without clickedButtonAtIndex.
    void dismissWithClickedButtonIndex_animated(int index, bool animated);
    // What pressing a button does (ui::testing presses through the real buttons).
    void pressButtonAtIndex(int index);

    // The alerts on screen, oldest first (the last is on top).
    static std::vector<std::shared_ptr<AlertView>> visibleAlertViews();
    // The buttons on screen, by index (empty while not shown).
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    // Presses the cancel button (or the only button of an alert without one).
    bool accessibilityPerformEscape() override;

  protected:
    void layoutSubviews() override;

  private:
    void build();
    float bodyHeight() const;
    void dismiss(int index, bool animated, bool clicked);
    void finishDismiss(int index);

    std::weak_ptr<AlertViewDelegate> delegate_;
    std::string title_;
    std::string message_;
    std::vector<std::string> titles_;
    int cancelIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::vector<std::shared_ptr<TextField>> fields_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<AlertView> self_;  // alive while shown
    bool visible_ = false;
    bool dismissing_ = false;
};

}  // namespace ui
