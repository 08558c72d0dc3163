/*
 * Sets up a bar button item from a title, an image, a system item or a custom view, and runs its
 * action when performAction is called. The title, image and system-item initialisers all end in
 * setAction, which records whether a live target was given. performAction uses that record to tell
 * an item that has no target from one whose target has died. The static factories build a shared
 * item before running an initialiser, so weak_from_this in performAction has an owner to lock.
 */
#include "ui/bar_button_item.h"

namespace ui {

namespace {
// Add shows "+"; every item without a case here, such as FlexibleSpace or Camera, gets an empty
// title.
const char* systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done:
            return "Done";
        case BarButtonSystemItem::Cancel:
            return "Cancel";
        case BarButtonSystemItem::Edit:
            return "Edit";
        case BarButtonSystemItem::Save:
            return "Save";
        case BarButtonSystemItem::Add:
            return "+";
        case BarButtonSystemItem::Search:
            return "Search";
        case BarButtonSystemItem::Refresh:
            return "Refresh";
        case BarButtonSystemItem::Stop:
            return "Stop";
        default:
            return "";
    }
}
}  // namespace

void BarButtonItem::initWithTitle_style_target_action(std::string title, BarButtonItemStyle style,
                                                      std::weak_ptr<fnd::Object> target,
                                                      Action action) {
    title_ = std::move(title);
    style_ = style;
    setAction(std::move(target), std::move(action));
}

void BarButtonItem::initWithImage_style_target_action(gfx::ImagePtr image, BarButtonItemStyle style,
                                                      std::weak_ptr<fnd::Object> target,
                                                      Action action) {
    image_ = std::move(image);
    style_ = style;
    setAction(std::move(target), std::move(action));
}

void BarButtonItem::initWithBarButtonSystemItem_target_action(BarButtonSystemItem item,
                                                              std::weak_ptr<fnd::Object> target,
                                                              Action action) {
    systemItem_ = item;
    // The system title becomes the ordinary title, so setTitle can replace it later without
    // clearing systemItem_.
    title_ = systemTitle(item);
    // Only Done gets the Done style; every other system item is Bordered.
    style_ =
        item == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered;
    setAction(std::move(target), std::move(action));
}

// Sets only the view. Title, style and action keep whatever they held before (empty and Plain on a
// fresh item).
void BarButtonItem::initWithCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style,
                                                        std::weak_ptr<fnd::Object> target,
                                                        Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->initWithTitle_style_target_action(std::move(title), style, std::move(target),
                                            std::move(action));
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->initWithCustomView(std::move(view));
    return item;
}

void BarButtonItem::setAction(std::weak_ptr<fnd::Object> target, Action action) {
    // Read before the move. An empty weak pointer means no target, and the action always runs. A
    // given target means the action is skipped once the target expires. A target that is already
    // expired at this call counts as no target.
    hasTarget_ = !target.expired();
    target_ = std::move(target);
    action_ = std::move(action);
}

void BarButtonItem::performAction() {
    if (!enabled_ || !action_) return;
    // Keeps the item alive in case the action drops the last outside reference to it.
    auto keep = weak_from_this().lock();
    std::shared_ptr<fnd::Object> target;
    if (hasTarget_) {
        // The locked target is held in a local for the whole call, so it cannot be destroyed while
        // the action runs.
        target = target_.lock();
        if (!target) return;
    }
    // The action receives the item, not the target; any target call must be bound inside the
    // action itself.
    action_(*this);
}

}  // namespace ui
