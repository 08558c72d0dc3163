/*
 * Shows the members of one friend group as sectioned rows with an index, and opens a chat with a
 * tapped member once the service allows it. viewDidLoad draws the sections carried in the
 * GRFriendListData record, then fetches the group anew only when needsFetch finds that the
 * record's stamp differs from the one stored for the current account. requestUserList does the
 * request, the database rewrite and the sectioning on a global queue, then hands a Fetched bundle
 * to applyFetch on the main queue, which replaces both the record's lists and the table's.
 * fetching_ limits this to one fetch at a time, while picturesComing_ and picturesMissing_ keep
 * each head picture from being asked for twice between fetches.
 */
#include "sections/mine/GRFriendListController.h"

#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/selector_table.h"
#include "fnd/user_defaults.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/GRTableCell.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/mine/GRFriendGroupController.h"
#include "sections/mine/friend_head_picture.h"
#include "service/GRChatPermissionObject.h"
#include "service/GRRequestUtility.h"
#include "service/chat/chet_info_db.h"
#include "service/net_work_fun.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/table_view.h"

namespace zorvan {

namespace {

constexpr float kBarUnits = 88;
constexpr float kListTipUnits = 80;

// An opaque grey with red, green and blue all at level.
gfx::Color grey(float level) {
    return gfx::Color::rgba(level, level, level, 1);
}

}  // namespace

// What a fetch hands to the main queue: the members and their sections, computed off it.
struct GRFriendListController::Fetched {
    // False when the request gave no answer; applyFetch then keeps the current lists and shows the
    // tip.
    bool answered = false;
    GRFriendListData::Users users;
    std::vector<std::string> letters;
    std::vector<GRFriendListData::Texts> names;
    // The members of each section, in the same order as letters and names.
    Sections sections;
};

const fnd::SelectorTable& GRFriendListController::table() {
    static const fnd::SelectorTable t =
        fnd::SelectorTable().add("tapTipView:", &GRFriendListController::tapTipView);
    return t;
}

void GRFriendListController::initWithData(std::shared_ptr<GRFriendListData> data) {
    data_ = std::move(data);
    // The screen draws its own strip under the status bar, so the bar is made visible.
    ui::Application::shared().setStatusBarHidden(false);
}

// Only the partners and followed types have a stamp key; any other type is never fetched.
std::optional<std::string> GRFriendListController::lastTimeKey(const std::string& type) {
    if (type == GRFriendGroupController::kFollowedType) return kFollowLastTimeKey;
    if (type == GRFriendGroupController::kPartnersType) return kDateLastTimeKey;
    return std::nullopt;
}

std::optional<std::string> GRFriendListController::userLastTimeKey(const std::string& type,
                                                                   const std::string& userId) {
    auto key = lastTimeKey(type);
    // Key K for the followed type and user 42 give K_42; without a user id there is no key, so
    // nothing is read or stored.
    if (!key || userId.empty()) return std::nullopt;
    return *key + "_" + userId;
}

std::optional<std::string> GRFriendListController::storedLastTime(const std::string& type,
                                                                  const std::string& userId) {
    auto key = userLastTimeKey(type, userId);
    if (!key) return std::nullopt;
    auto& defaults = fnd::UserDefaults::standard();
    auto stored = defaults.string(*key);
    if (stored) return stored;
    // A stamp from before stamps were kept per account belongs to whoever reads it first.
    const std::string shared = *lastTimeKey(type);
    auto old = defaults.string(shared);
    if (!old) return std::nullopt;
    // Moved rather than copied: the shared key is removed, so a second account finds nothing there
    // and fetches.
    defaults.set(*key, *old);
    defaults.remove(shared);
    defaults.synchronize();
    return old;
}

// An unknown type never fetches and an empty stamp always does; otherwise a fetch runs when
// nothing is stored or the stored stamp differs, e.g. record 100 against stored 90.
bool GRFriendListController::needsFetch(const GRFriendListData& record) {
    if (!lastTimeKey(record.groupTypeStr())) return false;
    if (record.lastTime().empty()) return true;
    auto stored = storedLastTime(record.groupTypeStr(), currentUserId());
    return !stored || *stored != record.lastTime();
}

// Empty when there is no client id, which leaves userLastTimeKey without a key.
std::string GRFriendListController::currentUserId() {
    return net_work_fun::net_fun_instance()->_send_client_id().value_or("");
}

// Groups the members by sortNameArray_, so that array must be set before this is called, as
// viewDidLoad does.
GRFriendListController::Sections GRFriendListController::sort_info(
    const GRFriendListData::Users& users) const {
    return GRFriendListData::sortUserObjectArrayWithUserObjectArr_sortNameLetterArr(users,
                                                                                    sortNameArray_);
}

void GRFriendListController::viewDidLoad() {
    GRTableControlBase::viewDidLoad();
    // A screen never given a record gets an empty one, so the table and the bar can read data_.
    if (!data_) data_ = fnd::make<GRFriendListData>();
    const float statusBar = ui::Screen::main().statusBarOverlap();
    const float top = statusBar + design_units(kBarUnits);
    const float width = view()->bounds().width();

    msgStatusTipView_ =
        GRMsgStatusTipView::create({0, top, width, design_units(kListTipUnits)},
                                   GRMsgStatusTipView::NoNetworkBanner, self(), "tapTipView:");
    msgStatusTipView_->setHidden(true);

    tableView()->setFrame({0, top, width, view()->bounds().height() - top});
    // Section index colours are only set on system major version 7 or later.
    if (ui::Screen::main().systemMajorVersion() >= 7) {
        tableView()->setSectionIndexBackgroundColor(gfx::Color::clearColor());
        tableView()->setSectionIndexColor(grey(0.4f));
    }

    // sortNameArray_ is set before sort_info reads it.
    sortFirstLetterArray_ = data_->sortFirstLetterArr();
    sortNameArray_ = data_->sortNameArr();
    queryUserArr_ = sort_info(data_->sortUserObjectArr());
    tableView()->reloadData();

    // The tip lies over the table.
    view()->addSubview(msgStatusTipView_);
    initTopBar(statusBar);
    // Any fetch starts only after the cached rows are on the table.
    if (needsFetch(*data_)) requestUserList();
}

void GRFriendListController::initTopBar(float statusBar) {
    const float width = view()->bounds().width();
    auto strip = fnd::make<ui::View>(gfx::Rect{0, 0, width, statusBar});
    strip->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    view()->addSubview(strip);

    topBarView_ = fnd::make<ui::ImageView>(
        gfx::Rect{0, statusBar, design_units(640), design_units(kBarUnits)});
    topBarView_->setBackgroundColor(gfx::Color::whiteColor());
    topBarView_->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    topBarView_->setUserInteractionEnabled(true);
    view()->addSubview(topBarView_);

    topBarLabel_ =
        fnd::make<ui::Label>(gfx::Rect{0, 0, design_units(640), design_units(kBarUnits)});
    topBarLabel_->setBackgroundColor(gfx::Color::clearColor());
    topBarLabel_->setTextAlignment(gfx::TextAlignment::Center);
    topBarLabel_->setTextColor(gfx::Color::blackColor());
    topBarLabel_->setFont(gfx::Font::systemFont(design_units(32)));
    const std::string& type = data_->groupTypeStr();
    topBarLabel_->setText(
        type == GRFriendGroupController::kPartnersType   ? GRFriendGroupController::kPartnersTitle
        : type == GRFriendGroupController::kFollowedType ? GRFriendGroupController::kFollowedTitle
                                                         : "");
    topBarView_->addSubview(topBarLabel_);

    backButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backButton_->setFrame({0, 0, design_units(140), design_units(kBarUnits)});
    backButton_->setImage_forState(gfx::Image::named("message_back.png"), ui::ControlState::Normal);
    backButton_->setImage_forState(gfx::Image::named("message_back_over.png"),
                                   ui::ControlState::Highlighted);
    backButton_->setTitleColor_forState(gfx::Color::blackColor(), ui::ControlState::Normal);
    std::weak_ptr<GRFriendListController> weak = self<GRFriendListController>();
    backButton_->addTarget(weak, fnd::bindWeak(weak, &GRFriendListController::close_view),
                           ui::ControlEvent::TouchUpInside);
    topBarView_->addSubview(backButton_);
    setBackButton(backButton_);
}

void GRFriendListController::close_view() {
    fnd::withDelegate(nav_delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

void GRFriendListController::scrollToPageUp() {
    // A pull down fetches whatever the stamps say; while a fetch runs, that fetch ends the pull.
    requestUserList();
}

void GRFriendListController::scrollToPageDown() {
    // There is no paging; a pull up only ends its indicator.
    stopLoading();
}

void GRFriendListController::tapTipView() {
    // Hiding the tip sends no new request; the next pull down does.
    msgStatusTipView_->setHidden(true);
}

void GRFriendListController::requestUserList() {
    // One fetch at a time: two would interleave their rewrites of the group's table. A pull
    // during a fetch is ended by that fetch.
    if (fetching_) return;
    fetching_ = true;
    // The worker gets its own copy of the record, so nothing it reads changes under it.
    auto record = fnd::make<GRFriendListData>();
    record->setGroupTypeStr(data_->groupTypeStr());
    record->setLastTime(data_->lastTime());
    std::weak_ptr<GRFriendListController> weak = self<GRFriendListController>();
    // The stamp belongs to the account that asked, even if another signs in meanwhile.
    fnd::dispatch::async_global([weak, record, userId = currentUserId()] {
        auto fetched = std::make_shared<Fetched>();
        // Without an answer the database and the stamp stay untouched.
        if (auto users = GRRequestUtility::requestFriendsWithType(record)) {
            fetched->answered = true;
            fetched->users = std::move(*users);
            // Head pictures of the new members are asked for on the worker, before the answer
            // reaches the main queue.
            GRRequestUtility::downloadHeadImageWithNewFriendsArr(fetched->users);
            const std::string& type = record->groupTypeStr();
            // The group's table in the chat database is replaced by the answer, which is why two
            // fetches must not overlap.
            chet_info_db::replaceFriendListTableWithUsers_type(fetched->users, type);
            // The record's stamp, as read after the request, is stored under the asking account's
            // key; without a key nothing is stored.
            if (auto key = userLastTimeKey(type, userId))
                net_work_fun::net_fun_instance()->syn_set_stand_obj_key(record->lastTime(), *key);
            // Sectioning is done here, so the main queue only swaps in the results.
            auto sections = GRFriendListData::sectionsOfUsers(fetched->users);
            fetched->letters = std::move(sections.letters);
            fetched->names = std::move(sections.names);
            fetched->sections = std::move(sections.users);
        }
        fnd::dispatch::async_main(
            fnd::bindWeak(weak, &GRFriendListController::applyFetch, fetched));
    });
}

void GRFriendListController::applyFetch(std::shared_ptr<Fetched> fetched) {
    // Cleared on both outcomes, so the next pull can fetch.
    fetching_ = false;
    if (!fetched->answered) {
        msgStatusTipView_->setHidden(false);
        stopLoading();
        return;
    }
    // A new list may bring new pictures, so addresses that failed before may be asked for again.
    picturesMissing_.clear();
    // The record is kept in step with the table, so anything holding it sees the new members.
    data_->setSortUserObjectArr(fetched->users);
    data_->setSortFirstLetterArr(fetched->letters);
    data_->setSortNameArr(fetched->names);
    sortFirstLetterArray_ = std::move(fetched->letters);
    sortNameArray_ = std::move(fetched->names);
    queryUserArr_ = std::move(fetched->sections);
    msgStatusTipView_->setHidden(true);
    tableView()->reloadData();
    stopLoading();
}

void GRFriendListController::checkChatPermission(const std::shared_ptr<GRUserObject>& member) {
    if (!member) return;
    general_fun::showProgressView_in_view(view());
    std::weak_ptr<GRFriendListController> weak = self<GRFriendListController>();
    const std::string myUserId = currentUserId();
    // Checks run one after another on this serial queue.
    fnd::dispatch::serial("check_user_level")->async([weak, member, myUserId] {
        auto permission = fnd::make<GRChatPermissionObject>();
        permission->setMyUserId(myUserId);
        permission->setToUserId(member->userId());
        // The request fills permission in place; isAllow, tipMessage and myUserId are read from it
        // afterwards.
        GRRequestUtility::requestChatPermissionWithObject(permission);
        fnd::dispatch::async_main([weak, member, permission] {
            // The overlay is dismissed before the weak lock, so it goes even when the screen is
            // gone.
            general_fun::dismissProgressionAlter();
            auto screen = weak.lock();
            if (!screen) return;
            // A denied chat shows the service's tip message and opens nothing.
            if (!permission->isAllow()) {
                create_active_factory::showAlterWithTitle(permission->tipMessage());
                return;
            }
            // The chat opens with the id of the account that asked and the member's id and name.
            fnd::withDelegate(screen->chet_delegate_, [&](nav_request_delegate& d) {
                d.chet_list_with_send_id_with_rec_id_with_name(
                    permission->myUserId(), member->userId(), member->userName());
            });
        });
    });
}

std::shared_ptr<GRUserObject> GRFriendListController::memberAt(const ui::IndexPath& path) const {
    // A path outside the sections or rows gives null; the cell is then left unfilled and a tap
    // does nothing.
    if (path.section < 0 || path.section >= static_cast<int>(queryUserArr_.size())) return nullptr;
    const auto& section = queryUserArr_[path.section];
    if (path.row < 0 || path.row >= static_cast<int>(section.size())) return nullptr;
    return section[path.row];
}

std::optional<int> GRFriendListController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(queryUserArr_.size());
}

int GRFriendListController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(queryUserArr_.size())) return 0;
    return static_cast<int>(queryUserArr_[section].size());
}

std::optional<float> GRFriendListController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return design_units(kRowUnits);
}

std::optional<float> GRFriendListController::tableView_heightForHeaderInSection(ui::TableView&,
                                                                                int) {
    return design_units(kHeaderUnits);
}

std::optional<std::string> GRFriendListController::tableView_titleForHeaderInSection(ui::TableView&,
                                                                                     int section) {
    // Out-of-range sections get an empty title.
    if (section < 0 || section >= static_cast<int>(sortFirstLetterArray_.size())) return "";
    return sortFirstLetterArray_[section];
}

std::shared_ptr<ui::View> GRFriendListController::tableView_viewForHeaderInSection(
    ui::TableView& table, int section) {
    // A new header view is built for every call.
    auto header =
        fnd::make<ui::View>(gfx::Rect{0, 0, design_units(640), design_units(kHeaderUnits)});
    header->setBackgroundColor(grey(238.0f / 255.0f));
    auto label = fnd::make<ui::Label>(
        gfx::Rect{design_units(20), 0, design_units(100), design_units(kHeaderUnits)});
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setFont(gfx::Font::systemFont(design_units(24)));
    label->setTextColor(grey(0.4f));
    label->setText(tableView_titleForHeaderInSection(table, section).value_or(""));
    header->addSubview(label);
    return header;
}

std::optional<std::vector<std::string>> GRFriendListController::sectionIndexTitlesForTableView(
    ui::TableView&) {
    // Index titles are the section letters, one per section.
    return sortFirstLetterArray_;
}

std::shared_ptr<ui::TableViewCell> GRFriendListController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // The identifier is the row number alone, so a cell can be reused for the same row number in
    // another section.
    const std::string identifier = fnd::format("queryUser_%d", path.row);
    auto cell = table.dequeueReusableCell<GRTableCell>(identifier);
    if (!cell) {
        cell = GRTableCell::create(ui::TableViewCellStyle::Default, identifier);
        cell->setCellHeight(design_units(kRowUnits));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // Rows stand out white against the grey section headers and page.
        cell->setBackgroundColor(gfx::Color::whiteColor());
    }
    auto member = memberAt(path);
    // An out-of-range path returns the cell unfilled.
    if (!member) return cell;
    cell->setTitle(member->userName());
    cell->setRightTitle(member->roleStr());
    const std::string& url = member->userHeadImageName();
    auto picture = friend_head_picture::stored(url);
    cell->setHeadImage(picture);
    // The row shows no picture until the download lands and the table reloads.
    if (!picture) fetchHeadPicture(url);
    return cell;
}

void GRFriendListController::fetchHeadPicture(const std::string& url) {
    // Skipped when the address has no storage path, is already coming, or failed since the last
    // fetch.
    if (!friend_head_picture::path(url) || picturesComing_.count(url) ||
        picturesMissing_.count(url))
        return;
    // Marked before the download starts, so rows reloaded meanwhile do not start a second one.
    picturesComing_.insert(url);
    std::weak_ptr<GRFriendListController> weak = self<GRFriendListController>();
    fnd::dispatch::async_global([weak, url] {
        const auto result = friend_head_picture::download(url);
        fnd::dispatch::async_main([weak, url, result] {
            auto screen = weak.lock();
            if (!screen) return;
            screen->picturesComing_.erase(url);
            // A picture that did not come is not asked for again until the list is fetched
            // anew: the reload of another row would otherwise ask for it over and over.
            if (result != friend_head_picture::fetch_result::written) {
                screen->picturesMissing_.insert(url);
                return;
            }
            // The row may show someone else by now: a reload puts the picture where it belongs.
            screen->tableView()->reloadData();
        });
    });
}

void GRFriendListController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                               const ui::IndexPath& path) {
    // A null member from an out-of-range path is ignored by checkChatPermission.
    checkChatPermission(memberAt(path));
}

}  // namespace zorvan
