/*
 * Loads component and row counts lazily from the data source, and widths, row heights, titles and
 * row views from the delegate, into one record per component; every public query calls
 * ensureLoaded first. Layout places delegate views in fixed slots around each selected row, and
 * drawing gives the slots without a view their titles. A touch tracks one column's offset, and on
 * lift that offset becomes a whole-row selection reported to the delegate.
 */
#include "ui/picker_view.h"

#include <algorithm>
#include <cmath>

#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/text_measurer.h"

namespace ui {

namespace {
constexpr float kSideMargin = 9;
constexpr float kGap = 5;
constexpr float kTapSlop = 5;
// Rows above and below the selected one that are drawn.
constexpr int kVisibleAround = 3;
}  // namespace

PickerView::PickerView() : PickerView(gfx::Rect{0, 0, 320, kDefaultHeight}) {}

PickerView::PickerView(const gfx::Rect& frame) : View(frame) {
    setBackgroundColor(gfx::Color::whiteColor());
    setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    loaded_ = false;
    setNeedsLayout();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    loaded_ = false;
    setNeedsLayout();
}

void PickerView::ensureLoaded() {
    // The flag is set before the data source is asked, so a data source that calls back into the
    // picker does not start a reload within the reload.
    if (loaded_) return;
    loaded_ = true;
    auto ds = dataSource_.lock();
    int count = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    // Old views leave the view tree before the vector is resized. Resize keeps the records that
    // remain, so their selections survive a reload and are clamped in loadComponent.
    for (auto& c : components_)
        for (auto& v : c.views)
            if (v) v->removeFromSuperview();
    components_.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        loadComponent(i);
}

void PickerView::loadComponent(int component) {
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    Component& c = components_[std::size_t(component)];
    c.rows = ds ? std::max(0, ds->pickerView_numberOfRowsInComponent(*this, component)) : 0;
    c.selected = c.rows == 0 ? 0 : std::clamp(c.selected, 0, c.rows - 1);
    // The width left after both side margins and the gaps is shared equally: 320 points and 3
    // components give (320 − 18 − 10) / 3 ≈ 97.3 each.
    float share = (bounds().width() - 2 * kSideMargin - kGap * float(components_.size() - 1)) /
                  float(std::max<std::size_t>(1, components_.size()));
    c.width = std::max(0.0f, share);
    c.rowHeight = kDefaultRowHeight;
    if (d) {
        c.width = d->pickerView_widthForComponent(*this, component).value_or(c.width);
        c.rowHeight = d->pickerView_rowHeightForComponent(*this, component).value_or(c.rowHeight);
    }
    for (auto& v : c.views)
        if (v) v->removeFromSuperview();
    // Seven empty slots: three rows above, the selected row and three rows below.
    c.views.assign(2 * kVisibleAround + 1, nullptr);
}

int PickerView::numberOfComponents() {
    ensureLoaded();
    return int(components_.size());
}

int PickerView::numberOfRowsInComponent(int component) {
    ensureLoaded();
    if (component < 0 || component >= int(components_.size())) return 0;
    return components_[std::size_t(component)].rows;
}

float PickerView::rowHeight(int component) {
    ensureLoaded();
    if (component < 0 || component >= int(components_.size())) return kDefaultRowHeight;
    return components_[std::size_t(component)].rowHeight;
}

gfx::Size PickerView::rowSizeForComponent(int component) {
    ensureLoaded();
    if (component < 0 || component >= int(components_.size())) return {};
    const Component& c = components_[std::size_t(component)];
    return {c.width, c.rowHeight};
}

void PickerView::reloadAllComponents() {
    loaded_ = false;
    ensureLoaded();
    setNeedsLayout();
}

void PickerView::reloadComponent(int component) {
    ensureLoaded();
    if (component < 0 || component >= int(components_.size())) return;
    loadComponent(component);
    setNeedsLayout();
}

int PickerView::selectedRowInComponent(int component) {
    ensureLoaded();
    if (component < 0 || component >= int(components_.size())) return -1;
    const Component& c = components_[std::size_t(component)];
    return c.rows == 0 ? -1 : c.selected;
}

void PickerView::selectRow_inComponent_animated(int row, int component, bool) {
    ensureLoaded();
    if (component < 0 || component >= int(components_.size())) return;
    Component& c = components_[std::size_t(component)];
    if (c.rows == 0) return;
    // Out-of-range rows clamp to the ends (row 10 of 5 rows goes to row 4), and the delegate is
    // not told.
    c.selected = std::clamp(row, 0, c.rows - 1);
    setNeedsLayout();
}

gfx::Rect PickerView::rectForComponent(int component) {
    ensureLoaded();
    float x = kSideMargin;
    for (int i = 0; i < int(components_.size()); ++i) {
        const Component& c = components_[std::size_t(i)];
        // Columns start at the side margin and sit kGap apart: with widths of 97.3, component 1
        // starts at 9 + 97.3 + 5 = 111.3. An index out of range gives an empty rect.
        if (i == component) return {x, 0, c.width, bounds().height()};
        x += c.width + kGap;
    }
    return {};
}

int PickerView::componentAt(float x) {
    ensureLoaded();
    for (int i = 0; i < int(components_.size()); ++i) {
        gfx::Rect r = rectForComponent(i);
        // Each column claims half the gap on either side, so a point between columns goes to the
        // nearer column, and a point in the outer margins beyond that gives -1.
        if (x >= r.minX() - kGap / 2 && x < r.maxX() + kGap / 2) return i;
    }
    return -1;
}

std::optional<std::string> PickerView::titleFor(int row, int component) {
    auto d = delegate_.lock();
    if (!d) return std::nullopt;
    return d->pickerView_titleForRow_forComponent(*this, row, component);
}

std::shared_ptr<View> PickerView::viewForRow_forComponent(int row, int component) {
    ensureLoaded();
    layoutIfNeeded();
    if (component < 0 || component >= int(components_.size())) return nullptr;
    const Component& c = components_[std::size_t(component)];
    // Rows map to slots relative to the selection: with row 5 selected, row 7 is slot 5, while row
    // 9 would be slot 7, past the last slot, so nullptr.
    int slot = row - c.selected + kVisibleAround;
    if (slot < 0 || slot >= int(c.views.size())) return nullptr;
    return c.views[std::size_t(slot)];
}

void PickerView::layoutSubviews() {
    ensureLoaded();
    auto d = delegate_.lock();
    float mid = bounds().midY();
    for (int i = 0; i < int(components_.size()); ++i) {
        Component& c = components_[std::size_t(i)];
        gfx::Rect column = rectForComponent(i);
        float shift = i == trackingComponent_ ? trackingOffset_ : 0;
        for (int slot = 0; slot < int(c.views.size()); ++slot) {
            int row = c.selected + slot - kVisibleAround;
            auto& held = c.views[std::size_t(slot)];
            std::shared_ptr<View> view;
            if (d && row >= 0 && row < c.rows)
                view = d->pickerView_viewForRow_forComponent_reusingView(*this, row, i, held);
            if (held && held != view) held->removeFromSuperview();
            held = view;
            if (!view) continue;
            // Rows stack out from the middle: with height 216 and 32-point rows, the selected
            // row's top is at 92 and the next row's at 124, plus the drag offset in the tracked
            // column.
            float y = mid - c.rowHeight / 2 + float(row - c.selected) * c.rowHeight + shift;
            view->setFrame({column.x(), y, column.width(), c.rowHeight});
            if (view->superview().get() != this) addSubview(view);
        }
    }
}

gfx::Size PickerView::sizeThatFits(gfx::Size size) const {
    return {size.width > 0 ? size.width : 320, kDefaultHeight};
}

void PickerView::drawRect(gfx::Context& ctx, const gfx::Rect&) {
    ensureLoaded();
    gfx::Rect b = bounds();
    float mid = b.midY();
    auto measurer = gfx::TextMeasurer::current();
    gfx::Font font = gfx::Font::systemFont(21);
    for (int i = 0; i < int(components_.size()); ++i) {
        const Component& c = components_[std::size_t(i)];
        gfx::Rect column = rectForComponent(i);
        float shift = i == trackingComponent_ ? trackingOffset_ : 0;
        for (int slot = 0; slot < int(c.views.size()); ++slot) {
            int row = c.selected + slot - kVisibleAround;
            // Titles are drawn only for rows inside the component whose slot holds no delegate
            // view.
            if (row < 0 || row >= c.rows || c.views[std::size_t(slot)]) continue;
            auto title = titleFor(row, i);
            if (!title) continue;
            float y = mid - c.rowHeight / 2 + float(row - c.selected) * c.rowHeight + shift;
            float h = measurer->lineHeight(font);
            gfx::Color color =
                row == c.selected ? gfx::Color::blackColor() : gfx::Color::white(0.6f);
            // The line is centred vertically within the row, and the title is cut at the tail to
            // fit one line.
            ctx.drawText(*title, font, {column.x(), y + (c.rowHeight - h) / 2, column.width(), h},
                         color, gfx::TextAlignment::Center, gfx::LineBreakMode::TruncateTail, 1);
        }
    }
    // The band of the selected rows.
    float band = components_.empty() ? kDefaultRowHeight : components_.front().rowHeight;
    // The band uses the first component's row height for every column; the indicator setting only
    // darkens its lines.
    ctx.setFillColor(showsIndicator_ ? gfx::Color::white(0.6f) : gfx::Color::white(0.85f));
    ctx.fillRect({0, mid - band / 2, b.width(), 0.5f});
    ctx.fillRect({0, mid + band / 2, b.width(), 0.5f});
}

// ---- Touches -----------------------------------------------------------------------------

void PickerView::touchesBegan_withEvent(const TouchSet& touches, const Event*) {
    if (touches.empty()) return;
    gfx::Point p = touches.front()->locationInView(this);
    // -1 when the finger lands outside every column, which makes the move and end handlers ignore
    // this touch.
    trackingComponent_ = componentAt(p.x);
    trackingStartY_ = p.y;
    trackingOffset_ = 0;
}

void PickerView::touchesMoved_withEvent(const TouchSet& touches, const Event*) {
    if (trackingComponent_ < 0 || touches.empty()) return;
    trackingOffset_ = touches.front()->locationInView(this).y - trackingStartY_;
    setNeedsLayout();
}

void PickerView::touchesEnded_withEvent(const TouchSet& touches, const Event*) {
    int component = trackingComponent_;
    // Tracking is cleared before any early return, so the column always snaps back to its resting
    // place on the next layout.
    trackingComponent_ = -1;
    trackingOffset_ = 0;
    setNeedsLayout();
    if (component < 0 || touches.empty()) return;
    const Component& c = components_[std::size_t(component)];
    if (c.rows == 0) return;
    float y = touches.front()->locationInView(this).y;
    float dy = y - trackingStartY_;
    int delta;
    // A tap moves less than kTapSlop: 70 points below the centre with 32-point rows rounds 2.19 to
    // 2 rows on. A drag of −50 points rounds 1.56 to 2 rows on, because dragging up shows later
    // rows.
    if (std::fabs(dy) < kTapSlop)
        delta = int(std::lround((y - bounds().midY()) / c.rowHeight));  // a tap on a row
    else
        delta = int(std::lround(-dy / c.rowHeight));  // the wheel dragged by whole rows
    int row = std::clamp(c.selected + delta, 0, c.rows - 1);
    if (row != c.selected) userSelect(component, row);
}

void PickerView::touchesCancelled_withEvent(const TouchSet&, const Event*) {
    trackingComponent_ = -1;
    trackingOffset_ = 0;
    setNeedsLayout();
}

void PickerView::userSelect(int component, int row) {
    // A strong reference, when one exists, keeps the picker alive through a delegate that drops
    // it. The row is stored before the delegate is told, so the delegate reads the new selection.
    auto keep = weak_from_this().lock();
    components_[std::size_t(component)].selected = row;
    setNeedsLayout();
    if (auto d = delegate_.lock()) d->pickerView_didSelectRow_inComponent(*this, row, component);
}

}  // namespace ui
