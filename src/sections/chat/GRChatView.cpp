/*
 * Shows the card messages exchanged with one partner as message cells, oldest first, read through
 * ChatInfoSetModel. queryChatRecords replaces the records and clears the head cache, then reloads
 * the table; on the first load it scrolls to the last row. A pull-up adds to querySum_ and queries
 * again, while a pull-down only stops the loading indicator. Row heights and cell layout both come
 * from GRMessageCellFrames at the table's width, so they match.
 */
#include "sections/chat/GRChatView.h"

#include "fnd/log.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "sections/chat/ChatInfoSetModel.h"
#include "sections/chat/GRMessageCell.h"
#include "ui/button.h"
#include "ui/image_view.h"

namespace zorvan {

namespace {}  // namespace

void GRChatView::initWithUserId(const std::string& userId) {
    // Sets both counters to 10, so the next query counts as a first load.
    toUserId_ = userId;
    queryNumber_ = 10;
    querySum_ = 10;
    records_.clear();
}

void GRChatView::viewDidLoad() {
    GRTableControlBase::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(gfx::Color::rgb255(230, 230, 230));
    auto bar = chat_parts::addTitleBar(*root, "所有卡片记录");
    topBarView_ = bar.bar;
    bar.back->addTarget(self<GRChatView>(), &GRChatView::close_view,
                        ui::ControlEvent::TouchUpInside);
    setBackButton(bar.back);
    const float top = design_units(88) + chat_parts::statusHeight();
    tableView()->setFrame({0, top, root->bounds().width(), root->bounds().height() - top});
    tableView()->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight |
                                     ui::AutoresizingMask::FlexibleWidth);
    queryChatRecords();
}

void GRChatView::queryChatRecords() {
    auto records =
        ChatInfoSetModel::cardRecordsWithMyUserId_toUserId(chat_parts::ownUserId(), toUserId_);
    // refreshCount grows only when the query returned at least one record.
    if (!records.empty()) setRefreshCount(refreshCount() + 1);
    records_ = std::move(records);
    // The head cache is emptied on every query, so a head picture changed on disk shows after the
    // next load.
    heads_.clear();
    auto table = tableView();
    if (!table) return;
    table->reloadData();
    // Only the first load goes to the newest card; a pull keeps the place.
    if (queryNumber_ == querySum_ && !records_.empty())
        table->scrollToRowAtIndexPath_atScrollPosition_animated(
            {0, static_cast<int>(records_.size()) - 1}, ui::TableViewScrollPosition::Bottom, true);
}

void GRChatView::scrollToPageUp() {
    // Example: the first pull moves querySum_ from 10 to 20, so it no longer equals queryNumber_
    // and queryChatRecords keeps the scroll position.
    querySum_ += queryNumber_;
    queryChatRecords();
    stopLoading();
}

void GRChatView::scrollToPageDown() {
    stopLoading();
}

void GRChatView::close_view() {
    fnd::withDelegate(delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

int GRChatView::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(records_.size());
}

std::optional<float> GRChatView::tableView_heightForRowAtIndexPath(ui::TableView& table,
                                                                   const ui::IndexPath& path) {
    // A row outside the range gets zero height instead of indexing past records_.
    if (path.row < 0 || path.row >= static_cast<int>(records_.size())) return 0.0f;
    return GRMessageCellFrames::forRecord(*records_[path.row], table.bounds().width()).cellHeight;
}

gfx::ImagePtr GRChatView::headPictureOf(const std::string& userId) {
    auto found = heads_.find(userId);
    if (found != heads_.end()) return found->second;
    auto file = chat_parts::headPictureFile(userId);
    // A missing file is cached as null too, so it is not looked up again until the next query
    // clears heads_.
    gfx::ImagePtr image = file ? gfx::Image::fromFile(*file) : nullptr;
    heads_[userId] = image;
    return image;
}

std::shared_ptr<ui::TableViewCell> GRChatView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell<GRMessageCell>(kCellIdentifier);
    if (!cell) {
        cell = fnd::make<GRMessageCell>();
        cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, kCellIdentifier);
    }
    // A row outside the range gets the cell back without frames or a record.
    if (path.row < 0 || path.row >= static_cast<int>(records_.size())) return cell;
    const auto& record = records_[path.row];
    cell->setCellIconFrameDic(GRMessageCellFrames::forRecord(*record, table.bounds().width()));
    cell->setMsgObject(record);
    // Uses the own user's picture for records the user sent and the partner's picture for all
    // others.
    cell->setHeadImage(headPictureOf(record->isMeSend ? chat_parts::ownUserId() : toUserId_));
    return cell;
}

}  // namespace zorvan
