/*
 * Wraps a text field in a bar and turns its delegate calls and control events into the bar's
 * delegate calls. The field's delegate is a FieldDelegate that forwards to the bar's delegate,
 * while the field's EditingChanged action and the cancel button's TouchUpInside action find the
 * bar through the control's superview instead of capturing it. The prompt label and cancel button
 * are made only when first needed. updateColors and layoutSubviews each look at whichever parts
 * exist, so both are rerun whenever a part is added or removed.
 */
#include "ui/search_bar.h"

#include "gfx/context.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/text_field.h"

namespace ui {

namespace {
// Height without a prompt; sizeThatFits adds kPromptHeight when the prompt is non-empty, so 44 +
// 31 = 75.
constexpr float kBarHeight = 44;
constexpr float kPromptHeight = 31;
constexpr float kCancelWidth = 60;
}  // namespace

// Hands the field's delegate calls to the bar's delegate in the bar's terms.
class SearchBar::FieldDelegate : public TextFieldDelegate {
  public:
    // Keeps a raw pointer to the bar; the bar's destructor calls detach, so calls that come later
    // see null and forward nothing.
    explicit FieldDelegate(SearchBar* bar) : bar_(bar) {}
    void detach() { bar_ = nullptr; }

    // With no bar delegate this answers nullopt, leaving the decision to the field's default.
    std::optional<bool> textFieldShouldBeginEditing(TextField&) override {
        auto d = delegate();
        return d ? d->searchBarShouldBeginEditing(*bar_) : std::nullopt;
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (auto d = delegate()) d->searchBarTextDidBeginEditing(*bar_);
    }
    std::optional<bool> textFieldShouldEndEditing(TextField&) override {
        auto d = delegate();
        return d ? d->searchBarShouldEndEditing(*bar_) : std::nullopt;
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto d = delegate()) d->searchBarTextDidEndEditing(*bar_);
    }
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(
        TextField&, TextRange range, const std::string& text) override {
        auto d = delegate();
        return d ? d->searchBar_shouldChangeTextInRange_replacementText(*bar_, range, text)
                 : std::nullopt;
    }
    // The return key is reported as the search button, and the field is answered false in every
    // case, with or without a delegate.
    std::optional<bool> textFieldShouldReturn(TextField&) override {
        if (auto d = delegate()) d->searchBarSearchButtonClicked(*bar_);
        return false;
    }

  private:
    // Locks the weak delegate on each call, giving null once the bar is detached or the delegate
    // has expired.
    std::shared_ptr<SearchBarDelegate> delegate() const {
        return bar_ ? bar_->delegate_.lock() : nullptr;
    }
    SearchBar* bar_;
};

SearchBar::SearchBar() : View(gfx::Rect{0, 0, 320, kBarHeight}) {
    setUp();
}

SearchBar::SearchBar(const gfx::Rect& frame) : View(frame) {
    setUp();
}

// The FieldDelegate is shared and may outlive the bar, so its pointer back to the bar is cleared
// here.
SearchBar::~SearchBar() {
    fieldDelegate_->detach();
}

// fieldDelegate_ must exist before the field's setDelegate; updateColors runs last, when only the
// background exists to colour.
void SearchBar::setUp() {
    fieldDelegate_ = std::make_shared<FieldDelegate>(this);
    field_ = std::make_shared<TextField>();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setFont(gfx::Font::systemFont(14));
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setAutocapitalizationType(TextAutocapitalizationType::None);
    field_->setDelegate(fieldDelegate_);
    field_->layer().setCornerRadius(5);
    // The lambda holds no pointer to the bar; if the field is moved out of a SearchBar, the lookup
    // fails and nothing is sent.
    field_->addAction(
        [](Control& c, const Event*) {
            auto* bar = dynamic_cast<SearchBar*>(c.superview().get());
            if (!bar) return;
            if (auto d = bar->delegate_.lock()) d->searchBar_textDidChange(*bar, bar->text());
        },
        ControlEvent::EditingChanged);
    addSubview(field_);
    updateColors();
}

const std::string& SearchBar::text() const {
    return field_->text();
}

void SearchBar::setText(std::string text) {
    field_->setText(std::move(text));
}

const std::string& SearchBar::placeholder() const {
    return field_->placeholder();
}

void SearchBar::setPlaceholder(std::string placeholder) {
    field_->setPlaceholder(std::move(placeholder));
}

// An empty prompt removes and drops the label, and a non-empty one reuses the same label once
// made; layout is requested either way because the field's top moves by kPromptHeight.
void SearchBar::setPrompt(std::string prompt) {
    prompt_ = std::move(prompt);
    if (prompt_.empty()) {
        if (promptLabel_) promptLabel_->removeFromSuperview();
        promptLabel_ = nullptr;
    } else {
        if (!promptLabel_) {
            promptLabel_ = std::make_shared<Label>();
            promptLabel_->setBackgroundColor(gfx::Color::clearColor());
            promptLabel_->setFont(gfx::Font::systemFont(13));
            promptLabel_->setTextAlignment(gfx::TextAlignment::Center);
            addSubview(promptLabel_);
        }
        promptLabel_->setText(prompt_);
        updateColors();
    }
    setNeedsLayout();
}

// The animated flag is ignored. The button is made on the first show and kept when hidden, only
// leaving the superview; repeating the current value returns before any layout.
void SearchBar::setShowsCancelButton_animated(bool shows, bool) {
    if (shows == showsCancel_) return;
    showsCancel_ = shows;
    if (shows && !cancel_) {
        cancel_ = std::make_shared<Button>();
        cancel_->setTitle_forState("Cancel", ControlState::Normal);
        cancel_->titleLabel()->setFont(gfx::Font::systemFont(16));
        // Like the field's action, finds the bar through the button's superview.
        cancel_->addAction(
            [](Control& c, const Event*) {
                auto* bar = dynamic_cast<SearchBar*>(c.superview().get());
                if (!bar) return;
                if (auto d = bar->delegate_.lock()) d->searchBarCancelButtonClicked(*bar);
            },
            ControlEvent::TouchUpInside);
        updateColors();
    }
    if (shows)
        addSubview(cancel_);
    else if (cancel_)
        cancel_->removeFromSuperview();
    setNeedsLayout();
}

void SearchBar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    updateColors();
}

void SearchBar::setBarTintColor(std::optional<gfx::Color> color) {
    barTint_ = color;
    updateColors();
}

// Any style other than Default counts as dark; a set tint replaces the style's bar colour, and in
// the light style the cancel title uses the inherited tintColor.
void SearchBar::updateColors() {
    bool dark = barStyle_ != BarStyle::Default;
    gfx::Color bar =
        barTint_.value_or(dark ? gfx::Color::white(0.1f) : gfx::Color::rgb255(201, 201, 206));
    setBackgroundColor(bar);
    if (cancel_)
        cancel_->setTitleColor_forState(dark ? gfx::Color::whiteColor() : tintColor(),
                                        ControlState::Normal);
    if (promptLabel_)
        promptLabel_->setTextColor(dark ? gfx::Color::whiteColor() : gfx::Color::white(0.3f));
}

KeyboardType SearchBar::keyboardType() const {
    return field_->keyboardType();
}
void SearchBar::setKeyboardType(KeyboardType type) {
    field_->setKeyboardType(type);
}
ReturnKeyType SearchBar::returnKeyType() const {
    return field_->returnKeyType();
}
void SearchBar::setReturnKeyType(ReturnKeyType type) {
    field_->setReturnKeyType(type);
}

bool SearchBar::isFirstResponder() const {
    return field_->isFirstResponder();
}
bool SearchBar::becomeFirstResponder() {
    return field_->becomeFirstResponder();
}
bool SearchBar::resignFirstResponder() {
    return field_->resignFirstResponder();
}

// A non-positive width falls back to the bounds width: width 0 with 320-wide bounds and a prompt
// gives {320, 75}.
gfx::Size SearchBar::sizeThatFits(gfx::Size size) const {
    float width = size.width > 0 ? size.width : bounds().width();
    return {width, kBarHeight + (prompt_.empty() ? 0 : kPromptHeight)};
}

// With 320x75 bounds, a prompt and the cancel button: prompt at y 0, height 31; cancel at x 260,
// width 60, height 44; field at x 8, y 31 + (44 - 28) / 2 = 39, width 252, height 28. Without
// cancel the field keeps an 8-point margin on each side, and max stops the width going negative on
// a narrow bar.
void SearchBar::layoutSubviews() {
    gfx::Rect b = bounds();
    float top = 0;
    if (promptLabel_) {
        promptLabel_->setFrame({0, 0, b.width(), kPromptHeight});
        top = kPromptHeight;
    }
    float right = b.width() - 8;
    if (cancel_ && showsCancel_) {
        cancel_->setFrame({b.width() - kCancelWidth, top, kCancelWidth, b.height() - top});
        right = b.width() - kCancelWidth;
    }
    float fieldHeight = 28;
    field_->setFrame(
        {8, top + (b.height() - top - fieldHeight) / 2, std::max(0.0f, right - 8), fieldHeight});
}

// Only the background image is drawn here, stretched over the bounds; the bar colour comes from
// setBackgroundColor.
void SearchBar::drawRect(gfx::Context& ctx, const gfx::Rect&) {
    if (backgroundImage_) ctx.drawImage(backgroundImage_, bounds());
}

}  // namespace ui
