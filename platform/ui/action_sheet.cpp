/*
 * Shows a bottom sheet of titled buttons in a window of its own and reports choices to a weakly
 * held delegate. Titles sit in one list, the destructive one first and the cancel one last; build
 * turns them into buttons, putting all but cancel into a rounded group under an optional title,
 * and layoutSubviews stacks them. show makes the sheet own itself through self_ and registers it
 * for visibleActionSheets; dismiss tells the delegate and, after an optional slide, finishDismiss
 * unregisters the sheet and hands its window and itself to the run loop to release later.
 */
#include "ui/action_sheet.h"

#include <algorithm>

#include "fnd/run_loop.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace ui {

namespace {

// Spacing around the group and the cancel button, and the height of each button and of the title
// row, in points.
constexpr float kSheetMargin = 8;
constexpr float kSheetButtonHeight = 44;
constexpr float kTitleHeight = 44;
constexpr float kSheetLevel = 1500;

// Never destroyed: sheets owned by other statics unregister while the program exits.
std::vector<std::weak_ptr<ActionSheet>>& sheetRegistry() {
    static auto* sheets = new std::vector<std::weak_ptr<ActionSheet>>();
    return *sheets;
}

// The panel holding the title and every non-cancel button; clipping lets its rounded corners cut
// the buttons inside.
std::shared_ptr<View> roundedGroup() {
    auto group = std::make_shared<View>();
    group->setBackgroundColor(gfx::Color::white(0.97f));
    group->layer().setCornerRadius(4);
    group->setClipsToBounds(true);
    return group;
}

}  // namespace

ActionSheet::ActionSheet() {
    setBackgroundColor(gfx::Color::clearColor());
}

ActionSheet::~ActionSheet() = default;

void ActionSheet::initWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_otherButtonTitles(
    std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
    std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
    std::vector<std::string> otherButtonTitles) {
    title_ = std::move(title);
    delegate_ = std::move(delegate);
    titles_.clear();
    // Both roles are cleared first so a second initialisation drops earlier ones. With destructive
    // "Delete", others "A" and "B" and cancel "Cancel", titles become Delete, A, B, Cancel with
    // destructive 0 and cancel 3.
    cancelIndex_ = destructiveIndex_ = -1;
    if (destructiveButtonTitle) {
        destructiveIndex_ = 0;
        titles_.push_back(std::move(*destructiveButtonTitle));
    }
    for (auto& t : otherButtonTitles)
        titles_.push_back(std::move(t));
    if (cancelButtonTitle) {
        cancelIndex_ = int(titles_.size());
        titles_.push_back(std::move(*cancelButtonTitle));
    }
}

std::shared_ptr<ActionSheet> ActionSheet::create(std::string title,
                                                 std::weak_ptr<ActionSheetDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveButtonTitle,
                                                 std::vector<std::string> otherButtonTitles) {
    auto sheet = std::make_shared<ActionSheet>();
    sheet->initWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_otherButtonTitles(
        std::move(title), std::move(delegate), std::move(cancelButtonTitle),
        std::move(destructiveButtonTitle), std::move(otherButtonTitles));
    return sheet;
}

int ActionSheet::addButtonWithTitle(std::string title) {
    titles_.push_back(std::move(title));
    // Returns the new index; a button added after a cancel button comes after it, so cancel is
    // then no longer last.
    return int(titles_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    // An index outside the titles gives an empty string.
    if (index < 0 || index >= int(titles_.size())) return "";
    return titles_[std::size_t(index)];
}

void ActionSheet::setCancelButtonIndex(int index) {
    // An index outside the current titles clears the cancel role (-1) instead of being stored; the
    // destructive setter below does the same.
    cancelIndex_ = index >= 0 && index < int(titles_.size()) ? index : -1;
}

void ActionSheet::setDestructiveButtonIndex(int index) {
    destructiveIndex_ = index >= 0 && index < int(titles_.size()) ? index : -1;
}

int ActionSheet::firstOtherButtonIndex() const {
    // Returns -1 when every button is the cancel or the destructive one, e.g. a sheet holding only
    // those two.
    for (int i = 0; i < int(titles_.size()); ++i)
        if (i != cancelIndex_ && i != destructiveIndex_) return i;
    return -1;
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleActionSheets() {
    std::vector<std::shared_ptr<ActionSheet>> out;
    for (const auto& weak : sheetRegistry())
        if (auto sheet = weak.lock(); sheet && sheet->visible_) out.push_back(sheet);
    return out;
}

// ---- Layout ------------------------------------------------------------------------------

float ActionSheet::groupHeight() const {
    // The cancel button lies outside the group, so it is not counted: a title and three buttons,
    // one of them cancel, give 44 + 2 * 44 = 132.
    int inGroup = int(titles_.size()) - (cancelIndex_ >= 0 ? 1 : 0);
    return (title_.empty() ? 0 : kTitleHeight) + kSheetButtonHeight * float(inGroup);
}

void ActionSheet::build() {
    // Buttons from an earlier build are removed so showing again does not duplicate them; the
    // group and the title label are reused.
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    if (!group_) {
        group_ = roundedGroup();
        addSubview(group_);
    }
    if (!title_.empty() && !titleLabel_) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setFont(gfx::Font::systemFont(13));
        titleLabel_->setTextColor(gfx::Color::white(0.55f));
        titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        titleLabel_->setNumberOfLines(2);
        titleLabel_->setBackgroundColor(gfx::Color::clearColor());
        group_->addSubview(titleLabel_);
    }
    if (titleLabel_) titleLabel_->setText(title_);
    for (int i = 0; i < int(titles_.size()); ++i) {
        auto button = std::make_shared<Button>();
        button->setTitle_forState(titles_[std::size_t(i)], ControlState::Normal);
        // The destructive button is drawn in red, every other one in the tint colour.
        gfx::Color color = i == destructiveIndex_ ? gfx::Color::rgb255(255, 59, 48) : tintColor();
        button->setTitleColor_forState(color, ControlState::Normal);
        button->titleLabel()->setFont(i == cancelIndex_ ? gfx::Font::boldSystemFont(20)
                                                        : gfx::Font::systemFont(20));
        if (i == cancelIndex_) {
            button->setBackgroundColor(gfx::Color::white(0.97f));
            button->layer().setCornerRadius(4);
        }
        std::weak_ptr<ActionSheet> weak = std::static_pointer_cast<ActionSheet>(shared_from_this());
        // Each button calls pressButtonAtIndex with its own index, so the delegate sees the same
        // indices as titles_.
        button->addAction(fnd::bindWeak(weak, &ActionSheet::pressButtonAtIndex, i),
                          ControlEvent::TouchUpInside);
        buttons_.push_back(button);
        // The cancel button goes straight onto the sheet, below the group, instead of into it.
        if (i == cancelIndex_)
            addSubview(button);
        else
            group_->addSubview(button);
    }
    gfx::Rect screen = Screen::main().bounds();
    // Group, then a margin and the cancel button if there is one, then a bottom margin: 132 + 8 +
    // 44 + 8 = 192, placed at the bottom of the screen at full width.
    float height =
        groupHeight() + (cancelIndex_ >= 0 ? kSheetMargin + kSheetButtonHeight : 0) + kSheetMargin;
    setFrame({0, screen.height() - height, screen.width(), height});
    setNeedsLayout();
    // Lays out now so every frame is final before show reads frame() to start its slide.
    layoutIfNeeded();
}

void ActionSheet::layoutSubviews() {
    // Nothing to place before the first build.
    if (!group_) return;
    float width = bounds().width() - 2 * kSheetMargin;
    group_->setFrame({kSheetMargin, 0, width, groupHeight()});
    float y = 0;
    if (titleLabel_) {
        titleLabel_->setFrame({kSheetMargin, 0, width - 2 * kSheetMargin, kTitleHeight});
        y = kTitleHeight;
    }
    for (int i = 0; i < int(buttons_.size()); ++i) {
        // The cancel index is skipped so the group's buttons stack without a gap where the cancel
        // button sits in the list.
        if (i == cancelIndex_) continue;
        buttons_[std::size_t(i)]->setFrame({0, y, width, kSheetButtonHeight});
        y += kSheetButtonHeight;
    }
    // The bounds check covers a cancel index set after the last build; the cancel button sits one
    // margin below the group, inset like it.
    if (cancelIndex_ >= 0 && cancelIndex_ < int(buttons_.size()))
        buttons_[std::size_t(cancelIndex_)]->setFrame(
            {kSheetMargin, groupHeight() + kSheetMargin, width, kSheetButtonHeight});
}

// ---- Showing and dismissing ----------------------------------------------------------------

void ActionSheet::showInView(View&) {
    // The view is ignored; the sheet always slides in.
    show(true);
}

void ActionSheet::showFromRect_inView_animated(const gfx::Rect&, View&, bool animated) {
    show(animated);
}

void ActionSheet::show(bool animated) {
    // A sheet stays visible while it is dismissing, so it cannot be shown again until
    // finishDismiss has run.
    if (visible_) return;
    // The sheet owns itself while shown, so it stays alive when the caller drops its pointer; this
    // needs the sheet to be owned by a shared_ptr, as create does.
    self_ = std::static_pointer_cast<ActionSheet>(shared_from_this());
    visible_ = true;
    dismissing_ = false;
    sheetRegistry().push_back(self_);
    build();
    window_ = std::make_shared<Window>(Screen::main().bounds());
    window_->setWindowLevel(kSheetLevel);
    window_->setBackgroundColor(gfx::Color::white(0, 0.4f));
    window_->addSubview(self_);
    window_->setHidden(false);
    // Holds the sheet for the rest of show even if the delegate dismisses it at once and self_ is
    // given up.
    auto keep = self_;
    if (auto d = delegate_.lock()) d->willPresentActionSheet(*this);
    std::weak_ptr<ActionSheet> weak = self_;
    auto presented = [weak](bool) {
        auto self = weak.lock();
        // didPresentActionSheet is skipped when the sheet was dismissed, or began dismissing,
        // before the slide ended.
        if (!self || !self->visible_ || self->dismissing_) return;
        if (auto d = self->delegate_.lock()) d->didPresentActionSheet(*self);
    };
    if (!animated) {
        presented(true);
        return;
    }
    gfx::Rect end = frame();
    // Starts just below the screen and slides up to the frame build computed.
    setFrame({end.x(), Screen::main().bounds().height(), end.width(), end.height()});
    View::animate(
        kSlideDuration, 0, AnimationOption::AllowUserInteraction, [this, end] { setFrame(end); },
        presented);
}

bool ActionSheet::accessibilityPerformEscape() {
    // Returns false when not shown, and true without a second press when already dismissing;
    // escape acts as the cancel button, index -1 when there is none.
    if (!visible_ || dismissing_) return visible_;
    pressButtonAtIndex(cancelIndex_);
    return true;
}

void ActionSheet::pressButtonAtIndex(int index) {
    // A press counts as a click, so the delegate hears actionSheet_clickedButtonAtIndex before the
    // dismissal callbacks.
    dismiss(index, true, true);
}

void ActionSheet::dismissWithClickedButtonIndex_animated(int index, bool animated) {
    // A dismissal in code sends no click callback.
    dismiss(index, animated, false);
}

void ActionSheet::dismiss(int index, bool animated, bool clicked) {
    // Stops a second dismissal, e.g. two taps before the slide ends, from sending the callbacks
    // twice.
    if (!visible_ || dismissing_) return;
    dismissing_ = true;
    auto keep = self_;
    if (clicked)
        if (auto d = delegate_.lock()) d->actionSheet_clickedButtonAtIndex(*this, index);
    if (auto d = delegate_.lock()) d->actionSheet_willDismissWithButtonIndex(*this, index);
    if (!animated) {
        finishDismiss(index);
        return;
    }
    std::weak_ptr<ActionSheet> weak = keep;
    gfx::Rect f = frame();
    View::animate(
        kSlideDuration,
        [this, f] {
            setFrame({f.x(), Screen::main().bounds().height(), f.width(), f.height()});
        },
        fnd::bindWeak(weak, &ActionSheet::finishDismiss, index));
}

void ActionSheet::finishDismiss(int index) {
    // Makes finishDismiss run once even if it is reached both from a slide and directly.
    if (!visible_) return;
    auto keep = self_;
    visible_ = false;
    // Also drops expired entries while removing this sheet.
    std::erase_if(sheetRegistry(), [this](const std::weak_ptr<ActionSheet>& w) {
        auto s = w.lock();
        return !s || s.get() == this;
    });
    removeFromSuperview();
    if (window_) window_->setHidden(true);
    // The window and the sheet are handed to the run loop so their last references go after this
    // method has returned, not while it is still running.
    fnd::RunLoop::releaseLater(std::move(window_));
    window_ = nullptr;
    // The delegate is told after the sheet has left the registry, so visibleActionSheets no longer
    // lists it.
    if (auto d = delegate_.lock()) d->actionSheet_didDismissWithButtonIndex(*this, index);
    fnd::RunLoop::releaseLater(std::move(self_));
    self_ = nullptr;
}

}  // namespace ui
