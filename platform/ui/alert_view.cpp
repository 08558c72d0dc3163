/*
 * Builds, lays out, shows and dismisses the modal alert. show() keeps the alert alive through
 * self_, records it in a process-wide list of weak pointers, and calls build(), which remakes
 * every button from titles_ and sizes and places the alert from bodyHeight(). layoutSubviews then
 * positions labels, fields and buttons with the same spacing bodyHeight adds up. Setters that
 * change content rebuild only while visible_. A press or dismissWithClickedButtonIndex goes
 * through dismiss(), which sets dismissing_ and fades the window out; finishDismiss() then drops
 * the registry entry, and hands the window and self_ to the run loop for a later release.
 */
#include "ui/alert_view.h"

#include <algorithm>

#include "fnd/run_loop.h"
#include "gfx/context.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/text_field.h"
#include "ui/window.h"

namespace ui {

namespace {

constexpr float kPadding = 16;
constexpr float kAlertButtonHeight = 44;
constexpr float kFieldHeight = 28;
constexpr float kAlertLevel = 2000;

// Never destroyed: alerts owned by other statics unregister while the program exits.
std::vector<std::weak_ptr<AlertView>>& alertRegistry() {
    // Entries are weak, so an alert that is gone leaves an expired entry; visibleAlertViews skips
    // those and finishDismiss sweeps them out.
    static auto* alerts = new std::vector<std::weak_ptr<AlertView>>();
    return *alerts;
}

gfx::Color lineColor() {
    return gfx::Color::white(0.75f);
}

}  // namespace

// build() replaces this frame with one sized to the content; clipping keeps the buttons inside the
// rounded corners.
AlertView::AlertView() : View(gfx::Rect{0, 0, kWidth, 100}) {
    setBackgroundColor(gfx::Color::white(0.97f));
    layer().setCornerRadius(7);
    setClipsToBounds(true);
}

AlertView::~AlertView() = default;

void AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
    std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
    std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles) {
    title_ = std::move(title);
    message_ = std::move(message);
    delegate_ = std::move(delegate);
    titles_.clear();
    cancelIndex_ = -1;
    // The cancel button always takes index 0: cancel "No" with others {"Yes","Later"} gives No=0,
    // Yes=1, Later=2. A repeated init clears the earlier titles and cancel index first.
    if (cancelButtonTitle) {
        titles_.push_back(std::move(*cancelButtonTitle));
        cancelIndex_ = 0;
    }
    for (auto& t : otherButtonTitles)
        titles_.push_back(std::move(t));
}

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles) {
    // build() and show() call shared_from_this, which needs the alert to be owned by a shared_ptr,
    // as create ensures.
    auto alert = std::make_shared<AlertView>();
    alert->initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        std::move(title), std::move(message), std::move(delegate), std::move(cancelButtonTitle),
        std::move(otherButtonTitles));
    return alert;
}

void AlertView::setTitle(std::string title) {
    title_ = std::move(title);
    if (visible_) build();
}

void AlertView::setMessage(std::string message) {
    message_ = std::move(message);
    if (visible_) build();
}

int AlertView::addButtonWithTitle(std::string title) {
    titles_.push_back(std::move(title));
    if (visible_) build();
    return int(titles_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= int(titles_.size())) return "";
    return titles_[std::size_t(index)];
}

void AlertView::setCancelButtonIndex(int index) {
    // An out-of-range index clears the cancel button rather than keeping the old one: with two
    // titles, setCancelButtonIndex(5) leaves -1.
    cancelIndex_ = index >= 0 && index < int(titles_.size()) ? index : -1;
}

int AlertView::firstOtherButtonIndex() const {
    // Cancel at 0 gives 1, no cancel gives 0, and a lone cancel button gives -1.
    for (int i = 0; i < int(titles_.size()); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
    style_ = style;
    // A style change discards the earlier fields and any text typed into them; Default makes none,
    // LoginAndPasswordInput two, the other styles one.
    fields_.clear();
    int count = style == AlertViewStyle::Default                 ? 0
                : style == AlertViewStyle::LoginAndPasswordInput ? 2
                                                                 : 1;
    for (int i = 0; i < count; ++i) {
        auto field = std::make_shared<TextField>();
        field->setBorderStyle(TextBorderStyle::Line);
        field->setFont(gfx::Font::systemFont(14));
        field->setBackgroundColor(gfx::Color::whiteColor());
        // Only SecureTextInput's field and the second login field hide their text.
        bool secure = style == AlertViewStyle::SecureTextInput ||
                      (style == AlertViewStyle::LoginAndPasswordInput && i == 1);
        field->setSecureTextEntry(secure);
        if (style == AlertViewStyle::LoginAndPasswordInput)
            field->setPlaceholder(i == 0 ? "Login" : "Password");
        fields_.push_back(field);
    }
    if (visible_) build();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
    if (index < 0 || index >= int(fields_.size())) return nullptr;
    return fields_[std::size_t(index)];
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlertViews() {
    std::vector<std::shared_ptr<AlertView>> out;
    // Alerts already hidden are left out; the order is that of show(), which appends.
    for (const auto& weak : alertRegistry())
        if (auto alert = weak.lock(); alert && alert->visible_) out.push_back(alert);
    return out;
}

// ---- Layout ------------------------------------------------------------------------------

void AlertView::build() {
    // Buttons are remade on every build, so titles, cancel index and the delegate's enable answer
    // are read fresh; the labels are made once and reused.
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setFont(gfx::Font::boldSystemFont(17));
        titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        titleLabel_->setNumberOfLines(0);
        titleLabel_->setBackgroundColor(gfx::Color::clearColor());
        addSubview(titleLabel_);
        messageLabel_ = std::make_shared<Label>();
        messageLabel_->setFont(gfx::Font::systemFont(13));
        messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
        messageLabel_->setNumberOfLines(0);
        messageLabel_->setBackgroundColor(gfx::Color::clearColor());
        addSubview(messageLabel_);
    }
    titleLabel_->setText(title_);
    messageLabel_->setText(message_);
    for (auto& field : fields_)
        if (field->superview().get() != this) addSubview(field);
    bool enableFirst = true;
    // Asked on every build; no delegate, or no answer, leaves the first other button enabled.
    if (auto d = delegate_.lock())
        enableFirst = d->alertViewShouldEnableFirstOtherButton(*this).value_or(true);
    int firstOther = firstOtherButtonIndex();
    for (int i = 0; i < int(titles_.size()); ++i) {
        auto button = std::make_shared<Button>();
        button->setTitle_forState(titles_[std::size_t(i)], ControlState::Normal);
        button->setTitleColor_forState(tintColor(), ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::white(0.6f), ControlState::Disabled);
        button->titleLabel()->setFont(i == cancelIndex_ ? gfx::Font::boldSystemFont(17)
                                                        : gfx::Font::systemFont(17));
        if (i == firstOther && !enableFirst) button->setEnabled(false);
        // The action holds the alert only weakly, so the buttons the alert owns do not keep it
        // alive.
        std::weak_ptr<AlertView> weak = std::static_pointer_cast<AlertView>(shared_from_this());
        button->addAction(fnd::bindWeak(weak, &AlertView::pressButtonAtIndex, i),
                          ControlEvent::TouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    // Two buttons share one row, and any other count takes a row each: a body of 120 gives 164
    // with two buttons and 252 with three.
    float height =
        bodyHeight() +
        (titles_.size() == 2 ? kAlertButtonHeight : kAlertButtonHeight * float(titles_.size()));
    gfx::Rect screen = Screen::main().bounds();
    // With text to type, the alert sits above the keyboard.
    float free = screen.height() - (fields_.empty() ? 0 : 216);
    setFrame({(screen.width() - kWidth) / 2, std::max(0.0f, (free - height) / 2), kWidth, height});
    setNeedsLayout();
    // Laid out at once, so the buttons have frames before drawRect draws their separator lines.
    layoutIfNeeded();
}

float AlertView::bodyHeight() const {
    float width = kWidth - 2 * kPadding;
    float h = kPadding;
    // Must add up exactly what layoutSubviews places; the labels already exist because build
    // creates them first.
    if (!title_.empty()) h += titleLabel_->sizeThatFits({width, 0}).height;
    if (!message_.empty()) h += 4 + messageLabel_->sizeThatFits({width, 0}).height;
    h += float(fields_.size()) * (8 + kFieldHeight);
    return h + kPadding;
}

void AlertView::layoutSubviews() {
    // There is nothing to place before the first build.
    if (!titleLabel_) return;
    float width = kWidth - 2 * kPadding;
    float y = kPadding;
    float th = title_.empty() ? 0 : titleLabel_->sizeThatFits({width, 0}).height;
    titleLabel_->setFrame({kPadding, y, width, th});
    y += th;
    float mh = message_.empty() ? 0 : messageLabel_->sizeThatFits({width, 0}).height;
    if (mh > 0) y += 4;
    messageLabel_->setFrame({kPadding, y, width, mh});
    y += mh;
    for (auto& field : fields_) {
        y += 8;
        field->setFrame({kPadding, y, width, kFieldHeight});
        y += kFieldHeight;
    }
    // Jumps to bodyHeight, which adds the bottom padding the running y lacks, so the buttons start
    // where build reserved them.
    y = bodyHeight();
    if (buttons_.size() == 2) {
        // Side by side, the cancel button on the left.
        int left = cancelIndex_ == 1 ? 1 : 0;
        buttons_[std::size_t(left)]->setFrame({0, y, kWidth / 2, kAlertButtonHeight});
        buttons_[std::size_t(1 - left)]->setFrame({kWidth / 2, y, kWidth / 2, kAlertButtonHeight});
        return;
    }
    // Non-cancel buttons are stacked in index order, then the cancel button takes the last row:
    // cancel 0 with three others gives rows 1, 2, 3, then 0.
    for (int i = 0; i < int(buttons_.size()); ++i) {
        if (i == cancelIndex_) continue;
        buttons_[std::size_t(i)]->setFrame({0, y, kWidth, kAlertButtonHeight});
        y += kAlertButtonHeight;
    }
    if (cancelIndex_ >= 0 && cancelIndex_ < int(buttons_.size()))
        buttons_[std::size_t(cancelIndex_)]->setFrame({0, y, kWidth, kAlertButtonHeight});
}

void AlertView::drawRect(gfx::Context& ctx, const gfx::Rect&) {
    if (buttons_.empty()) return;
    // One device pixel: scale 2 gives 0.5, and any scale at or below 1 gives 1.
    float hair = 1 / std::max(1.0f, Screen::main().scale());
    ctx.setFillColor(lineColor());
    for (const auto& b : buttons_) {
        gfx::Rect f = b->frame();
        // A line runs along the top of each button, and the right-hand button of a pair also gets
        // one down its left edge.
        ctx.fillRect({f.x(), f.y(), f.width(), hair});
        if (f.x() > 0) ctx.fillRect({f.x(), f.y(), hair, f.height()});
    }
}

// ---- Showing and dismissing ----------------------------------------------------------------

void AlertView::show() {
    if (visible_) return;
    // self_ holds the alert on screen even if the caller drops its pointer; a second show while
    // visible does nothing.
    self_ = std::static_pointer_cast<AlertView>(shared_from_this());
    visible_ = true;
    dismissing_ = false;
    alertRegistry().push_back(self_);
    build();
    window_ = std::make_shared<Window>(Screen::main().bounds());
    window_->setWindowLevel(kAlertLevel);
    window_->setBackgroundColor(gfx::Color::white(0, 0.4f));
    window_->addSubview(self_);
    window_->setHidden(false);
    // Holds the alert for the rest of show() even if willPresentAlertView dismisses it and self_
    // is cleared.
    auto keep = self_;
    if (auto d = delegate_.lock()) d->willPresentAlertView(*this);
    window_->setAlpha(0);
    std::weak_ptr<AlertView> weak = self_;
    auto window = window_;
    // The buttons answer while the alert fades in.
    View::animate(
        kFadeDuration, 0, AnimationOption::AllowUserInteraction, [window] { window->setAlpha(1); },
        [weak](bool) {
            auto self = weak.lock();
            // didPresent is skipped when the alert was dismissed, or began dismissing, before the
            // fade ended.
            if (!self || !self->visible_ || self->dismissing_) return;
            if (auto d = self->delegate_.lock()) d->didPresentAlertView(*self);
        });
    // The first field takes the keyboard, which is why build placed the alert higher.
    if (!fields_.empty()) fields_.front()->becomeFirstResponder();
}

bool AlertView::accessibilityPerformEscape() {
    // Reports handled, without acting, while already dismissing, and false while not shown.
    // Several buttons and no cancel leave index -1, so nothing is pressed.
    if (!visible_ || dismissing_) return visible_;
    int index = cancelIndex_ >= 0 ? cancelIndex_ : numberOfButtons() == 1 ? 0 : -1;
    if (index < 0) return false;
    pressButtonAtIndex(index);
    return true;
}

void AlertView::pressButtonAtIndex(int index) {
    dismiss(index, true, true);
}

void AlertView::dismissWithClickedButtonIndex_animated(int index, bool animated) {
    dismiss(index, animated, false);
}

void AlertView::dismiss(int index, bool animated, bool clicked) {
    // Later presses, during the fade or after it, are ignored, so the delegate hears each
    // dismissal once.
    if (!visible_ || dismissing_) return;
    dismissing_ = true;
    auto keep = self_;
    // Only presses send clickedButtonAtIndex; both paths send willDismiss.
    if (clicked)
        if (auto d = delegate_.lock()) d->alertView_clickedButtonAtIndex(*this, index);
    if (auto d = delegate_.lock()) d->alertView_willDismissWithButtonIndex(*this, index);
    // Forces any field in the alert's window to give up editing, so the keyboard goes with the
    // alert.
    if (window_) window_->endEditing(true);
    // Not animated, or with no window, the alert finishes at once.
    if (!animated || !window_) {
        finishDismiss(index);
        return;
    }
    std::weak_ptr<AlertView> weak = keep;
    auto window = window_;
    View::animate(
        kFadeDuration, [window] { window->setAlpha(0); },
        fnd::bindWeak(weak, &AlertView::finishDismiss, index));
}

void AlertView::finishDismiss(int index) {
    // Guards against a second finish.
    if (!visible_) return;
    auto keep = self_;
    visible_ = false;
    // Removes this alert's entry together with any expired ones.
    std::erase_if(alertRegistry(), [this](const std::weak_ptr<AlertView>& w) {
        auto a = w.lock();
        return !a || a.get() == this;
    });
    removeFromSuperview();
    if (window_) window_->setHidden(true);
    // Handed to the run loop to release later, so neither the window nor the alert is destroyed
    // inside this call.
    fnd::RunLoop::releaseLater(std::move(window_));
    window_ = nullptr;
    // By now visible_ is false and the registry entry gone, but self_ is still held, so the
    // delegate can still use the alert.
    if (auto d = delegate_.lock()) d->alertView_didDismissWithButtonIndex(*this, index);
    fnd::RunLoop::releaseLater(std::move(self_));
    self_ = nullptr;
}

}  // namespace ui
