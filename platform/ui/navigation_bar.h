#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/image.h"
#include "ui/bar_style.h"
#include "ui/view.h"

namespace ui {

class BarButtonItem;
class Button;
class Label;
class NavigationItem;

// The bar along the top of a navigation stack. It shows its top item: the title (or the item's
// title view) in the middle, the item's left buttons or else a back button named after the
// item below (its back item's title, its title, or "Back"), and the right buttons. The bar
// lays itself out again whenever an item changes.
class NavigationBar : public View {
  public:
    static constexpr float kHeight = 44;

    NavigationBar();
    explicit NavigationBar(const gfx::Rect& frame);
    ~NavigationBar() override;

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems_animated(std::vector<std::shared_ptr<NavigationItem>> items, bool animated);
    void pushNavigationItem_animated(std::shared_ptr<NavigationItem> item, bool animated);
    std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    // The bar's background; the buttons take the view's tint colour (setTintColor), picked up
    // by the next layout.
    const std::optional<gfx::Color>& barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<gfx::Color> color);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) {
        translucent_ = translucent;
        setNeedsDisplay();
    }
    gfx::ImagePtr backgroundImageForBarMetrics(BarMetrics metrics) const;
    void setBackgroundImage_forBarMetrics(gfx::ImagePtr image, BarMetrics metrics);
    const std::optional<gfx::Font>& titleFont() const { return titleFont_; }
    void setTitleFont(std::optional<gfx::Font> font);
    const std::optional<gfx::Color>& titleColor() const { return titleColor_; }
    void setTitleColor(std::optional<gfx::Color> color);

    // The back button's tap; a navigation controller pops. Without one the bar pops its item.
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    // The title shown for an item without one (a navigation controller gives its screen's).
    void setTitleFallback(std::function<std::string(const NavigationItem&)> fallback);

    // The views on the bar now (after layout).
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    std::shared_ptr<View> viewForItem(const BarButtonItem* item) const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  protected:
    void layoutSubviews() override;

  private:
    void invalidate();
    void rebuild();
    void watch(const std::shared_ptr<NavigationItem>& item);
    std::shared_ptr<View> makeItemView(const std::shared_ptr<BarButtonItem>& item);
    gfx::Color itemColor() const;
    void backTapped();

    std::vector<std::shared_ptr<NavigationItem>> items_;
    BarStyle barStyle_ = BarStyle::Default;
    std::optional<gfx::Color> barTint_;
    bool translucent_ = true;
    std::map<BarMetrics, gfx::ImagePtr> backgrounds_;
    std::optional<gfx::Font> titleFont_;
    std::optional<gfx::Color> titleColor_;
    std::function<void()> backAction_;
    std::function<std::string(const NavigationItem&)> titleFallback_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
    std::vector<std::pair<const BarButtonItem*, std::shared_ptr<View>>> itemViews_;
    std::shared_ptr<View> titleView_;
    std::size_t leftCount_ = 0;  // itemViews_ begins with the left items
    bool dirty_ = true;
    std::optional<gfx::Color> builtTint_;  // the item colour the buttons were made with
};

}  // namespace ui
