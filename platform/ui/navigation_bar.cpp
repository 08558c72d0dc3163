/*
 * Shows the top item of a stack of navigation items and rebuilds its subviews lazily. Each change
 * (items, style, tint, title font, colour or fallback) goes through invalidate, which marks the
 * bar dirty and asks for layout. The next layoutSubviews then runs rebuild once, which discards
 * the old back button, bar-button views and title view and makes new ones from the top item and
 * the item below it. Layout then places them: back button and left items from the left edge, right
 * items from the right edge, and the title centred in what is left. Each item held gets a change
 * handler that invalidates the bar; items that leave the bar lose it.
 */
#include "ui/navigation_bar.h"

#include <algorithm>

#include "gfx/context.h"
#include "ui/bar_button_item.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_item.h"
#include "ui/screen.h"

namespace ui {

namespace {
// Inset of the outermost views from each side of the bar.
constexpr float kEdge = 8;
// Horizontal space between neighbouring buttons.
constexpr float kItemGap = 6;
// Space the title keeps from the nearest button on either side.
constexpr float kTitleMargin = 10;
}  // namespace

// A 320-point-wide bar of the standard height.
NavigationBar::NavigationBar() : NavigationBar(gfx::Rect{0, 0, 320, kHeight}) {}

NavigationBar::NavigationBar(const gfx::Rect& frame) : View(frame) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setBackgroundColor(gfx::Color::clearColor());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(titleLabel_);
    // Applies the default background colour through setBarTintColor.
    setBarStyle(BarStyle::Default);
}

// Detaches the bar from every item it still holds, so later changes to those items call nothing on
// it.
NavigationBar::~NavigationBar() {
    for (auto& item : items_)
        item->setChangeHandler(nullptr);
}

void NavigationBar::watch(const std::shared_ptr<NavigationItem>& item) {
    // The handler holds only a weak reference, so an item never keeps the bar alive. If the bar is
    // not owned by a shared_ptr yet, the weak pointer is empty and the handler does nothing.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
    item->setChangeHandler([weak] {
        if (auto bar = std::static_pointer_cast<NavigationBar>(weak.lock())) bar->invalidate();
    });
}

void NavigationBar::setItems_animated(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    // Old handlers are cleared before the new items are watched, so an item kept in both lists
    // ends up with a working handler rather than a cleared one.
    for (auto& item : items_)
        item->setChangeHandler(nullptr);
    items_ = std::move(items);
    for (auto& item : items_)
        watch(item);
    invalidate();
}

void NavigationBar::pushNavigationItem_animated(std::shared_ptr<NavigationItem> item, bool) {
    // A null item is ignored.
    if (!item) return;
    watch(item);
    items_.push_back(std::move(item));
    invalidate();
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool) {
    if (items_.empty()) return nullptr;
    auto item = items_.back();
    items_.pop_back();
    // The popped item no longer relays its changes to the bar.
    item->setChangeHandler(nullptr);
    invalidate();
    return item;
}

void NavigationBar::invalidate() {
    // Makes the next layoutSubviews call rebuild; setNeedsLayout only schedules that pass.
    dirty_ = true;
    setNeedsLayout();
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    // The item just below the top; null when the stack holds fewer than two items.
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    // Reapplies the tint because the fallback background depends on the style.
    setBarTintColor(barTint_);
}

void NavigationBar::setBarTintColor(std::optional<gfx::Color> color) {
    barTint_ = color;
    // With no tint, dark styles get white level 0.1 and the default style gets 0.97.
    bool dark = barStyle_ != BarStyle::Default;
    setBackgroundColor(
        barTint_.value_or(dark ? gfx::Color::white(0.1f) : gfx::Color::white(0.97f)));
    invalidate();
}

gfx::ImagePtr NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const {
    auto it = backgrounds_.find(metrics);
    return it == backgrounds_.end() ? nullptr : it->second;
}

void NavigationBar::setBackgroundImage_forBarMetrics(gfx::ImagePtr image, BarMetrics metrics) {
    // Only the Default entry is read, by drawRect.
    backgrounds_[metrics] = std::move(image);
}

void NavigationBar::setTitleFont(std::optional<gfx::Font> font) {
    titleFont_ = std::move(font);
    invalidate();
}

void NavigationBar::setTitleColor(std::optional<gfx::Color> color) {
    titleColor_ = color;
    invalidate();
}

void NavigationBar::setTitleFallback(std::function<std::string(const NavigationItem&)> fallback) {
    titleFallback_ = std::move(fallback);
    invalidate();
}

gfx::Color NavigationBar::itemColor() const {
    // Non-default styles use white buttons; otherwise the view's tint. layoutSubviews compares
    // this value with builtTint_ to decide whether buttons must be remade.
    return barStyle_ != BarStyle::Default ? gfx::Color::whiteColor() : tintColor();
}

void NavigationBar::backTapped() {
    auto keep = weak_from_this().lock();
    if (backAction_)
        backAction_();
    else
        popNavigationItemAnimated(true);
}

std::shared_ptr<View> NavigationBar::makeItemView(const std::shared_ptr<BarButtonItem>& item) {
    // A custom view is used as it is, with its own frame.
    if (item->customView()) return item->customView();
    auto button = std::make_shared<Button>();
    // An image takes precedence over a title; the title colour and font are set only in the title
    // case.
    if (item->image()) {
        button->setImage_forState(item->image(), ControlState::Normal);
    } else {
        button->setTitle_forState(item->title(), ControlState::Normal);
        button->setTitleColor_forState(item->tintColor().value_or(itemColor()),
                                       ControlState::Normal);
        button->titleLabel()->setFont(item->style() == BarButtonItemStyle::Done
                                          ? gfx::Font::boldSystemFont(17)
                                          : gfx::Font::systemFont(17));
    }
    button->setEnabled(item->isEnabled());
    // The action is bound through a weak pointer, so the button does not keep the item alive.
    std::weak_ptr<BarButtonItem> weak = item;
    button->addAction(fnd::bindWeak(weak, &BarButtonItem::performAction),
                      ControlEvent::TouchUpInside);
    button->sizeToFit();
    gfx::Rect f = button->frame();
    // The width is the item's own width when positive, else the fitted width plus 8, at least 30.
    // For example, a fitted 40 gives 48 and a fitted 15 gives 30.
    float width = item->width() > 0 ? item->width() : std::max(f.width() + 8, 30.0f);
    button->setFrame({0, 0, width, kHeight});
    return button;
}

std::shared_ptr<View> NavigationBar::viewForItem(const BarButtonItem* item) const {
    // Looks the item up by pointer; it finds only views made by the last rebuild.
    for (const auto& [i, view] : itemViews_)
        if (i == item) return view;
    return nullptr;
}

void NavigationBar::rebuild() {
    // Every view from the previous build is removed first, so each rebuild starts from an empty
    // bar apart from titleLabel_.
    for (auto& [item, view] : itemViews_)
        view->removeFromSuperview();
    itemViews_.clear();
    leftCount_ = 0;
    if (backButton_) backButton_->removeFromSuperview();
    backButton_ = nullptr;
    if (titleView_) titleView_->removeFromSuperview();
    titleView_ = nullptr;
    auto top = topItem();
    if (!top) {
        titleLabel_->setText("");
        return;
    }
    auto back = backItem();
    // The back button shows only when there is an item below, the top item does not hide it, and
    // the top has no left items or lets them sit beside it.
    bool showBack = back && !top->hidesBackButton() &&
                    (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
    if (showBack) {
        std::string title = "Back";
        // Title order: the back item's back button title, then its own title, then the fallback,
        // and otherwise "Back".
        if (back->backBarButtonItem() && !back->backBarButtonItem()->title().empty())
            title = back->backBarButtonItem()->title();
        else if (!back->title().empty())
            title = back->title();
        else if (titleFallback_ && !titleFallback_(*back).empty())
            title = titleFallback_(*back);
        backButton_ = std::make_shared<Button>();
        backButton_->setTitle_forState("\u2039 " + title, ControlState::Normal);
        backButton_->setTitleColor_forState(itemColor(), ControlState::Normal);
        backButton_->titleLabel()->setFont(gfx::Font::systemFont(17));
        std::weak_ptr<NavigationBar> weak =
            std::static_pointer_cast<NavigationBar>(weak_from_this().lock());
        backButton_->addAction(fnd::bindWeak(weak, &NavigationBar::backTapped),
                               ControlEvent::TouchUpInside);
        backButton_->sizeToFit();
        addSubview(backButton_);
    }
    // Left items go in first, so leftCount_ marks where the right items begin in itemViews_.
    for (const auto& item : top->leftBarButtonItems()) {
        auto view = makeItemView(item);
        addSubview(view);
        itemViews_.push_back({item.get(), view});
        ++leftCount_;
    }
    for (const auto& item : top->rightBarButtonItems()) {
        auto view = makeItemView(item);
        addSubview(view);
        itemViews_.push_back({item.get(), view});
    }
    if (top->titleView()) {
        titleView_ = top->titleView();
        addSubview(titleView_);
    }
    std::string title = top->title();
    if (title.empty() && titleFallback_) title = titleFallback_(*top);
    // A title view replaces the label's text, but the label still gets its font and colour.
    titleLabel_->setText(titleView_ ? "" : title);
    titleLabel_->setFont(titleFont_.value_or(gfx::Font::boldSystemFont(17)));
    titleLabel_->setTextColor(titleColor_.value_or(
        barStyle_ != BarStyle::Default ? gfx::Color::whiteColor() : gfx::Color::blackColor()));
}

void NavigationBar::layoutSubviews() {
    // Views are made again only when an item or the tint changed, so a layout pass settles.
    if (dirty_ || builtTint_ != itemColor()) {
        dirty_ = false;
        builtTint_ = itemColor();
        rebuild();
    }
    gfx::Rect b = bounds();
    float left = kEdge;
    float right = b.width() - kEdge;
    if (backButton_) {
        // The back button takes its fitted width plus 8, up to a third of the bar. On a 320 bar, a
        // fitted 60 gives 68 and a fitted 200 gives about 106.7.
        float width = std::min(backButton_->sizeThatFits({0, 0}).width + 8, b.width() / 3);
        backButton_->setFrame({left, 0, width, b.height()});
        left += width + kItemGap;
    }
    for (std::size_t i = 0; i < itemViews_.size(); ++i) {
        const auto& view = itemViews_[i].second;
        gfx::Rect f = view->frame();
        if (i < leftCount_) {
            view->setFrame({left, (b.height() - f.height()) / 2, f.width(), f.height()});
            left += f.width() + kItemGap;
        } else {
            // Right items are laid out leftward from the right edge, so the first right item sits
            // outermost.
            right -= f.width();
            view->setFrame({right, (b.height() - f.height()) / 2, f.width(), f.height()});
            right -= kItemGap;
        }
    }
    // The title is centred on the bar in the room the buttons leave.
    float room =
        std::max(0.0f, std::min(b.width() / 2 - left, right - b.width() / 2) - kTitleMargin);
    // For example, on a 320 bar with left at 82 and right at 312, room is min(78, 152) minus 10,
    // which is 68. The label then spans x 92 to 228.
    if (titleView_) {
        gfx::Size s = titleView_->frame().size;
        // A title view keeps its height but is narrowed to fit the room.
        s.width = std::min(s.width, 2 * room);
        titleView_->setFrame(
            {b.midX() - s.width / 2, (b.height() - s.height) / 2, s.width, s.height});
    }
    titleLabel_->setFrame({b.midX() - room, 0, 2 * room, b.height()});
}

gfx::Size NavigationBar::sizeThatFits(gfx::Size size) const {
    // Keeps a positive proposed width, else the current width; the height is always kHeight.
    return {size.width > 0 ? size.width : bounds().width(), kHeight};
}

void NavigationBar::drawRect(gfx::Context& ctx, const gfx::Rect&) {
    gfx::Rect b = bounds();
    // The background image is stretched over the whole bounds.
    if (auto image = backgroundImageForBarMetrics(BarMetrics::Default)) ctx.drawImage(image, b);
    // The bottom line is one physical pixel: 0.5 points at scale 2, with scales below 1 treated as
    // 1.
    float hair = 1 / std::max(1.0f, Screen::main().scale());
    ctx.setFillColor(gfx::Color::white(0, 0.3f));
    ctx.fillRect({0, b.maxY() - hair, b.width(), hair});
}

}  // namespace ui
