/*
 * Declares a navigation or toolbar button as an fnd::Object that carries display settings, an
 * enabled flag and a target-bound action. Build one from a default-constructed item plus an init
 * method, or through a factory. setTarget and setAction both end in the same stored pair of weak
 * target and action, which performAction checks. The inline setters only store values; nothing
 * here redraws or notifies a bar.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "gfx/color.h"
#include "gfx/image.h"

namespace ui {

class View;

// Numbered as on the phone platform.
enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };
// Only Done, Cancel, Edit, Save, Add, Search, Refresh and Stop get a text title from systemTitle;
// the other items get an empty title.
enum class BarButtonSystemItem {
    Done = 0,
    Cancel = 1,
    Edit = 2,
    Save = 3,
    Add = 4,
    FlexibleSpace = 5,
    FixedSpace = 6,
    Compose = 7,
    Reply = 8,
    Action = 9,
    Organize = 10,
    Bookmarks = 11,
    Search = 12,
    Refresh = 13,
    Stop = 14,
    Camera = 15,
    Trash = 16,
};

// A button of a navigation bar or toolbar: a title, a picture or a view of its own, and an
// action bound to a target (a no-op once the target is gone).
class BarButtonItem : public fnd::Object {
  public:
    using Action = std::function<void(BarButtonItem&)>;

    // Leaves the item with an empty title, Plain style, no action and enabled. Follow it with an
    // init method, or use a factory instead.
    BarButtonItem() = default;
    // Init methods overwrite only the fields they name. For example, calling this after
    // initWithCustomView keeps the custom view.
    void initWithTitle_style_target_action(std::string title, BarButtonItemStyle style,
                                           std::weak_ptr<fnd::Object> target, Action action);
    // Leaves title_ as it was, so an item can carry both a title and an image.
    void initWithImage_style_target_action(gfx::ImagePtr image, BarButtonItemStyle style,
                                           std::weak_ptr<fnd::Object> target, Action action);
    // The only call that sets systemItem_; no other method clears it.
    void initWithBarButtonSystemItem_target_action(BarButtonSystemItem item,
                                                   std::weak_ptr<fnd::Object> target,
                                                   Action action);
    void initWithCustomView(std::shared_ptr<View> view);
    // Returns a shared item, which performAction needs for weak_from_this to lock.
    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style,
                                                    std::weak_ptr<fnd::Object> target,
                                                    Action action);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    // A method of the target taking the item, or nothing.
    template <class T>
    void setTarget(const std::shared_ptr<T>& target, void (T::*method)()) {
        // The target is stored as the weak target, so performAction skips the call once that
        // object is gone.
        setAction(target, fnd::bindWeak(target, method));
    }
    // Replaces any earlier target and action.
    void setAction(std::weak_ptr<fnd::Object> target, Action action);

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image) { image_ = std::move(image); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style) { style_ = style; }
    const std::optional<BarButtonSystemItem>& systemItem() const { return systemItem_; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }
    bool isEnabled() const { return enabled_; }
    // A disabled item ignores performAction but keeps its action.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    float width() const { return width_; }
    void setWidth(float width) { width_ = width; }
    const std::optional<gfx::Color>& tintColor() const { return tint_; }
    // nullopt clears the tint.
    void setTintColor(std::optional<gfx::Color> color) { tint_ = color; }

    // What a tap on the item does; nothing while disabled.
    void performAction();

  private:
    std::string title_;
    gfx::ImagePtr image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> systemItem_;
    std::shared_ptr<View> customView_;
    // Set only by setAction. It separates "no target" from "target expired", which an empty
    // weak_ptr alone cannot do.
    bool hasTarget_ = false;
    std::weak_ptr<fnd::Object> target_;
    Action action_;
    bool enabled_ = true;
    int tag_ = 0;
    float width_ = 0;
    std::optional<gfx::Color> tint_;
};

}  // namespace ui
