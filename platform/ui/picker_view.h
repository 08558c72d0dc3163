#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/view.h"

namespace ui {

class PickerView;

// The components and their rows. Both methods are required.
class PickerViewDataSource {
  public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView&) = 0;
    virtual int pickerView_numberOfRowsInComponent(PickerView&, int component) = 0;
};

// What the rows show and the user's choices.
class PickerViewDelegate {
  public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> pickerView_titleForRow_forComponent(PickerView&, int, int) {
        return std::nullopt;
    }
    // A view for the row instead of a title; the view given was this row's before.
    virtual std::shared_ptr<View> pickerView_viewForRow_forComponent_reusingView(
        PickerView&, int, int, std::shared_ptr<View>) {
        return nullptr;
    }
    virtual std::optional<float> pickerView_widthForComponent(PickerView&, int) {
        return std::nullopt;
    }
    virtual std::optional<float> pickerView_rowHeightForComponent(PickerView&, int) {
        return std::nullopt;
    }
    // The user settled a wheel on a row (not told for selections made from code).
    virtual void pickerView_didSelectRow_inComponent(PickerView&, int, int) {}
};

// Spinning wheels, one per component, each showing its selected row in the middle band.
// A finger dragging a wheel moves it by whole rows; a tap on a row above or below the band
// turns to it. The selection is kept within the rows when they change.
class PickerView : public View {
  public:
    static constexpr float kDefaultRowHeight = 32;
    static constexpr float kDefaultHeight = 216;

    PickerView();
    explicit PickerView(const gfx::Rect& frame);

    const std::weak_ptr<PickerViewDataSource>& dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    const std::weak_ptr<PickerViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);
    bool showsSelectionIndicator() const { return showsIndicator_; }
    void setShowsSelectionIndicator(bool shows) { showsIndicator_ = shows; }

    int numberOfComponents();
    int numberOfRowsInComponent(int component);
    gfx::Size rowSizeForComponent(int component);
    void reloadAllComponents();
    void reloadComponent(int component);
    // -1 for a component without rows.
    int selectedRowInComponent(int component);
    void selectRow_inComponent_animated(int row, int component, bool animated);
    // The view shown for a row (nullptr for a title row or one off the wheel).
    std::shared_ptr<View> viewForRow_forComponent(int row, int component);
    // A component's column in the bounds.
    gfx::Rect rectForComponent(int component);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesMoved_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesCancelled_withEvent(const TouchSet& touches, const Event* event) override;

  protected:
    void layoutSubviews() override;

  private:
    struct Component {
        int rows = 0;
        int selected = 0;
        float width = 0;
        float rowHeight = kDefaultRowHeight;
        std::vector<std::shared_ptr<View>> views;  // by visible slot
    };

    void ensureLoaded();
    void loadComponent(int component);
    float rowHeight(int component);
    std::optional<std::string> titleFor(int row, int component);
    int componentAt(float x);
    void userSelect(int component, int row);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    bool showsIndicator_ = false;
    bool loaded_ = false;
    std::vector<Component> components_;
    // The finger on a wheel.
    int trackingComponent_ = -1;
    float trackingStartY_ = 0;
    float trackingOffset_ = 0;
};

}  // namespace ui
