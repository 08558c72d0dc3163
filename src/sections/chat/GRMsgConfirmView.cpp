/*
 * Shows a dimmed full-screen overlay with a centred list of the awaiting entries, and turns a tap
 * on a row into a notification carrying that entry's address. `open` copies the model, builds the
 * veil, the tap layer and the table, and then holds a strong reference to the overlay itself. The
 * overlay is the table's data source and delegate; each row is one white button whose tag records
 * the row. Any tap, on the veil or on a row, ends in `close`, which removes the view and hands the
 * self-reference to the run loop to drop later.
 */
#include "sections/chat/GRMsgConfirmView.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

std::shared_ptr<GRMsgConfirmView> GRMsgConfirmView::open(const GRMsgConfirmModel& data,
                                                         const gfx::Rect& bounds) {
    // The model is copied, so later changes to the caller's JSON do not reach the rows already
    // built.
    auto overlay = fnd::make<GRMsgConfirmView>();
    overlay->data_ = data;
    // Anything but an array becomes an empty array, so that `size()` and `[row]` in the data
    // source always work on a list.
    if (!overlay->data_.confirmMsgArr.is_array())
        overlay->data_.confirmMsgArr = nlohmann::json::array();
    auto view = overlay->view();
    // The veil dims the whole screen, the status strip too, as an alert's does; the list stands
    // in the middle of the screen below the strip.
    view->setFrame(bounds);
    view->setBackgroundColor(gfx::Color::blackColor().withAlpha(0.5f));
    // The dimmed area is its own layer under the table, so row buttons keep their taps.
    auto dim = fnd::make<ui::View>(gfx::Rect{{0, 0}, view->bounds().size});
    auto tap = fnd::make<ui::TapGestureRecognizer>();
    // The target is bound weakly, so the recognizer never keeps the overlay alive by itself.
    tap->addTarget(overlay, fnd::bindWeak(overlay, &GRMsgConfirmView::tapToQuit));
    dim->addGestureRecognizer(tap);
    view->addSubview(dim);
    // The table is added after the dim layer, so it sits above it and takes the row taps.
    overlay->initTabelView();
    // This self-reference is what keeps the overlay alive once the caller drops the returned
    // pointer; only `close` gives it up.
    overlay->keepAlive_ = overlay;
    return overlay;
}

GRMsgConfirmView::~GRMsgConfirmView() = default;

void GRMsgConfirmView::initTabelView() {
    // The table shows at most `kVisibleRows` rows and scrolls for more: 6 entries give 4 × 90 =
    // 360 design units of height, 2 entries give 180, and none gives a zero-height table.
    const auto n = static_cast<int>(data_.confirmMsgArr.size());
    const float a = design_units(kRowHeight * std::min(n, kVisibleRows));
    auto root = view();
    const float sb = chat_parts::statusHeight();
    tableView_ = fnd::make<ui::TableView>(
        gfx::Rect{design_units(70), sb + (root->bounds().height() - a) / 2, design_units(500), a},
        ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->layer().setCornerRadius(design_units(10));
    tableView_->setDataSource(
        std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    tableView_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    root->addSubview(tableView_);
    tableView_->reloadData();
}

int GRMsgConfirmView::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(data_.confirmMsgArr.size());
}

std::optional<float> GRMsgConfirmView::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath&) {
    return design_units(kRowHeight);
}

std::shared_ptr<ui::TableViewCell> GRMsgConfirmView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // Each row has its own reuse identifier, so a dequeued cell is always the one built for that
    // row and needs no refilling.
    const std::string identifier = "chatInfoSet_" + std::to_string(path.row);
    if (auto cell = table.dequeueReusableCellWithIdentifier(identifier)) return cell;
    return customCell(identifier, path.row);
}

std::shared_ptr<ui::TableViewCell> GRMsgConfirmView::customCell(const std::string& identifier,
                                                                int row) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
    cell->setBackgroundColor(gfx::Color::clearColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    auto button = fnd::make<ui::Button>();
    button->setFrame(chat_parts::units(0, 0, 500, kRowHeight));
    button->setBackgroundColor(gfx::Color::whiteColor());
    // The row is stored in the tag offset by 100; `tapCellAction` subtracts 100 again, so row 2
    // has tag 102.
    button->setTag(row + 100);
    button->addTarget(self<GRMsgConfirmView>(), &GRMsgConfirmView::tapCellAction,
                      ui::ControlEvent::TouchUpInside);
    content->addSubview(button);
    // Every row button is kept here so that a tap can reset all of them before it highlights one.
    buttons_.push_back(button);

    auto number = chat_parts::label(chat_parts::units(0, 0, 60, kRowHeight), 28,
                                    gfx::Color::rgb255(170, 170, 170), gfx::TextAlignment::Center);
    number->setText(std::to_string(row + 1));
    content->addSubview(number);
    auto text = chat_parts::label(chat_parts::units(60, 0, 440, kRowHeight), 32,
                                  gfx::Color::rgb255(51, 51, 51), gfx::TextAlignment::Left);
    // This bounds check guards against a row beyond the entry list; such a row keeps an empty
    // text.
    if (row < static_cast<int>(data_.confirmMsgArr.size()))
        text->setText(fnd::json::text(data_.confirmMsgArr[row], "str"));
    content->addSubview(text);
    auto arrow = fnd::make<ui::ImageView>(chat_parts::units(468, 35, 12, 20));
    arrow->setImage(gfx::Image::named("cardArrow.png"));
    content->addSubview(arrow);
    // A one-unit line at y 89 marks the bottom of the 90-unit row, since the table draws no
    // separators.
    auto line = fnd::make<ui::View>(chat_parts::units(0, 89, 640, 1));
    line->setBackgroundColor(gfx::Color::rgb255(221, 221, 221));
    content->addSubview(line);
    return cell;
}

void GRMsgConfirmView::tapCellAction(ui::Button& button) {
    // The previously highlighted row goes back to white, so that only the tapped row stays grey.
    for (auto& b : buttons_)
        b->setBackgroundColor(gfx::Color::whiteColor());
    button.setBackgroundColor(gfx::Color::rgb255(245, 245, 245));
    const int row = button.tag() - 100;
    // A tag that does not map to an entry skips the notification, and the overlay still closes.
    if (row >= 0 && row < static_cast<int>(data_.confirmMsgArr.size())) {
        const auto& entry = data_.confirmMsgArr[row];
        std::string address = fnd::json::text(entry, "url");
        auto unit = NetworkUnit::sharedInstance();
        const std::string wifi = fnd::json::text(entry, "wifi_url");
        // The Wi-Fi address is used only when the network unit exists, reports Wi-Fi and the entry
        // has a non-empty `wifi_url`; otherwise `url` is used.
        if (unit && unit->isWifiEnable() && !wifi.empty()) address = wifi;
        // An entry with no address posts nothing.
        if (!address.empty())
            fnd::NotificationCenter::defaultCenter().postValue(kTapNotification, address);
    }
    close();
}

void GRMsgConfirmView::tapToQuit() {
    close();
}

void GRMsgConfirmView::close() {
    // Removing the view also takes the veil and the table off the screen, since both are subviews
    // of it.
    if (auto v = view()) v->removeFromSuperview();
    // The tap that closes runs inside this object; it goes once the tap has returned.
    if (keepAlive_) fnd::RunLoop::releaseLater(std::move(keepAlive_));
    // From here on `isOpen` reads false, so a second `close` only repeats the view removal.
    keepAlive_.reset();
}

}  // namespace zorvan
