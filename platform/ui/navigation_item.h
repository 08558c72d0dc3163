#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"

namespace ui {

class View;
class BarButtonItem;

// What a navigation bar shows for one controller: a title (or a view in its place), a prompt,
// the buttons on either side, and the back button the next screen shows for it. A change
// makes the bar showing the item lay itself out again.
class NavigationItem : public fnd::Object {
  public:
    NavigationItem() = default;
    explicit NavigationItem(std::string title) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string prompt);
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides) { setHidesBackButton_animated(hides, false); }
    void setHidesBackButton_animated(bool hides, bool animated);
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        setLeftBarButtonItem_animated(item, false);
    }
    void setLeftBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool animated);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        setRightBarButtonItem_animated(item, false);
    }
    void setRightBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool animated);
    // Left items from the edge inwards, right items from the edge inwards.
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const {
        return right_;
    }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    bool leftItemsSupplementBackButton() const { return supplementBack_; }
    void setLeftItemsSupplementBackButton(bool supplements);

    // The bar showing the item listens here.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  private:
    void changed() {
        if (changed_) changed_();
    }

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::string prompt_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBack_ = false;
    std::vector<std::shared_ptr<BarButtonItem>> left_;
    std::vector<std::shared_ptr<BarButtonItem>> right_;
    bool supplementBack_ = false;
    std::function<void()> changed_;
};

}  // namespace ui
