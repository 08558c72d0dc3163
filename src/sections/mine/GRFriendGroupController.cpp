/*
 * Shows two fixed rows, the partners and the followed users, each with a count taken from a
 * GRGroupDataObject, and opens the member list of a tapped row. requestGroupTotal fetches fresh
 * totals on a global queue and rewrites the cached row in the chat database; applyTotals then puts
 * the totals on the table on the main queue. requestingTotals_ keeps at most one totals request
 * running. openGroupAtRow builds a GRFriendListData from the database off the main queue, then
 * hands it to the delegate through selectGroup.
 */
#include "sections/mine/GRFriendGroupController.h"

#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/selector_table.h"
#include "fnd/str.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/mine/GRGroupCell.h"
#include "service/GRRequestUtility.h"
#include "service/chat/chet_info_db.h"
#include "ui/screen.h"
#include "ui/table_view.h"

namespace zorvan {

namespace {

constexpr float kTopBarUnits = 88;
// Height of the network tip banner, which sits at the top of the table.
constexpr float kTipUnits = 80;

}  // namespace

// Maps the tip's selector name to tapTipView, so a tap on the tip reaches this screen by name.
const fnd::SelectorTable& GRFriendGroupController::table() {
    static const fnd::SelectorTable t =
        fnd::SelectorTable().add("tapTipView:", &GRFriendGroupController::tapTipView);
    return t;
}

void GRFriendGroupController::initWithData(std::shared_ptr<GRFriendListData> data) {
    data_ = std::move(data);
    // The rows are these two fixed titles; openGroupAtRow maps row 0 to partners and any other row
    // to followed.
    groupsArr_ = {kPartnersTitle, kFollowedTitle};
    // Without a record there are no totals, and the rows show no cached counts until the service
    // answers.
    groupDataObject_ = data_ ? data_->groupDataObject() : nullptr;
}

void GRFriendGroupController::selectGroup(const std::shared_ptr<GRFriendListData>& group) {
    fnd::withDelegate(delegate_,
                      [&group](group_list_delegate& d) { d.selectFriendListWithData(group); });
}

void GRFriendGroupController::viewDidLoad() {
    GRTableControlBase::viewDidLoad();
    // An empty groupsArr_ means initWithData never ran, so it runs here with whatever record data_
    // holds.
    if (groupsArr_.empty()) initWithData(data_);
    view()->setBackgroundColor(gfx::Color::clearColor());
    // The message section's own top bar lies over the first 88 units below the status bar.
    const float top = ui::Screen::main().statusBarOverlap() + design_units(kTopBarUnits);
    const float width = view()->bounds().width();
    tableView()->setFrame({0, top, width, view()->bounds().height() - top});
    msgStatusTipView_ =
        GRMsgStatusTipView::create({0, top, width, design_units(kTipUnits)},
                                   GRMsgStatusTipView::NoNetworkBanner, self(), "tapTipView:");
    // Hidden until a totals request fails.
    msgStatusTipView_->setHidden(true);
    view()->addSubview(msgStatusTipView_);
    requestGroupTotal();
}

void GRFriendGroupController::scrollToPageUp() {
    requestGroupTotal();
}

void GRFriendGroupController::scrollToPageDown() {
    // There is no paging here; a pull up only ends its indicator.
    stopLoading();
}

// Hiding the tip sends no new request; the next pull down does.
void GRFriendGroupController::tapTipView() {
    msgStatusTipView_->setHidden(true);
}

void GRFriendGroupController::requestGroupTotal() {
    // A pull while the totals are on their way waits for that answer, which ends the load.
    if (requestingTotals_) return;
    requestingTotals_ = true;
    std::weak_ptr<GRFriendGroupController> weak = self<GRFriendGroupController>();
    fnd::dispatch::async_global([weak] {
        auto totals = GRRequestUtility::getGroupDataObject();
        // A failed request deletes nothing, so the cached row stays.
        if (totals) {
            // The cache holds one row per user: the old one goes before the new one is stored.
            chet_info_db::deleteGroupDataTable();
            chet_info_db::insertFriendGroupTableWithGroupDataObject(*totals);
        }
        fnd::dispatch::async_main(
            fnd::bindWeak(weak, &GRFriendGroupController::applyTotals, totals));
    });
}

void GRFriendGroupController::applyTotals(std::shared_ptr<GRGroupDataObject> totals) {
    // Cleared on both outcomes, so the next pull can ask again.
    requestingTotals_ = false;
    if (totals) {
        groupDataObject_ = std::move(totals);
        msgStatusTipView_->setHidden(true);
        tableView()->reloadData();
    } else {
        // On failure the table is not reloaded, and the counts shown stay.
        msgStatusTipView_->setHidden(false);
    }
    stopLoading();
}

void GRFriendGroupController::openGroupAtRow(int row) {
    // Any row other than 0 opens the followed group.
    const std::string type = row == 0 ? kPartnersType : kFollowedType;
    const std::string lastTime = groupDataObject_ ? groupDataObject_->lastTimeRequest() : "";
    // The worker's record shares this totals object; a later applyTotals replaces the member, not
    // the object.
    const auto totals = groupDataObject_;
    general_fun::showProgressView_in_view(view());
    std::weak_ptr<GRFriendGroupController> weak = self<GRFriendGroupController>();
    fnd::dispatch::async_global([weak, type, lastTime, totals] {
        auto record = fnd::make<GRFriendListData>();
        record->setController(weak);
        record->setGroupDataObject(totals);
        // A failed database read gives an empty member list, not a missing record.
        record->setSortUserObjectArr(
            chet_info_db::selectFriendListArrayWithType(type).value_or(GRFriendListData::Users{}));
        record->setSortFirstLetterArr(
            GRFriendListData::sortFirstLetterArrayWithDateFriendArr(record->sortUserObjectArr()));
        record->setSortNameArr(
            GRFriendListData::sortNameArrayWithDateFriendArr(record->sortUserObjectArr()));
        record->setLastTime(lastTime);
        record->setGroupTypeStr(type);
        fnd::dispatch::async_main(
            [select = fnd::bindWeak(weak, &GRFriendGroupController::selectGroup, record)] {
                // The overlay is shared by the whole program: it goes even when the screen did.
                general_fun::dismissProgressionAlter();
                select();
            });
    });
}

int GRFriendGroupController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(groupsArr_.size());
}

std::optional<float> GRFriendGroupController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return design_units(GRGroupCell::kHeightUnits);
}

std::shared_ptr<ui::TableViewCell> GRFriendGroupController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // One identifier per row, so a cell is only reused for the same row.
    const std::string identifier = fnd::format("friends_%d", path.row);
    auto cell = table.dequeueReusableCell<GRGroupCell>(identifier);
    if (!cell) {
        cell = GRGroupCell::create(identifier);
        cell->contentView()->setBackgroundColor(gfx::Color::whiteColor());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    const bool partners = path.row == 0;
    cell->setIconImage(gfx::Image::named(partners ? "kitrelIcon.png" : "myFollowIcon.png"));
    if (path.row >= 0 && path.row < static_cast<int>(groupsArr_.size()))
        cell->setTitle(groupsArr_[path.row]);
    std::string total;
    if (groupDataObject_)
        total = partners ? groupDataObject_->dateTotal() : groupDataObject_->followTotal();
    // The total text is turned into an integer and back, so the cell shows a plain number.
    cell->setNumber(std::to_string(fnd::str::intValue(total)));
    return cell;
}

void GRFriendGroupController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                const ui::IndexPath& path) {
    // Rows outside the two titles are ignored.
    if (path.row < 0 || path.row >= static_cast<int>(groupsArr_.size())) return;
    openGroupAtRow(path.row);
}

}  // namespace zorvan
