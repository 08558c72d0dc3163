#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/view.h"

namespace ui {

class ActionSheet;
class Button;
class Label;
class Window;

// Told about a sheet's buttons and its coming and going.
class ActionSheetDelegate {
  public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheet_clickedButtonAtIndex(ActionSheet&, int) {}
    virtual void actionSheetCancel(ActionSheet&) {}
    virtual void willPresentActionSheet(ActionSheet&) {}
    virtual void didPresentActionSheet(ActionSheet&) {}
    virtual void actionSheet_willDismissWithButtonIndex(ActionSheet&, int) {}
    virtual void actionSheet_didDismissWithButtonIndex(ActionSheet&, int) {}
};

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };

// A set of choices sliding up from the bottom of the screen, in a window of its own above
// the others; it keeps itself alive while shown. Indexes follow creation: the destructive
// button first, then the other buttons in order, then the cancel button. The cancel button
// is drawn apart at the bottom, the destructive one in red. A press tells the delegate
// clickedButtonAtIndex and willDismissWithButtonIndex at once, didDismissWithButtonIndex
// when the sheet has slid away on the clock.
class ActionSheet : public View {
  public:
    static constexpr double kSlideDuration = 0.3;

    ActionSheet();
    ~ActionSheet() override;

    void initWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_otherButtonTitles(
        std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
        std::optional<std::string> cancelButtonTitle,
        std::optional<std::string> destructiveButtonTitle,
        std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<ActionSheet> create(std::string title,
                                               std::weak_ptr<ActionSheetDelegate> delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::optional<std::string> destructiveButtonTitle,
                                               std::vector<std::string> otherButtonTitles = {});

    const std::weak_ptr<ActionSheetDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    ActionSheetStyle actionSheetStyle() const { return style_; }
    void setActionSheetStyle(ActionSheetStyle style) { style_ = style; }

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return int(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    // -1 without one.
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index);
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int index);
    int firstOtherButtonIndex() const;

    bool isVisible() const { return visible_; }
    // All show the sheet over the screen of the view given.
    void showInView(View& view);
    void showFromTabBar(View& tabBar) { showInView(tabBar); }
    void showFromToolbar(View& toolbar) { showInView(toolbar); }
    void showFromRect_inView_animated(const gfx::Rect& rect, View& view, bool animated);
    void dismissWithClickedButtonIndex_animated(int index, bool animated);
    void pressButtonAtIndex(int index);

    // The sheets on screen, oldest first.
    static std::vector<std::shared_ptr<ActionSheet>> visibleActionSheets();
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    // Presses the cancel button; a sheet without one goes away as if it were pressed.
    bool accessibilityPerformEscape() override;

  protected:
    void layoutSubviews() override;

  private:
    void show(bool animated);
    void build();
    void dismiss(int index, bool animated, bool clicked);
    void finishDismiss(int index);
    float groupHeight() const;

    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::string title_;
    std::vector<std::string> titles_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    ActionSheetStyle style_ = ActionSheetStyle::Automatic;
    std::shared_ptr<View> group_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<ActionSheet> self_;
    bool visible_ = false;
    bool dismissing_ = false;
};

}  // namespace ui
