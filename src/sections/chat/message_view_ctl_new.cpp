/*
 * Runs one chat conversation screen between a sender id and a receiver id. It builds the header,
 * message table, confirmation tag, input bar and voice tooltip. A message_model owns the bubbles
 * and calls back here when they change. Text, pictures and voice are added to the model under a
 * date-time key, and later upload results, resends and read marks find their bubble by that key.
 * Notification observers and delegate callbacks route network, download, block-list and recording
 * events back to the view. `init_with_rec_id_with_send_id_with_name` must run before
 * `viewDidLoad`, because `init_view` reads the model and the ids.
 */
#include "sections/chat/message_view_ctl_new.h"

#include <algorithm>

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "kit/root_screen_delegate.h"
#include "media/audio_session.h"
#include "sections/chat/GRMsgConfirmView.h"
#include "sections/chat/NSBubbleData.h"
#include "sections/chat/Quillan.h"
#include "sections/chat/message_group_model.h"
#include "sections/chat/scan_pick_img_ctl.h"
#include "service/GRUserObject.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/net_work_message_fun.h"
#include "service/picture_download.h"
#include "service/voice/AudioFileUtil.h"
#include "service/voice/AudioUploadInfo.h"
#include "service/voice/HttpStreamUpLoadManager.h"
#include "service/voice/PlayerManager.h"
#include "ui/button.h"
#include "ui/image_view.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

// Name of the notification that carries the new block list; its value is passed on to
// `unable_action_notify`.
constexpr const char* kBlockListChanged = "MSG_GET_NEW_BLACK_LIST_INFO";

// True when a head picture file can be found locally for this user id.
bool headFileExists(const std::string& userId) {
    return chat_parts::headPictureFile(userId).has_value();
}

}  // namespace

// Detaches the recorder's delegate before cancelling, so a cancel cannot call back into an object
// being destroyed. The confirm overlay is held weakly and is closed only if it is still alive.
message_view_ctl_new::~message_view_ctl_new() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (recorder_) {
        recorder_->setDelegate({});
        recorder_->recordCancel();
    }
    if (auto overlay = confirmOverlay_.lock()) overlay->close();
}

// Needs the object to be owned by a shared_ptr already, because `shared_from_this` hands the model
// its delegate. The peer name falls back to the receiver id when none is given.
void message_view_ctl_new::init_with_rec_id_with_send_id_with_name(const std::string& recId,
                                                                   const std::string& sendId,
                                                                   const std::string& name) {
    recId_ = recId;
    sendId_ = sendId;
    peerName_ = name.empty() ? recId : name;
    registerObservers();
    AudioFileUtil::shareInstance();
    // Five sound-level images, numbered 01 to 05, indexed 0 to 4 by
    // `audioRecordAndUploadServiceChangePeakPower`.
    for (int i = 1; i <= 5; ++i)
        soundLevels_.push_back(
            gfx::Image::named("chatpage_record_sound_bg_0" + std::to_string(i) + ".png"));
    model_ = std::make_shared<message_model>();
    model_->setDelegate(
        std::dynamic_pointer_cast<message_model_data_change_delegate>(shared_from_this()));
    model_->init_with_rec_send(recId_, sendId_);

    observeOnMain(kBlockListChanged, [](message_view_ctl_new& me, const fnd::Notification& n) {
        me.unable_action_notify(n.value);
    });
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Clears the unread count for this receiver as soon as the conversation opens.
    center.postValue(message_group_model::kRemoveUnread, Json{{"receive_id", recId_}});
    // Head icons are requested unless a name was given and both head files are already on disk. A
    // missing name alone is enough to ask again.
    if (!name.empty() && headFileExists(sendId_) && headFileExists(recId_)) return;
    center.postValue(message_group_model::kIconRequest, Json::array({sendId_, recId_}));
}

// Each handler runs on the main thread and reaches the controller through the reference passed in,
// not a captured pointer.
void message_view_ctl_new::registerObservers() {
    using V = message_view_ctl_new;
    observeOnMain(picture_download::kWrittenNotification,
                  [](V& me, const fnd::Notification&) { me.reload_data(); });
    observeOnMain(net_work_message_fun::kResultNotification,
                  [](V& me, const fnd::Notification& n) { me.reload_fun_message(n.value); });
    observeOnMain(kResendNotification, [](V& me, const fnd::Notification& n) {
        // A resend notice whose value is not a string is ignored.
        if (n.value.is_string()) me.resend_fun_message(n.value.get<std::string>());
    });
    observeOnMain(message_group_model::kIconDownloaded,
                  [](V& me, const fnd::Notification&) { me.reload_detail_info(); });
    observeVoiceUploads();
}

void message_view_ctl_new::voiceUploadArrived(const std::shared_ptr<AudioUploadInfo>& info,
                                              bool sent) {
    // Keys are times to the second: only an upload of this conversation is its bubble's.
    if (info->send_user_id == sendId_ && info->to_user_id == recId_)
        voice_upload_result(info->uploadKey, sent);
}

// --- Views ------------------------------------------------------------------------------------

void message_view_ctl_new::viewDidLoad() {
    base_nav_swipe_view_controller::viewDidLoad();
    // Views are built only after the base controller has loaded its own.
    init_view();
}

void message_view_ctl_new::init_view() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::rgb255(230, 230, 230));
    const float sb = chat_parts::statusHeight();
    const float u88 = design_units(88);
    const float W = root->bounds().width();
    const float H = root->bounds().height();
    auto me = shared_from_this();

    // The table sits under the status bar and header, and ends one input-bar height (88 units)
    // above the bottom.
    table_ = Quillan::create({0, u88 + sb, W, H - (u88 + sb + u88)}, sendId_, recId_);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->bubbleDataSource = std::dynamic_pointer_cast<QuillanDataSource>(me);
    table_->bubble_delegate = std::dynamic_pointer_cast<bubble_table_view_delegate>(me);
    // Initial height, later recomputed from the view size in `fitTableHeight`.
    srcTableHeight_ = table_->frame().height();
    // The container may size the view after it was built.
    using Mask = ui::AutoresizingMask;
    table_->setAutoresizingMask(Mask::FlexibleWidth | Mask::FlexibleHeight);
    root->addSubview(table_);
    table_->reloadData();
    scrollToEnd();

    header_ = message_header_bar::create({0, sb, W, u88}, peerName_,
                                         model_->fetch_level_by_id_rec(sendId_, recId_));
    header_->header_delegate = std::dynamic_pointer_cast<message_header_bar_delegate>(me);
    header_->set_unread_num(model_->get_unread());
    header_->setAutoresizingMask(Mask::FlexibleWidth);
    root->addSubview(header_);
    setBackButton(header_->back_button());

    // Zero-height strip under the header that `fitTableUnderBanner` stretches to cover the band
    // taken by the confirmation tag. Its child is a 0.5-high edge line.
    bannerStrip_ = fnd::make<ui::View>(gfx::Rect{0, u88 + sb, W, 0});
    bannerStrip_->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    bannerStrip_->setAutoresizingMask(Mask::FlexibleWidth);
    bannerStrip_->setHidden(true);
    bannerStripEdge_ = fnd::make<ui::View>(gfx::Rect{0, 0, W, 0.5f});
    bannerStripEdge_->setBackgroundColor(gfx::Color::rgb255(209, 209, 209));
    bannerStripEdge_->setAutoresizingMask(Mask::FlexibleWidth);
    bannerStrip_->addSubview(bannerStripEdge_);
    root->addSubview(bannerStrip_);

    // Starts hidden. Its unread count is the number of entries in the model's confirm array.
    confirm_ = message_confirm_view::create(
        {design_units(340), design_units(118) + sb, design_units(300), design_units(82)});
    confirm_->conf_delegate = std::dynamic_pointer_cast<message_confirm_delegate>(me);
    confirm_->setHidden(true);
    confirm_->set_unread_message(static_cast<int>(model_->fetch_confirm_array().size()));
    root->addSubview(confirm_);
    // With the tag hidden the band is 0, so the table stays directly under the header.
    fitTableUnderBanner();

    // Transparent full-screen cover, shown only while the input bar is raised; it is added before
    // `input_`, so the bar stays above it.
    dropDown_ = fnd::make<ui::Button>();
    dropDown_->setFrame(root->bounds());
    dropDown_->setBackgroundColor(gfx::Color::clearColor());
    dropDown_->setHidden(true);
    dropDown_->setAutoresizingMask(Mask::FlexibleWidth | Mask::FlexibleHeight);
    // On touch up: a right swipe that starts on it is the swipe's alone (it lowers the bar
    // and stays), instead of lowering on touch down and then leaving on the same swipe.
    dropDown_->addTarget(self<message_view_ctl_new>(), &message_view_ctl_new::drop_down_tool,
                         ui::ControlEvent::TouchUpInside);
    root->addSubview(dropDown_);

    // The input view is 600 units tall but starts 88 units above the bottom, so only its top bar
    // shows until it is raised.
    input_ = message_input_tool_view::create({0, H - u88, W, design_units(600)},
                                             model_->fetch_disable_by_result_id(recId_));
    input_->tool_delegate = std::dynamic_pointer_cast<message_input_tool_delegate>(me);
    input_->setAutoresizingMask(Mask::FlexibleTopMargin);
    root->addSubview(input_);

    const gfx::Rect tip = chat_parts::units(0, 0, 380, 366);
    // Centred in the view and kept centred by the flexible margins.
    voiceTooltip_ = fnd::make<ui::ImageView>(
        gfx::Rect{W / 2 - tip.width() / 2, H / 2 - tip.height() / 2, tip.width(), tip.height()});
    voiceTooltip_->setHidden(true);
    voiceTooltip_->setAutoresizingMask(Mask::FlexibleLeftMargin | Mask::FlexibleRightMargin |
                                       Mask::FlexibleTopMargin | Mask::FlexibleBottomMargin);
    root->addSubview(voiceTooltip_);
}

void message_view_ctl_new::viewDidAppear(bool animated) {
    base_nav_swipe_view_controller::viewDidAppear(animated);
    // This notice carries both ids, unlike the receiver-only one sent from init.
    fnd::NotificationCenter::defaultCenter().postValue(
        message_group_model::kRemoveUnread, Json{{"receive_id", recId_}, {"send_id", sendId_}});
    // Resets the stored list count for this conversation to zero.
    chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(sendId_, recId_, 0);
    if (auto root = root_screen_delegate::root()) {
        root->set_web_num();
        root->start_message_with_send_with_rec(sendId_, recId_);
    }
}

void message_view_ctl_new::viewDidDisappear(bool animated) {
    base_nav_swipe_view_controller::viewDidDisappear(animated);
    // Leaving the screen drops any recording in progress, stops playback and hands the audio
    // session back as inactive Ambient.
    tool_record_cancel();
    PlayerManager::sharedManager()->stopPlaying();
    media::AudioSession::setCategory(media::AudioSession::Category::Ambient);
    media::AudioSession::setActive(false);
    if (auto root = root_screen_delegate::root()) root->start_message_end();
}

// While the cover is showing, a close request only lowers the input bar and the screen stays open.
void message_view_ctl_new::close_view() {
    if (dropDown_ && !dropDown_->isHidden()) {
        if (input_) input_->reset_btn_state();
        return;
    }
    fnd::withDelegate(nav_delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

void message_view_ctl_new::drop_down_tool() {
    if (input_) input_->reset_btn_state();
}

// --- Redraws ----------------------------------------------------------------------------------

void message_view_ctl_new::reload_data() {
    // Every full reload also tells listeners that the conversation list may have changed.
    if (table_) table_->reloadData();
    fnd::NotificationCenter::defaultCenter().post(message_group_model::kListStateChange);
}

void message_view_ctl_new::scrollToEnd() {
    // With no model the count is 0, so nothing scrolls.
    const int count = model_ ? model_->get_bubble_count() : 0;
    if (!table_ || count < 1) return;
    table_->scrollToRowAtIndexPath_atScrollPosition_animated(
        {0, count - 1}, ui::TableViewScrollPosition::Bottom, true);
}

// `isLoading_` makes a call that arrives while another is still reloading return at once.
void message_view_ctl_new::message_model_new_message_msg_count(int kind, int count) {
    if (isLoading_) return;
    isLoading_ = true;
    // New incoming or own messages, at least one, reload and scroll to the newest row. A count of
    // 0 falls to the last branch, which reloads without scrolling.
    if ((kind == kIncoming || kind == kOwn) && count >= 1) {
        reload_data();
        scrollToEnd();
    } else if (kind == kOlder) {
        // The table keeps the rows on screen in place; no scrolling, no list notice.
        if (table_) table_->reloadData();
    } else {
        reload_data();
    }
    isLoading_ = false;
}

void message_view_ctl_new::message_new_count(int count) {
    if (header_) header_->set_unread_num(count);
}

// A non-array payload is shown as zero pending confirmations, and the table is then refitted to
// the tag.
void message_view_ctl_new::message_new_pj(const nlohmann::json& orders) {
    if (confirm_)
        confirm_->set_unread_message(orders.is_array() ? static_cast<int>(orders.size()) : 0);
    fitTableUnderBanner();
}

// While the awaiting-confirmation tag shows, the table starts below it, so no message (a time
// label, a head, a bubble) ever lies under the tag, wherever the table is scrolled.
void message_view_ctl_new::fitTableUnderBanner() {
    // `home` is the header bottom. With the tag at y = 118 units + status and 82 high, its maxY is
    // 200 units + status, so the band is 112 units. A hidden tag gives 0.
    if (!table_ || !confirm_) return;
    const float home = design_units(88) + chat_parts::statusHeight();
    const float band = confirm_->isHidden() ? 0 : std::max(0.0f, confirm_->frame().maxY() - home);
    // Nothing moves when the band is unchanged, which keeps repeated count updates cheap.
    if (band == bannerBand_) return;
    chat_parts::moveTableTop(*table_, home + band);
    bannerBand_ = band;
    if (bannerStrip_) {
        const float w = bannerStrip_->frame().width();
        bannerStrip_->setFrame({0, home, w, band});
        // The edge line is kept on the strip's bottom edge, 0.5 above it.
        bannerStrip_->setHidden(band <= 0);
        bannerStripEdge_->setFrame({0, band - 0.5f, w, 0.5f});
    }
}

// --- Height -----------------------------------------------------------------------------------

void message_view_ctl_new::trans_height_show_with_height(float height) {
    // Only a height below -10, meaning the bar is raised, shows the cover; -10 or more hides it.
    if (dropDown_) dropDown_->setHidden(!(height < -10));
    preHeight_ = height;
    fitTableHeight();
}

void message_view_ctl_new::tool_frame_size_change(float delta) {
    fitHeightChange_ = delta;
    fitTableHeight();
}

// Height = view height − header, input bar and status − band + preHeight_ + fitHeightChange_. For
// example, with a view 1000 high, status 40 and 88 units equal to 88: 1000 − 216 = 784; with a
// band of 112 and preHeight_ −300 the table is 372.
void message_view_ctl_new::fitTableHeight() {
    if (!table_) return;
    // The lowered height follows the view's current size.
    srcTableHeight_ =
        view()->bounds().height() - (2 * design_units(88) + chat_parts::statusHeight());
    const float height = srcTableHeight_ - bannerBand_ + preHeight_ + fitHeightChange_;
    // Animates over 0.2 s and then scrolls to the last row through a weak binding, so nothing
    // happens if the controller is already gone.
    ui::View::animate(
        0.2,
        [table = table_, height] {
            gfx::Rect f = table->frame();
            table->setFrame({f.x(), f.y(), f.width(), height});
        },
        fnd::bindWeak(weakSelf<message_view_ctl_new>(), &message_view_ctl_new::scrollToEnd));
}

// --- Sending ----------------------------------------------------------------------------------

int message_view_ctl_new::get_send_init_type() {
    // 1 only when the network unit exists and reports the network disabled; 2 otherwise, including
    // when there is no unit.
    auto unit = NetworkUnit::sharedInstance();
    return unit && unit->isNetworkDisable() ? 1 : 2;
}

std::string message_view_ctl_new::mediaFolder() {
    return fnd::Sandbox::documentsPath(net_work_message_fun::kMediaFolder);
}

// Empty text is never sent.
void message_view_ctl_new::tool_send_text(const std::string& text) {
    if (text.empty()) return;
    send_text(text);
}

void message_view_ctl_new::send_text(const std::string& text) {
    // The same key labels the upload item and the new bubble, so the result posted later finds
    // this bubble.
    const std::string key = general_fun::get_sys_date_time();
    const int state = get_send_init_type();
    Json item = model_->get_upload_dic_by_img("", "", text, key, state);
    model_->refresh_table_data_by_img("", "", "", text, key, state);
    fnd::NotificationCenter::defaultCenter().postValue(
        net_work_message_fun::kNewMessageNotification, item);
}

void message_view_ctl_new::send_img(const gfx::ImagePtr& picture) {
    if (!picture) return;
    // File name from a date prefix plus a random part. The full picture is written at JPEG quality
    // 0.9 and a 240×240 centred thumbnail under the same name with an "s" prefix.
    const std::string name = general_fun::getPrefixDateScript_random() + ".jpg";
    const std::string key = general_fun::get_sys_date_time();
    const std::string folder = mediaFolder();
    fnd::file::createDirectories(folder);
    fnd::file::writeAtomic(folder + "/" + name, picture->encodeJPEG(0.9f));
    if (auto thumb = general_fun::fill_img_in_center_size(picture, {240, 240}))
        fnd::file::writeAtomic(folder + "/s" + name, thumb->encodeJPEG(1.0f));
    const int state = get_send_init_type();
    Json item = model_->get_upload_dic_by_img(name, "", "", key, state);
    model_->refresh_table_data_by_img(name, "s" + name, "", "", key, state);
    fnd::NotificationCenter::defaultCenter().postValue(
        net_work_message_fun::kNewMessageNotification, item);
}

// A result whose flag is the number 1 sets state 0. A missing, non-numeric or other flag sets
// state 1. The table reloads only when a bubble had that key.
void message_view_ctl_new::reload_fun_message(const nlohmann::json& result) {
    if (!result.is_object()) return;
    const auto flag = result.find("flag");
    const bool sent = flag != result.end() && flag->is_number() && flag->get<int>() == 1;
    if (model_->change_state_for_key(sent ? 0 : 1, fnd::json::text(result, "key"))) reload_data();
}

void message_view_ctl_new::resend_fun_message(const std::string& key) {
    // The bubble moves to state 2 and its stored text, picture and voice are queued again under
    // the same key.
    auto bubble = model_->change_state_for_key(2, key);
    if (!bubble) return;
    // A picture or voice bubble carries a blank placeholder text; it is not sent as text.
    const std::string text = bubble->text == " " ? "" : bubble->text;
    Json item{{"send", sendId_},        {"rec", recId_},
              {"text", text},           {"img", bubble->big_img_url},
              {"mp3", bubble->mp3_url}, {"key", bubble->key}};
    fnd::NotificationCenter::defaultCenter().postValue(
        net_work_message_fun::kNewMessageNotification, item);
    reload_data();
}

// The receiver's cached name and level replace the header's only when they are non-empty.
void message_view_ctl_new::reload_detail_info() {
    if (table_) table_->reloadData();
    const Json cache = general_fun::return_info_with_send_id(sendId_);
    const auto entry = cache.find(recId_);
    if (entry == cache.end() || !entry->is_object() || !header_) return;
    const std::string name = fnd::json::text(*entry, "receivername");
    if (!name.empty()) header_->set_name(name);
    const std::string level = fnd::json::text(*entry, "level");
    if (!level.empty()) header_->set_level(level);
}

// The bar's disabled message is recomputed from the new block list for this receiver.
void message_view_ctl_new::unable_action_notify(const nlohmann::json& blockList) {
    if (input_)
        input_->set_unable_msg(
            message_model::fetch_disable_by_result_id_with_array(recId_, blockList));
}

void message_view_ctl_new::tool_click_unable() {
    // The alert names the peer as the header shows it, or the stored name when there is no header.
    const std::string name = header_ ? header_->get_name() : peerName_;
    create_active_factory::showAlterWithTitle("你已屏蔽了“" + name + "”, 无法发送信息!");
}

// --- Pictures ---------------------------------------------------------------------------------

void message_view_ctl_new::tool_pick_img() {
    // The preview is installed before the picker is built.
    scan_pick_img_ctl::installAsPickerPreview();
    auto root = view();
    auto picker = fnd::make<multiple_pick_img_ctl>();
    // Starts with no images; each picked image arrives in `multiple_pick_send_img`.
    picker->init_with_frame_with_image_array_come_from_which(root->bounds(), {}, 1);
    picker->setPick_delegate(
        std::dynamic_pointer_cast<multiple_pick_img_delegate>(shared_from_this()));
    picker->set_img_max_count(kMaxPictures);
    picker->init_sub_view();
    picker->view()->setFrame(root->bounds());
    root->addSubview(picker->view());
    picker->show_picker_view();
}

void message_view_ctl_new::tool_pick_cam() {
    // Captured pictures come back through `cap_img_delegate_by_img` and are sent as pictures.
    auto camera = fnd::make<image_camera_picker_ctl>();
    camera->setCap_delegate(
        std::dynamic_pointer_cast<image_camera_cap_pic_delegate>(shared_from_this()));
    view()->addSubview(camera->view());
    camera->present_camera();
}

void message_view_ctl_new::cap_img_delegate_by_img(gfx::ImagePtr image) {
    send_img(image);
}

void message_view_ctl_new::multiple_pick_send_img(gfx::ImagePtr image) {
    // The picker's background job: the files are written here, the model keeps its lists on
    // the main thread by itself.
    send_img(image);
}

void message_view_ctl_new::show_img_with_path(const std::string& bigPicture) {
    // Opens the browser over all of the model's pictures, starting at the one tapped.
    browser_.open(*view(),
                  std::dynamic_pointer_cast<GRTableViewHandlerDelegate>(shared_from_this()),
                  model_->fetch_img_array(), bigPicture);
}

void message_view_ctl_new::imagePreviewStop(GRTableViewHandler& handler) {
    browser_.stop(handler);
}

// --- Header, banner, taps ---------------------------------------------------------------------

std::string message_view_ctl_new::userLink(const std::string& userId) {
    // Profile link for a user id, opened in the app through the nav delegate.
    return "zorvan://goto?user_id=" + userId + "&pid=1220025&type=inner_app";
}

void message_view_ctl_new::message_top_bar_select_back() {
    // Informs the nav delegate and then tells the root screen the conversation has ended.
    fnd::withDelegate(delegate_, [](nav_request_delegate& d) { d.message_end(); });
    if (auto root = root_screen_delegate::root()) root->start_message_end();
}

void message_view_ctl_new::message_top_bar_select_right() {
    auto user = fnd::make<GRUserObject>();
    user->setUserId(recId_);
    user->setUserName(peerName_);
    // Only an id of digits names a file in the Documents folder.
    const bool digits = !recId_.empty() && std::all_of(recId_.begin(), recId_.end(),
                                                       [](char c) { return c >= '0' && c <= '9'; });
    user->setUserHeadImageName(digits ? fnd::Sandbox::documentsPath(recId_) : std::string());
    fnd::withDelegate(delegate_,
                      [&](nav_request_delegate& d) { d.message_select_right_by_obj(user); });
}

void message_view_ctl_new::message_confirm() {
    GRMsgConfirmModel data;
    data.confirmMsgArr = model_->fetch_confirm_array();
    // At most one confirm overlay: an open one is closed before a new one is shown, and only a
    // weak reference is kept.
    if (auto open = confirmOverlay_.lock()) open->close();
    auto overlay = GRMsgConfirmView::open(data, view()->bounds());
    confirmOverlay_ = overlay;
    view()->addSubview(overlay->view());
}

int message_view_ctl_new::rowsForBubbleTable(Quillan&) {
    return model_ ? model_->get_bubble_count() : 0;
}

std::shared_ptr<NSBubbleData> message_view_ctl_new::bubbleTableView_dataForRow(Quillan&, int row) {
    // Rows outside 0 to count − 1 get no data.
    if (!model_ || row < 0 || row >= model_->get_bubble_count()) return nullptr;
    return model_->get_bubble_data()[static_cast<std::size_t>(row)];
}

void message_view_ctl_new::select_web_with_url(const std::string& url) {
    // URLs shorter than 6 UTF-16 units, such as "http:", are ignored.
    if (fnd::str::length16(url) < 6) return;
    fnd::withDelegate(delegate_, [&](nav_request_delegate& d) { d.open_web_with_url(url); });
}

void message_view_ctl_new::show_more_info() {
    // Older messages arrive later through the model callback with kind `kOlder`.
    model_->fetch_more();
}

void message_view_ctl_new::select_header_with_mine() {
    fnd::withDelegate(delegate_,
                      [&](nav_request_delegate& d) { d.open_web_with_url(userLink(sendId_)); });
}

void message_view_ctl_new::select_header_with_else() {
    fnd::withDelegate(delegate_,
                      [&](nav_request_delegate& d) { d.open_web_with_url(userLink(recId_)); });
}

// --- Voice ------------------------------------------------------------------------------------

void message_view_ctl_new::tool_record_start() {
    // A second press while recording is ignored. `voiceHeld_` records that the button is down
    // while permission is asked.
    if (recorder_) return;
    voiceHeld_ = true;
    AudioRecordAndUploadServiceOgg::audio_record_start_for_request_permission(
        std::dynamic_pointer_cast<RecordPermissionCaller>(shared_from_this()));
}

void message_view_ctl_new::record_refush() {
    onMain([](message_view_ctl_new&) {
        create_active_factory::showAlterWithTitle(kNoMicrophoneNotice);
    });
}

void message_view_ctl_new::record_allow_start() {
    onMain([](message_view_ctl_new& me) {
        // The press may have ended before permission came back; then no recorder is started.
        if (me.recorder_ || !me.voiceHeld_) return;
        if (me.voiceTooltip_) me.voiceTooltip_->setHidden(false);
        auto info = AudioRecordAndUploadServiceOgg::get_audio_upload_info_by_send(
            me.sendId_, me.recId_, kMinVoiceSeconds);
        // Recording here needs at least `kMinVoiceSeconds`.
        me.recorder_ = AudioRecordAndUploadServiceOgg::create(info);
        me.recorder_->setDelegate(
            std::dynamic_pointer_cast<AudioRecordAndUploadServiceDelegate>(me.shared_from_this()));
        me.recorder_->start();
    });
}

void message_view_ctl_new::audioRecordAndUploadServiceChangePeakPower(float power) {
    // Power 0.5 gives index 2 and power 1.0 gives 4, the last image; power 1.12 or more, or below
    // 0, is dropped.
    const int index = static_cast<int>(power * 4.5f);
    if (index < 0 || index >= static_cast<int>(soundLevels_.size())) return;
    // The recording thread does not wait for the screen.
    onMain([index](message_view_ctl_new& me) {
        if (me.voiceTooltip_) me.voiceTooltip_->setImage(me.soundLevels_[index]);
    });
}

void message_view_ctl_new::tool_record_over() {
    voiceHeld_ = false;
    if (voiceTooltip_) voiceTooltip_->setHidden(true);
    auto recording = std::move(recorder_);
    recorder_.reset();
    if (!recording) return;
    // The delegate is cleared first so stopping the recorder makes no callback.
    recording->setDelegate({});
    const std::string path = recording->recordPath();
    if (path.empty()) return;
    const auto upload = recording->uploader();
    recording->stop();
    const float length = PlayerManager::getTimeFromFilePath(path);
    // The length must be strictly longer than the minimum, so a clip exactly that long is
    // rejected.
    if (!(length > recording->minRecordTime())) {
        create_active_factory::showAlterWithTitle(kTooShortNotice);
        return;
    }
    const std::string name = general_fun::getPrefixDateScript_random() + ".ogg";
    fnd::file::createDirectories(mediaFolder());
    // The recording is moved into the media folder under a fresh random .ogg name, which is the
    // name the bubble shows.
    fnd::file::move(path, mediaFolder() + "/" + name);
    // With no upload info the key is empty.
    const std::string key = recording->uploadInfo() ? recording->uploadInfo()->uploadKey : "";
    send_audio_with_key(name, key);
    // An upload that failed while the button was held was announced before its bubble existed.
    if (upload && upload->failed()) voice_upload_result(key, false);
}

void message_view_ctl_new::tool_record_cancel() {
    voiceHeld_ = false;
    if (voiceTooltip_) voiceTooltip_->setHidden(true);
    auto recording = std::move(recorder_);
    recorder_.reset();
    if (!recording) return;
    // Unlike `tool_record_over`, the cancel happens before the delegate is detached and nothing is
    // sent.
    recording->recordCancel();
    recording->setDelegate({});
}

void message_view_ctl_new::send_audio_with_key(const std::string& name, const std::string& key) {
    const int state = get_send_init_type();
    // The voice travels by its streamed upload; the queue item is not posted.
    model_->get_upload_dic_by_img("", name, "", key, state);
    model_->refresh_table_data_by_img("", "", name, "", key, state);
}

void message_view_ctl_new::voice_upload_result(const std::string& key, bool sent) {
    // State 0 for a sent upload, 1 for a failed one, as for text and pictures.
    if (model_->change_state_for_key(sent ? 0 : 1, key)) reload_data();
}

void message_view_ctl_new::play_mp3_with_path_withAnimation_with_key(
    const std::string& path, const std::shared_ptr<ui::ImageView>& animation,
    const std::string& key) {
    // Only one playing animation is kept: the previous one is stopped and all playback halts
    // before deciding what to play.
    if (animateView_) {
        animateView_->stopAnimating();
        animateView_.reset();
    }
    auto player = PlayerManager::sharedManager();
    player->stopPlaying();
    if (prePlay_) {
        // Tapping the same path as the last play stops it and plays nothing; a different path
        // plays the new one.
        const bool same = *prePlay_ == path;
        prePlay_.reset();
        if (same) return;
    }
    prePlay_ = path;
    animateView_ = animation;
    // The voice message is marked read for this pair before it plays.
    chet_info_db::update_mp3_read_state_in_pair(key, sendId_, recId_);
    player->playAudioWithFileName(path, {}, animation);
}

}  // namespace zorvan
