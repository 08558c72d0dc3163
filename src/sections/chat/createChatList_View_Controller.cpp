#include "sections/chat/createChatList_View_Controller.h"

#include <cmath>

#include "base/GRStatisticsReplyDTO.h"
#include "fnd/clock.h"
#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/json.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/selector_table.h"
#include "kit/GRStatisticsUtility.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "kit/qiv_bottom_bar.h"
#include "kit/root_screen_delegate.h"
#include "sections/chat/message_group_model.h"
#include "service/chat/chet_info_db.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/long_press_gesture_recognizer.h"
#include "ui/screen.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;
using F = create_active_factory;

const gfx::Color kListGrey = gfx::Color::rgb255(153, 153, 153);

std::shared_ptr<ui::Label> listLabel(const gfx::Rect& designFrame, const gfx::Color& colour,
                                     float designFont, gfx::TextAlignment align) {
    return F::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
        designFrame, "", gfx::Color::clearColor(), colour,
        gfx::Font::systemFont(design_units(designFont)), align);
}

}  // namespace

createChatList_View_Controller::~createChatList_View_Controller() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (table_) {
        table_->setDataSource({});
        table_->setDelegate({});
    }
    if (connection_) connection_->state_delegate.reset();
}

void createChatList_View_Controller::init_with_rec_id(const std::string& ownId) {
    inLong_ = false;
    hasBack_ = false;
    sendId_ = ownId;
    using V = createChatList_View_Controller;
    auto me = self<V>();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.observe(me, net_word_img_down_load::kWaitForCheckLoaded, &V::reload_tbl);
    center.observe(me, qiv_bottom_bar::kSetNumNotification, &V::rec_message);
    center.observe(me, message_group_model::kIconDownloaded, &V::reload_tbl);
    center.observe(me, "kitrel_down_load_message_notify", &V::load_mes_success);
    center.observe(me, mtqq_fun::kStateNotification, &V::connectionStateChanged);
}

void createChatList_View_Controller::connectionStateChanged(const fnd::Notification& notification) {
    if (!notification.value.is_number_integer()) return;
    // Posted on the connection thread, which never waits for the list.
    fnd::dispatch::async_main(
        fnd::bindWeak(weakSelf<createChatList_View_Controller>(),
                      &createChatList_View_Controller::mqtt_connect_current_state,
                      notification.value.get<int>()));
}

void createChatList_View_Controller::onMain(
    std::function<void(createChatList_View_Controller&)> task) {
    if (fnd::RunLoop::main().isCurrent()) {
        task(*this);
        return;
    }
    fnd::dispatch::async_main([weak = weakSelf<createChatList_View_Controller>(),
                               task = std::move(task)] { fnd::withDelegate(weak, task); });
}

void createChatList_View_Controller::loadRows() {
    Json talks = chet_info_db::chet_last_message_table_with_send_id(sendId_);
    talks_ = talks.is_array() ? std::move(talks) : Json::array();
    recNum_ = chet_info_db::return_chat_list_with_rec_id(sendId_);
}

void createChatList_View_Controller::viewDidLoad() {
    navigation_tag_view_controller::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb255(234, 234, 234));
    loadRows();
    recInfo_ = general_fun::return_info_with_send_id(sendId_);
    check_icon_info();
    init_view();
}

void createChatList_View_Controller::init_view() {
    auto root = view();
    auto me = shared_from_this();
    if (!connection_) connection_ = mtqq_fun::share_instance();
    connection_->state_delegate = std::dynamic_pointer_cast<mqtt_connnect_state_delegate>(me);
    const int total = root_screen_delegate::get_number();
    const float status = chat_parts::statusHeight();
    const float W = ui::Screen::main().bounds().width();
    const float H = root->bounds().height();

    table_ = F::create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        {0, 88, 640, 872}, std::dynamic_pointer_cast<ui::TableViewDataSource>(me),
        std::dynamic_pointer_cast<ui::TableViewDelegate>(me), false);
    table_->setBackgroundColor(gfx::Color::clearColor());
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    root->addSubview(table_);

    toolTip_ = F::create_sub_imgview_with_frame({0, 88, 640, 80});
    gfx::Rect tip = toolTip_->frame();
    toolTip_->setFrame({tip.x(), tip.y() + status, tip.width(), tip.height()});
    toolTip_->setImage(gfx::Image::named("message_list_bg.png"));
    auto icon = [](const gfx::Rect& frame, const char* name) {
        auto picture = gfx::Image::named(name);
        return F::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(frame, picture,
                                                                                   picture);
    };
    toolTip_->addSubview(icon({20, 20, 40, 40}, "message_list_alert.png"));
    toolTip_->addSubview(icon({598, 30, 12, 20}, "message_list_right_arrow.png"));
    auto notice = listLabel({80, 0, 512, 80}, gfx::Color::rgba(0.4f, 0.4f, 0.4f), 24,
                            gfx::TextAlignment::Left);
    notice->setText(kNoNetworkText);
    toolTip_->addSubview(notice);
    toolTip_->setHidden(true);
    root->addSubview(toolTip_);

    auto strip = fnd::make<ui::View>(gfx::Rect{0, 0, W, status});
    strip->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    root->addSubview(strip);

    topBar_ = fnd::make<ui::ImageView>(gfx::Rect{0, status, W, design_units(88)});
    topBar_->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    topBar_->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    topBar_->setUserInteractionEnabled(true);
    title_ = F::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
        {0, 0, 640, 88}, "消息", gfx::Color::clearColor(), gfx::Color::rgb255(51, 51, 51),
        gfx::Font::systemFont(18), gfx::TextAlignment::Center);
    topBar_->addSubview(title_);
    root->addSubview(topBar_);
    if (!mtqq_fun::offline_batch_received() && chat_parts::ownUserId() != "") {
        const float h = title_->frame().height();
        general_fun::show_progress_in_view_with_frame_with_bg_color(
            title_, {root->bounds().width() - h, 0, h, h}, gfx::Color::clearColor());
    }

    gfx::Rect t = table_->frame();
    table_->setFrame(
        {t.x(), t.y() + status, t.width(), H - status - design_units(102) - design_units(88)});

    bottomBar_ =
        fnd::make<ui::ImageView>(gfx::Rect{0, H - design_units(102), W, design_units(102)});
    bottomBar_->setImage(gfx::Image::named("bottom_Bar_background@2x.png"));
    bottomBar_->setUserInteractionEnabled(true);
    struct Key {
        float width;
        const char *normal, *over, *action;
    };
    const Key keys[] = {
        {216, "qiv_bar_btn.png", "qiv_bar_btn_over.png", "kitrel_Btn_Click"},
        {217, "message_bar_btn_over.png", "message_bar_btn_over.png", "message_Btn_Click"},
        {216, "my_bar_btn.png", "my_bar_btn_over.png", "person_Btn_Click"}};
    for (int i = 0; i < 3; ++i) {
        const Key& k = keys[i];
        auto key = F::
            create_sub_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
                {0, 0, k.width, 102}, k.normal, k.over, me, k.action);
        key->setCenter({root->bounds().width() * (2 * i + 1) / 6, key->center().y});
        bottomBar_->addSubview(key);
        keys_.push_back(key);
    }
    const gfx::Rect middle = keys_[1]->frame();
    badge_ = fnd::make<ui::ImageView>(
        gfx::Rect{middle.x() + middle.width() / 2, middle.y(), design_units(40), design_units(40)});
    badge_->setImage(gfx::Image::named("chat_list_badge_36x36.png"));
    badge_->setTag(10005);
    auto number = chat_parts::label(chat_parts::units(5, 5, 30, 30), 15, gfx::Color::whiteColor(),
                                    gfx::TextAlignment::Center);
    number->setTag(10006);
    number->setText(fnd::format("%d", total));
    badge_->addSubview(number);
    badge_->setHidden(total == 0);
    bottomBar_->addSubview(badge_);
    root->addSubview(bottomBar_);

    bottomBar_->setHidden(true);
    topBar_->setHidden(true);
}

const fnd::SelectorTable* createChatList_View_Controller::selectors() const {
    using V = createChatList_View_Controller;
    static const fnd::SelectorTable table = fnd::SelectorTable()
                                                .add("kitrel_Btn_Click", &V::kitrel_Btn_Click)
                                                .add("message_Btn_Click", &V::message_Btn_Click)
                                                .add("person_Btn_Click", &V::person_Btn_Click)
                                                .add("wai_Btn_Click", &V::wai_Btn_Click);
    return &table;
}

std::string createChatList_View_Controller::tabBadgeText() const {
    if (!badge_) return "";
    auto number = std::dynamic_pointer_cast<ui::Label>(badge_->viewWithTag(10006));
    return number ? number->text() : "";
}

std::string createChatList_View_Controller::nameOf(const std::string& partner) const {
    return fnd::json::text(fnd::json::member(recInfo_, partner), "receivername");
}

// --- Refreshes ----------------------------------------------------------------------------------

void createChatList_View_Controller::check_icon_info() {
    Json missing = Json::array();
    for (const auto& talk : talks_) {
        const std::string partner = fnd::json::text(talk, "send_id");
        if (nameOf(partner).empty()) missing.push_back(partner);
    }
    if (missing.empty()) return;
    fnd::NotificationCenter::defaultCenter().postValue(message_group_model::kIconRequest, missing);
}

void createChatList_View_Controller::reload_tbl() {
    onMain([](createChatList_View_Controller& me) {
        // Read again even when it was empty at opening: the contacts refresh is what fills it.
        me.recInfo_ = general_fun::return_info_with_send_id(me.sendId_);
        if (me.table_) me.table_->reloadData();
    });
}

void createChatList_View_Controller::rec_message() {
    onMain([](createChatList_View_Controller& me) {
        me.loadRows();
        me.check_icon_info();
        int total = 0;
        for (const auto& talk : me.talks_) {
            auto count = me.recNum_.find(fnd::json::text(talk, "send_id"));
            if (count != me.recNum_.end()) total += count->second;
        }
        me.show_num_text(total);
    });
}

void createChatList_View_Controller::show_num_text(int total) {
    if (badge_) {
        badge_->setHidden(total == 0);
        if (auto number = std::dynamic_pointer_cast<ui::Label>(badge_->viewWithTag(10006)))
            number->setText(total < 100 ? fnd::format("%d", total) : std::string("99+"));
    }
    if (table_) table_->reloadData();
}

void createChatList_View_Controller::load_mes_success() {
    onMain([](createChatList_View_Controller& me) {
        if (me.title_) general_fun::dismiss_progress_in_view(me.title_);
    });
}

void createChatList_View_Controller::mqtt_connect_current_state(int state) {
    if (!toolTip_) return;
    if (state == mtqq_fun::kNoConnection) toolTip_->setHidden(false);
    if (state == mtqq_fun::kConnected) toolTip_->setHidden(true);
}

// --- Keys
// -----------------------------------------------------------------------------------------

void createChatList_View_Controller::kitrel_Btn_Click() {
    if (hasBack_) return;
    hasBack_ = true;
    if (auto d = delegate.lock()) d->show_qiv_web_view();
}

void createChatList_View_Controller::person_Btn_Click() {
    if (hasBack_) return;
    hasBack_ = true;
    if (auto d = delegate.lock()) d->show_mine_web_view();
}

void createChatList_View_Controller::wai_Btn_Click() {
    if (hasBack_) return;
    hasBack_ = true;
    if (auto d = delegate.lock()) d->show_wai_web_view();
}

void createChatList_View_Controller::back() {
    if (auto d = delegate.lock()) d->chet_list_cancel();
}

// --- Delete
// -----------------------------------------------------------------------------------------

void createChatList_View_Controller::gestureRecognizerHandle(ui::GestureRecognizer& recognizer) {
    if (inLong_ || !table_) return;
    auto path = table_->indexPathForRowAtPoint(recognizer.locationInView(table_.get()));
    if (!path || path->row < 0 || path->row >= static_cast<int>(talks_.size())) return;
    inLong_ = true;
    const std::string partner =
        fnd::json::text(talks_[static_cast<std::size_t>(path->row)], "send_id");
    deleteId_ = partner;
    F::create_alertview_with_title_with_message_with_delegate_with_tag(
        "提示", "删除" + nameOf(partner) + "的记录!",
        std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), kDeleteAlertTag);
}

void createChatList_View_Controller::alertView_clickedButtonAtIndex(ui::AlertView& alert,
                                                                    int index) {
    if (alert.tag() == kDeleteAlertTag && index == 0 && deleteId_) {
        // Only this pair's rows go.
        chet_info_db::delete_message_with_send_id_with_rec_id(sendId_, *deleteId_);
        loadRows();
        if (table_) table_->reloadData();
    }
    inLong_ = false;
}

// --- Table
// --------------------------------------------------------------------------------------------

int createChatList_View_Controller::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(talks_.size());
}

std::optional<float> createChatList_View_Controller::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return design_units(140);
}

std::shared_ptr<ui::TableViewCell> createChatList_View_Controller::makeCell() {
    auto cell = fnd::make<ui::TableViewCell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, kCellIdentifier);
    auto content = cell->contentView();
    content->setBackgroundColor(gfx::Color::whiteColor());
    auto name =
        listLabel({140, 26, 320, 34}, gfx::Color::blackColor(), 34, gfx::TextAlignment::Left);
    name->setTag(kNameTag);
    content->addSubview(name);
    auto head = F::create_button_with_frame({20, 18, 100, 100});
    head->setTag(kHeadTag);
    head->layer().setCornerRadius(25);
    head->setClipsToBounds(true);
    content->addSubview(head);
    auto summary = listLabel({140, 80, 480, 30}, kListGrey, 30, gfx::TextAlignment::Left);
    summary->setTag(kSummaryTag);
    content->addSubview(summary);
    auto waiting = listLabel({430, 70, 200, 30}, gfx::Color::rgb255(255, 73, 120), 28,
                             gfx::TextAlignment::Left);
    waiting->setTag(kWaitingTag);
    waiting->setFrame(chat_parts::units(430, 70, 200, 30));
    content->addSubview(waiting);
    auto time = listLabel({500, 34, 120, 26}, kListGrey, 26, gfx::TextAlignment::Right);
    time->setTag(kTimeTag);
    const float W = ui::Screen::main().bounds().width();
    time->setFrame({W - design_units(140), design_units(34), design_units(120), design_units(26)});
    content->addSubview(time);
    const gfx::Rect h = head->frame();
    auto badge = fnd::make<ui::ImageView>(gfx::Rect{
        h.maxX() - design_units(29), h.y() - design_units(4), design_units(36), design_units(36)});
    badge->setTag(kBadgeTag);
    auto number = chat_parts::label(badge->bounds(), 20, gfx::Color::whiteColor(),
                                    gfx::TextAlignment::Center);
    number->setTag(kBadgeNumberTag);
    badge->addSubview(number);
    content->addSubview(badge);
    auto separator = fnd::make<ui::View>(
        gfx::Rect{0, design_units(140) - 1, table_ ? table_->bounds().width() : W, 1});
    separator->setBackgroundColor(gfx::Color::rgb255(221, 221, 221));
    content->addSubview(separator);

    auto press = fnd::make<ui::LongPressGestureRecognizer>();
    press->setMinimumPressDuration(1.0);
    press->setAllowableMovement(50);
    press->addTarget(self<createChatList_View_Controller>(),
                     &createChatList_View_Controller::gestureRecognizerHandle);
    cell->addGestureRecognizer(press);
    return cell;
}

std::shared_ptr<ui::TableViewCell> createChatList_View_Controller::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = makeCell();
    if (path.row < 0 || path.row >= static_cast<int>(talks_.size())) return cell;
    const Json& talk = talks_[static_cast<std::size_t>(path.row)];
    const std::string partner = fnd::json::text(talk, "send_id");
    auto content = cell->contentView();
    auto find = [&](int tag) { return content->viewWithTag(tag); };

    if (auto b = std::dynamic_pointer_cast<ui::Button>(find(kHeadTag))) {
        gfx::ImagePtr head;
        if (auto file = chat_parts::headPictureFile(partner)) head = gfx::Image::fromFile(*file);
        // A button shows its picture at the picture's own size: a downloaded head is brought
        // to the head's.
        const float scale = gfx::Image::screenScale();
        const int side = static_cast<int>(std::lround(b->bounds().width() * scale));
        if (head && side > 0 && (head->pixelWidth() != side || head->pixelHeight() != side))
            if (auto scaled = head->resized(side, side)) head = scaled->withScale(scale);
        if (!head) head = gfx::Image::named("head_icon.png");
        b->setImage_forState(head, ui::ControlState::Normal);
    }
    if (auto l = std::dynamic_pointer_cast<ui::Label>(find(kNameTag))) l->setText(nameOf(partner));
    if (auto l = std::dynamic_pointer_cast<ui::Label>(find(kTimeTag)))
        l->setText(message_group_model::age_of(talk));

    auto client = net_word_img_down_load::share_instance();
    const Json waitingAll = client ? client->_wait_for_check_msg_dic() : Json::object();
    const Json& waitingList = fnd::json::member(waitingAll, partner);
    const int waiting = waitingList.is_array() ? static_cast<int>(waitingList.size()) : 0;
    if (auto l = std::dynamic_pointer_cast<ui::Label>(find(kSummaryTag))) {
        l->setText(message_group_model::summary_of(talk));
        l->setFrame(chat_parts::units(140, 80, waiting > 0 ? 290 : 480, 30));
    }
    if (auto l = std::dynamic_pointer_cast<ui::Label>(find(kWaitingTag))) {
        l->setFrame(chat_parts::units(430, 70, 200, 30));
        l->setText(waiting > 0 ? fnd::format("%d条待确认消息", waiting) : std::string());
    }

    auto count = recNum_.find(partner);
    const int unread = count == recNum_.end() ? 0 : count->second;
    if (auto badge = std::dynamic_pointer_cast<ui::ImageView>(find(kBadgeTag))) {
        badge->setImage(unread != 0 ? gfx::Image::named("chat_list_badge_36x36.png") : nullptr);
        content->bringSubviewToFront(badge.get());
        if (auto l = std::dynamic_pointer_cast<ui::Label>(badge->viewWithTag(kBadgeNumberTag))) {
            if (unread == 0) {
                l->setText("");
            } else if (unread < 100) {
                l->setText(fnd::format("%d", unread));
                l->setFont(gfx::Font::systemFont(design_units(20)));
            } else {
                l->setText(fnd::format("%d+", 99));
                l->setFont(gfx::Font::systemFont(design_units(16)));
            }
        }
    }
    return cell;
}

void createChatList_View_Controller::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                       const ui::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(talks_.size())) return;
    const std::string partner =
        fnd::json::text(talks_[static_cast<std::size_t>(path.row)], "send_id");
    if (recNum_[partner] > 0) {
        auto reply = fnd::make<GRStatisticsReplyDTO>();
        reply->setSendUserId(sendId_);
        reply->setRecUserId(partner);
        reply->setStatisticsReplyType(GRStatisticsReplyDTO::kOpen);
        reply->setIntervalTime(static_cast<long>(fnd::Clock::nowSeconds()));
        GRStatisticsUtility::postStaticsticsReply(reply);
    }
    recNum_[partner] = 0;
    if (table_) table_->reloadData();
    const std::string name = nameOf(partner);
    if (auto d = delegate.lock())
        d->chet_list_with_send_id_with_rec_id_with_name(sendId_, partner, name);
    const int total = root_screen_delegate::get_number();
    if (badge_) {
        badge_->setHidden(total == 0);
        if (auto number = std::dynamic_pointer_cast<ui::Label>(badge_->viewWithTag(10006)))
            number->setText(fnd::format("%d", total));
    }
}

}  // namespace zorvan
