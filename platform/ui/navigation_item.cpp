/*
 * Stores what a navigation bar shows for one item and calls the change handler after every setter,
 * so the bar that listens can lay itself out again. The animated flags are accepted but not read
 * here. Left and right buttons live in vectors, and the single-item accessors read and write the
 * front of each.
 */
#include "ui/navigation_item.h"

#include "ui/bar_button_item.h"

namespace ui {

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setPrompt(std::string prompt) {
    prompt_ = std::move(prompt);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton_animated(bool hides, bool) {
    hidesBack_ = hides;
    changed();
}

// The single left item is the edge-most element of the vector; nullptr when there are none.
std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const {
    return left_.empty() ? nullptr : left_.front();
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
}

// Replaces the whole vector: a null item leaves it empty, so setting nullptr removes every left
// button.
void NavigationItem::setLeftBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool) {
    left_.clear();
    if (item) left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setRightBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    right_ = std::move(items);
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplements) {
    supplementBack_ = supplements;
    changed();
}

}  // namespace ui
