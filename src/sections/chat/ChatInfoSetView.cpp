/*
 * Builds a conversation's settings page as a one-section table whose rows are fixed by index: 0 is
 * the partner's card, 1 and 5 are grey spacers, 2 shows all cards, 3 reports, 4 clears the history
 * and 6 holds the block switch. The page is its own table's data source and delegate. Each row has
 * its own reuse identifier. A tap goes to the chat delegate or to an alert. The block switch sends
 * its request on a serial queue; finishBlock then runs on the main queue and either turns the
 * switch back or rewrites and announces the stored block list.
 */
#include "sections/chat/ChatInfoSetView.h"

#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "kit/GRUserInfoCell.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/chat/message_model.h"
#include "service/chat/chet_info_db.h"
#include "service/net_word_img_down_load.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/switch.h"

namespace zorvan {

using Json = nlohmann::json;

namespace {

// System accounts show only rows 0 to 4, which drops the second spacer and the block row.
constexpr int kRowCount = 7;
constexpr int kSystemRowCount = 5;
// Row heights in design units, indexed by row. textCell also uses them unscaled to place each
// row's bottom line.
constexpr float kRowHeights[kRowCount] = {160, 40, 90, 90, 90, 40, 90};
// Indexed by row minus one, so only rows 2, 3, 4 and 6 read a title. The empty entries fall on
// spacer rows, which return before any title is made.
const char* const kTitles[] = {"", "查看所有卡片", "举报", "清空聊天记录", "", "屏蔽此人信息"};
constexpr int kClearAlertTag = 1104;
const gfx::Color kPageGrey = gfx::Color::rgb255(238, 238, 238);
const gfx::Color kLine = gfx::Color::rgb255(221, 221, 221);

std::string blockListPath() {
    return fnd::Sandbox::documentsPath(net_word_img_down_load::kBlackListFile);
}

}  // namespace

ChatInfoSetView::~ChatInfoSetView() {
    // Detaches the page from its table, so the table cannot call back into a page that is being
    // destroyed.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

std::string ChatInfoSetView::partnerId() const {
    return userObject_ ? userObject_->userId() : "";
}

bool ChatInfoSetView::isSystemAccount(const std::string& userId) {
    // Counts length in UTF-16 units: "10001" is a system account and "100001" is not.
    return fnd::str::length16(userId) <= 5;
}

Json ChatInfoSetView::loadBlockList() {
    auto list = fnd::plist::unarchive(blockListPath());
    // A missing file and a stored value that is not an array both give an empty array.
    return list && list->is_array() ? *list : Json::array();
}

Json ChatInfoSetView::blockListWith(Json list, const std::string& userId, bool on) {
    // Example: [{"user_id":"42"}, {"user_id":42}, "x"] with "42" and on drops both entries, keeps
    // "x" and appends one {"user_id":"42"}. With off it returns ["x"]. Entries that are not
    // objects are always kept.
    if (!list.is_array()) list = Json::array();
    // Entries are matched by their "user_id" as text, as readers match them, so an entry the
    // service wrote with a number goes too.
    Json kept = Json::array();
    for (auto& entry : list)
        if (!(entry.is_object() && fnd::json::text(entry, "user_id") == userId))
            kept.push_back(std::move(entry));
    // Adding only after the removal keeps the partner in the list at most once, however often the
    // switch is turned on.
    if (on) kept.push_back({{"user_id", userId}});
    return kept;
}

void ChatInfoSetView::viewDidLoad() {
    base_nav_swipe_view_controller::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(gfx::Color::whiteColor());
    auto bar = chat_parts::addTitleBar(*root, "聊天信息设置");
    topBarView_ = bar.bar;
    bar.back->addTarget(self<ChatInfoSetView>(), &ChatInfoSetView::close_view,
                        ui::ControlEvent::TouchUpInside);
    setBackButton(bar.back);

    // The table starts below the 88-unit title bar and the status bar, and it fills the rest of
    // the root view.
    const float top = design_units(88) + chat_parts::statusHeight();
    tableView_ = fnd::make<ui::TableView>(
        gfx::Rect{0, top, root->bounds().width(), root->bounds().height() - top},
        ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight |
                                    ui::AutoresizingMask::FlexibleWidth);
    tableView_->setBackgroundColor(kPageGrey);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(
        std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    tableView_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    root->addSubview(tableView_);
}

void ChatInfoSetView::close_view() {
    fnd::withDelegate(nav_delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

int ChatInfoSetView::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return isSystemAccount(partnerId()) ? kSystemRowCount : kRowCount;
}

std::optional<float> ChatInfoSetView::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath& path) {
    // A row outside the seven gets zero height instead of reading past kRowHeights.
    if (path.row < 0 || path.row >= kRowCount) return 0.0f;
    return design_units(kRowHeights[path.row]);
}

std::shared_ptr<ui::TableViewCell> ChatInfoSetView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // Gives each row its own identifier, such as "chatInfoSet_3", so a dequeued cell was built for
    // that same row.
    const std::string id = fnd::format("chatInfoSet_%d", path.row);
    auto cell = path.row == 0 ? userCell(table, id) : textCell(table, path.row, id);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<ui::TableViewCell> ChatInfoSetView::userCell(ui::TableView& table,
                                                             const std::string& id) {
    auto cell = table.dequeueReusableCell<GRUserInfoCell>(id);
    if (!cell)
        cell = GRUserInfoCell::create(ui::TableViewCellStyle::Default, id, shared_from_this());
    cell->setCellHeight(design_units(160));
    // The partner's head picture file, found by the id; no path from elsewhere is read.
    auto file = chat_parts::headPictureFile(partnerId());
    cell->setHeadImage(file ? gfx::Image::fromFile(*file) : nullptr);
    cell->setTitle(userObject_ ? userObject_->userName() : "");
    // The subtitle is the "city" text in the partner's member of the info returned for the own id.
    Json peer = fnd::json::member(general_fun::return_info_with_send_id(chat_parts::ownUserId()),
                                  partnerId());
    cell->setSubTitle(fnd::json::text(peer, "city"));
    cell->contentView()->setBackgroundColor(gfx::Color::whiteColor());
    return cell;
}

std::shared_ptr<ui::TableViewCell> ChatInfoSetView::textCell(ui::TableView& table, int row,
                                                             const std::string& id) {
    // A reused cell keeps its title, line and control. Only the block row's switch is set again
    // from the stored list, because that list can change while the page is open.
    if (auto cell = table.dequeueReusableCellWithIdentifier(id)) {
        if (row == 6)
            if (auto s = switch_.lock())
                s->setOn(message_model::fetch_disable_by_result_id_with_array(partnerId(),
                                                                              loadBlockList()));
        return cell;
    }
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, id);
    auto content = cell->contentView();
    const float width = view()->bounds().width();
    const float height = kRowHeights[row];
    const bool spacer = row == 1 || row == 5;
    content->setBackgroundColor(spacer ? kPageGrey : gfx::Color::whiteColor());
    // Puts a one-unit line along the bottom of every text row, spacers included.
    auto line = fnd::make<ui::View>(chat_parts::units(0, height - 1, 640, 1));
    line->setBackgroundColor(kLine);
    content->addSubview(line);
    if (spacer) return cell;

    auto title = chat_parts::label(chat_parts::units(30, 0, 640, 90), 32, gfx::Color::blackColor(),
                                   gfx::TextAlignment::Left);
    title->setText(kTitles[row - 1]);
    content->addSubview(title);
    if (row == 6) {
        auto s = fnd::make<ui::Switch>();
        s->setFrame(
            {width - design_units(130), design_units(20), design_units(100), design_units(51)});
        s->setTag(kSwitchTag);
        s->setOnTintColor(gfx::Color::rgb255(252, 44, 101));
        s->setOn(
            message_model::fetch_disable_by_result_id_with_array(partnerId(), loadBlockList()));
        s->addTarget(self<ChatInfoSetView>(), &ChatInfoSetView::switchAction,
                     ui::ControlEvent::ValueChanged);
        content->addSubview(s);
        // Only a weak pointer is kept, so the cell alone keeps the switch alive.
        switch_ = s;
    } else {
        // The arrow sits 30 design units from the right edge, 12 wide and 20 high, 35 units down,
        // which centres it in the 90-unit row.
        auto arrow = fnd::make<ui::ImageView>(gfx::Rect{width - design_units(12) - design_units(30),
                                                        design_units(35), design_units(12),
                                                        design_units(20)});
        arrow->setImage(gfx::Image::named("cardArrow.png"));
        content->addSubview(arrow);
    }
    return cell;
}

void ChatInfoSetView::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    const std::string partner = partnerId();
    // The spacer rows and the block row fall to default, because the block row acts only through
    // its switch.
    switch (path.row) {
        case 0: {
            // The partner id is percent-escaped before it goes into the link, and the chat
            // delegate opens the link.
            const std::string link =
                fnd::format("zorvan://goto?user_id=%@&pid=1220025&type=inner_app",
                            fnd::str::percentEscape(partner));
            fnd::withDelegate(chet_delegate_, [&link](nav_request_delegate& d) {
                d.open_web_from_chat_info_with_url(link);
            });
            break;
        }
        case 2:
            fnd::withDelegate(chet_delegate_, [&partner](nav_request_delegate& d) {
                d.check_all_kapian_by_id(partner);
            });
            break;
        case 3: {
            const std::string own = chat_parts::ownUserId();
            fnd::withDelegate(chet_delegate_, [&](nav_request_delegate& d) {
                d.complain_with_send_rec(own, partner);
            });
            break;
        }
        case 4:
            // Button 0 is "取消" and button 1 is "清空"; alertView_clickedButtonAtIndex acts only on
            // button 1.
            create_active_factory::show_alert(
                "提示",
                fnd::format("确定清空和%@的聊天记录", userObject_ ? userObject_->userName() : ""),
                std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), "取消",
                "清空", kClearAlertTag);
            break;
        default:
            break;
    }
}

void ChatInfoSetView::alertView_clickedButtonAtIndex(ui::AlertView&, int index) {
    if (index != 1) return;
    // The stored messages are deleted first and the notice is posted after, so an observer that
    // reloads finds the store already emptied.
    chet_info_db::delete_message_with_send_id_with_rec_id(chat_parts::ownUserId(), partnerId());
    fnd::NotificationCenter::defaultCenter().post(kDeleteAll);
}

void ChatInfoSetView::switchAction(ui::Switch& sender) {
    const bool on = sender.isOn();
    const std::string partner = partnerId();
    // For a system-account partner the page shows a notice and turns the switch back off,
    // animated, and sends no request.
    if (isSystemAccount(partner)) {
        create_active_factory::showAlterWithTitle(kSystemAccountNotice);
        sender.setOn(false, true);
        return;
    }
    general_fun::showProgressView_in_view(view());
    // The queued work keeps the page alive until the answer has been applied.
    auto queue = fnd::dispatch::serial("queue");
    // Captures the partner id and the requested state by value, so the request uses the values
    // from the moment of the tap.
    queue->async([page = self<ChatInfoSetView>(), partner, on] {
        auto client = net_word_img_down_load::share_instance();
        const bool accepted =
            client && client->set_black_list_by_user_id_with_on_off(partner, on ? "on" : "off");
        // finishBlock runs on the main queue, where the switch and the view are changed.
        fnd::dispatch::async_main([page, accepted, on] { page->finishBlock(accepted, on); });
    });
}

void ChatInfoSetView::finishBlock(bool accepted, bool on) {
    if (!accepted) {
        // Turns the switch back to its state before the tap and leaves the stored list as it was.
        if (auto s = switch_.lock()) s->setOn(!on, true);
        general_fun::dismissProgressionAlter();
        return;
    }
    // Reads the file again instead of keeping a copy, writes the changed list back, then posts
    // that list as kBlockListChanged's value.
    Json list = blockListWith(loadBlockList(), partnerId(), on);
    fnd::plist::archive(list, blockListPath());
    fnd::NotificationCenter::defaultCenter().postValue(kBlockListChanged, list);
    general_fun::dismissProgressionAlter();
}

}  // namespace zorvan
