/*
 * Drives the chat screen of one pair: sendId_ is the user and recId_ the partner.
 * init_with_rec_id_with_send_id_with_name must come first. It registers the observers, loads the
 * stored history into all_ with its newest 15 in shown_, builds the views and fetches the
 * confirmation banner. shown_ feeds the table through the data source methods; live rows and own
 * messages are appended to it, and older pages are put at its front. queue_ maps message keys to
 * bubbles so that send, resend and voice upload results can change a bubble's down_type, while
 * lastDate_ and lastRecId_ serve both the time labels and the reply statistic.
 */
#include "sections/chat/message_view_controller.h"

#include <algorithm>

#include "base/GRStatisticsReplyDTO.h"
#include "base/notification_names.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "kit/GRLabelTool.h"
#include "kit/GRStatisticsUtility.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "kit/root_screen_delegate.h"
#include "media/audio_file_player.h"
#include "media/audio_session.h"
#include "sections/chat/BuildDataDirector.h"
#include "sections/chat/GRMsgConfirmView.h"
#include "sections/chat/NSBubbleData.h"
#include "sections/chat/Quillan.h"
#include "sections/chat/face_emoji_view.h"
#include "sections/chat/input_text_info.h"
#include "sections/chat/message_group_model.h"
#include "sections/chat/message_model.h"
#include "service/GRUserObject.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/message_net_work.h"
#include "service/chat/net_work_message_fun.h"
#include "service/net_word_img_down_load.h"
#include "service/picture_download.h"
#include "service/voice/AudioFileUtil.h"
#include "service/voice/AudioUploadInfo.h"
#include "service/voice/HttpStreamUpLoadManager.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;
using F = create_active_factory;

// These notices are observed by their raw strings. registerObservers ties the first to
// unable_action, the second to a redraw and the third to a new banner fetch.
constexpr const char* kOlderBlockListChanged = "MSG_GET_NEW_BLACK_LIST_INFO";
constexpr const char* kOlderDownloadMessage = "kitrel_down_load_message_notify";
constexpr const char* kOlderWebToApp = "notoficationWebToApp";

// Converts design units to screen points. Most sizes below go through it, but the factory buttons
// and the counter label take raw frames.
float mu(float value) {
    return design_units(value);
}

}  // namespace

// Detaches everything that could call back into this controller: the notices, the table's data
// source and delegate, the recorder, the shared player manager (its delegate is cleared before it
// stops) and the input's change handler.
message_view_controller::~message_view_controller() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (table_) {
        table_->bubbleDataSource.reset();
        table_->bubble_delegate.reset();
    }
    if (player_) player_->stop();
    if (recorder_) {
        recorder_->setDelegate({});
        recorder_->recordCancel();
    }
    if (auto manager = PlayerManager::sharedManager()) {
        manager->setDelegate({});
        manager->stopPlaying();
    }
    if (input_) input_->onChange = nullptr;
}

// --- Opening ----------------------------------------------------------------------------------

void message_view_controller::init_with_rec_id_with_send_id_with_name(const std::string& recId,
                                                                      const std::string& sendId,
                                                                      const std::string& name) {
    view()->setBackgroundColor(gfx::Color::rgb255(230, 230, 230));
    registerObservers();
    // Counts the pages already in shown_. loadHistory supplies the first, and show_more_info reads
    // this count to pick the next 15 rows and then adds one.
    tblCount_ = 1;
    // The result is discarded; the call is made only to create the shared instance.
    AudioFileUtil::shareInstance();
    sendId_ = sendId;
    recId_ = recId;
    userNickname_ = name;
    // History must be loaded before init_view, because its table reload asks rowsForBubbleTable
    // for the size of shown_.
    loadHistory();
    // viewDidAppear repeats these steps: the pair's count in the conversation list is set with 0,
    // then the root refreshes its count and learns which pair is open.
    chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(sendId_, recId_, 0);
    if (auto root = root_screen_delegate::root()) {
        root->set_web_num();
        root->start_message_with_send_with_rec(sendId_, recId_);
    }
    init_view(name);
    init_description();
    getConfirmMsg();
}

void message_view_controller::registerObservers() {
    using V = message_view_controller;
    // Every handler runs on the main thread, whichever thread posted.
    observeOnMain(incoming_notice(),
                  [](V& m, const fnd::Notification& n) { m.rec_message(n.value); });
    // These three notices only redraw the table; no bubble data changes.
    for (const char* name : {picture_download::kWrittenNotification, kOlderDownloadMessage,
                             message_group_model::kIconDownloaded})
        observeOnMain(name, [](V& m, const fnd::Notification&) { m.reload_data(); });
    observeOnMain(net_work_message_fun::kResultNotification,
                  [](V& m, const fnd::Notification& n) { m.reload_fun_message(n.value); });
    // A resend request carries the message key as a string; any other value is ignored.
    observeOnMain(notification_names::kKitrelResendImageWithUrlNotify,
                  [](V& m, const fnd::Notification& n) {
                      if (n.value.is_string()) m.resend_fun_message(n.value.get<std::string>());
                  });
    observeOnMain(kOlderWebToApp, [](V& m, const fnd::Notification&) { m.getConfirmMsg(); });
    observeOnMain(kOlderBlockListChanged,
                  [](V& m, const fnd::Notification& n) { m.unable_action(n.value); });
    observeOnMain(message_group_model::kDeleteAll,
                  [](V& m, const fnd::Notification&) { m.delete_all_info_notify(); });
    // Voice upload results come back through voiceUploadArrived, not through the result notice
    // above.
    observeVoiceUploads();
}

void message_view_controller::voiceUploadArrived(const std::shared_ptr<AudioUploadInfo>& info,
                                                 bool sent) {
    // The upload key is the key that send_message gave a recorded voice, so voice_upload_result
    // finds that bubble in queue_.
    voice_upload_result(info->uploadKey, sent);
}

void message_view_controller::loadHistory() {
    // newest_date seeds lastDate_, so the first new label is measured from the stored window, and
    // newest_rec_id seeds lastRecId_ for the reply statistic. Every row goes into all_ in the
    // order given and into queue_ under its dif_key. With a repeated key, both bubbles stay in
    // all_ but only the later one stays in queue_.
    const Json window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date(sendId_, recId_);
    if (window.contains("newest_date"))
        lastDate_ = fnd::date::parse(fnd::json::text(window, "newest_date"));
    if (window.contains("newest_rec_id")) lastRecId_ = fnd::json::text(window, "newest_rec_id");
    for (const auto& row : fnd::json::member(window, "info")) {
        auto bubble = BuildDataDirector::create_data_from_dic(row, sendId_);
        all_.push_back(bubble);
        queue_[fnd::json::text(row, "dif_key")] = bubble;
    }
    // The condition means size >= 15, so the subtraction never underflows and the newest min(size,
    // 15) rows are shown. Example: with 40 rows, first is 25 and rows 25 to 39 are shown; with 9
    // rows, first is 0.
    const std::size_t first = all_.size() > kPageSize - 1 ? all_.size() - kPageSize : 0;
    shown_.assign(all_.begin() + static_cast<std::ptrdiff_t>(first), all_.end());
}

// Lays out the header, the table and a hidden full-size button, then reloads the table once more a
// second later.
void message_view_controller::init_view(const std::string& name) {
    auto root = view();
    auto me = shared_from_this();
    const float W = ui::Screen::main().bounds().width();
    const float H = root->bounds().height();
    statusHeightTop_ = chat_parts::statusHeight();
    // The strip under the status bar exists only when chat_parts reports a height; the top bar
    // starts below that height either way.
    if (statusHeightTop_ > 0) {
        auto strip = fnd::make<ui::View>(gfx::Rect{0, 0, W, statusHeightTop_});
        strip->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
        root->addSubview(strip);
    }
    auto top = fnd::make<ui::ImageView>(gfx::Rect{0, statusHeightTop_, W, mu(88)});
    top->setImage(gfx::Image::named("message_top_bar.png"));
    top->setUserInteractionEnabled(true);
    root->addSubview(top);

    auto title =
        chat_parts::label({}, 38, gfx::Color::rgb255(51, 51, 51), gfx::TextAlignment::Center);
    title->setNumberOfLines(1);
    title->setText(name);
    // The title is measured with no line limit within the screen width, then capped at 340 units.
    // Its y centres it in the 88-unit bar.
    const gfx::Size size = GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {W, 2000}, name, title->font(), 0, gfx::TextAlignment::Center);
    const float width = std::min(size.width, mu(340));
    title->setFrame({0, mu(44) - size.height / 2, width, size.height});
    float groupWidth = width;
    auto group = fnd::make<ui::View>();
    group->addSubview(title);
    // The partner's level comes from the info map kept under the user's id. With a level, a
    // 32-unit icon sits 10 units right of the title and the group widens by 42. Example: a
    // 200-unit title with a level makes a 242-unit group placed at half the view width minus 121.
    const std::string level = fnd::json::text(
        fnd::json::member(general_fun::return_info_with_send_id(sendId_), recId_), "level");
    if (!level.empty()) {
        auto icon = fnd::make<ui::ImageView>(gfx::Rect{width + mu(10), mu(28), mu(32), mu(32)});
        icon->setImage(gfx::Image::named("userLevel_" + level));
        group->addSubview(icon);
        groupWidth += mu(10) + mu(32);
    }
    group->setFrame({root->bounds().width() / 2 - groupWidth / 2, 0, groupWidth, mu(88)});
    top->addSubview(group);

    // The buttons call back by action name, reaching close_view and complain below.
    auto back = F::
        create_sub_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
            {-10, 0, 140, 88}, "message_back.png", "message_back_over.png", me, "close_view");
    top->addSubview(back);
    setBackButton(back);
    top->addSubview(
        F::create_sub_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
            {520, 0, 100, 88}, "msgSetInfoIcon.png", "msgSetInfoIconHover.png", me, "complain"));

    // The counter starts from the root's count; rec_message then adds one for each row from
    // another conversation.
    unreadCount_ = root_screen_delegate::get_number();
    msgCount_ = F::create_uilable_with_frame_with_text_with_color_with_text_color_font_align(
        {50, 20, 300, 40}, "", gfx::Color::clearColor(), gfx::Color::rgb255(255, 73, 120),
        gfx::Font::systemFont(mu(32)), gfx::TextAlignment::Left);
    setCounterText();
    top->addSubview(msgCount_);

    // The table starts under the status strip and the top bar and leaves 88 units free at the
    // bottom.
    const float barTop = top->frame().height() + statusHeightTop_;
    table_ = Quillan::create({0, barTop, W, H - (barTop + mu(88))}, sendId_, recId_);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->bubbleDataSource = std::dynamic_pointer_cast<QuillanDataSource>(me);
    table_->bubble_delegate = std::dynamic_pointer_cast<bubble_table_view_delegate>(me);
    root->addSubview(table_);
    table_->reloadData();

    // Covers the whole view but starts hidden; a touch down on it calls dropDownKeyBoard.
    dropDown_ = fnd::make<ui::Button>(root->frame());
    dropDown_->setBackgroundColor(gfx::Color::clearColor());
    dropDown_->setHidden(true);
    dropDown_->addTarget(self<message_view_controller>(),
                         &message_view_controller::dropDownKeyBoard, ui::ControlEvent::TouchDown);
    root->addSubview(dropDown_);

    // A second reload after one second, bound weakly so nothing runs once the controller is gone.
    fnd::dispatch::after(1.0, fnd::bindWeak(weakSelf<message_view_controller>(),
                                            &message_view_controller::reloadTable));
}

void message_view_controller::reloadTable() {
    if (table_) table_->reloadData();
}

// Label text by count: 0 or less gives the bare word, 1 to 99 adds the number in brackets, and 100
// or more shows 99+.
void message_view_controller::setCounterText() {
    if (!msgCount_) return;
    if (unreadCount_ <= 0)
        msgCount_->setText("消息");
    else if (unreadCount_ < 100)
        msgCount_->setText(fnd::format("消息(%d)", unreadCount_));
    else
        msgCount_->setText("消息(99+)");
}

const char* message_view_controller::incoming_notice() {
    return notification_names::kKitrelMessageKeyNotifyFromRemoteOffLineServer;
}

// --- Time labels and pages --------------------------------------------------------------------

std::string message_view_controller::get_now_date() {
    const double now = fnd::Clock::nowSeconds();
    // A label is made when no label time exists, or when the store's comparison of the previous
    // label time and now (both formatted in UTC) returns nonzero. lastDate_ moves only when a
    // label is made, so the gap counts from the last label rather than the last message. Callers
    // store the result in the bubble even when it is empty.
    if (lastDate_ && chet_info_db::get_time_stamp_from_str_with_pre_time_stamp(
                         fnd::date::format(*lastDate_, "yyyy-MM-dd HH:mm:ss", "UTC"),
                         fnd::date::format(now, "yyyy-MM-dd HH:mm:ss", "UTC")) == 0)
        return "";
    lastDate_ = now;
    return fnd::date::format(now);
}

void message_view_controller::show_more_info() {
    // lock_ makes any call that arrives while a page is being added, including one during the
    // reload, return at once.
    if (lock_) return;
    lock_ = true;
    const long n = static_cast<long>(all_.size());
    const long k = tblCount_;
    // With n stored rows and k pages shown, shown_ begins at index n - 15k, so the next page is
    // the 15 indices below that. Each is put at the front, which keeps the order ascending.
    // Example: n = 40, k = 1 adds 24 down to 10; k = 2 adds 9 down to 0 and stops at -1; k = 3
    // adds nothing, yet tblCount_ still grows.
    for (long i = n - kPageSize * k - 1; i >= n - kPageSize * k - kPageSize; --i) {
        if (i < 0) break;
        shown_.insert(shown_.begin(), all_[static_cast<std::size_t>(i)]);
    }
    tblCount_ = static_cast<int>(k) + 1;
    if (table_) table_->reloadData();
    lock_ = false;
}

// --- Receiving --------------------------------------------------------------------------------

void message_view_controller::rec_message(const nlohmann::json& message) {
    FND_ASSERT_MAIN_THREAD();
    if (!message.is_object()) return;
    const std::string from = fnd::json::text(message, "send_id");
    const std::string to = fnd::json::text(message, "rec_id");
    // Rows of this pair in either direction are shown, and lastRecId_ records who sent the latest
    // one for the reply statistic. A row from any other conversation only raises the counter.
    if ((from == sendId_ && to == recId_) || (from == recId_ && to == sendId_)) {
        lastRecId_ = from;
        load_data_with_info(message);
        return;
    }
    ++unreadCount_;
    setCounterText();
}

void message_view_controller::load_data_with_info(const nlohmann::json& m) {
    using fnd::json::text;
    // The bubble goes into shown_ only, not into all_ or queue_, so results by key never reach it.
    // Rows from the partner are drawn as theirs and all others as mine, and an empty type becomes
    // normal. The row's date takes the slot that send_message fills with the key.
    auto bubble = NSBubbleData::dataWithText(
        text(m, "text"), text(m, "small_pic"), text(m, "pic"), text(m, "mp3"), get_now_date(),
        text(m, "send_id") == recId_ ? NSBubbleData::kTheirs : NSBubbleData::kMine, 0,
        text(m, "type").empty() ? std::string("normal") : text(m, "type"), text(m, "url"),
        text(m, "date"), text(m, "wifi_url"), 0, text(m, "card_style"), text(m, "card_title"),
        text(m, "card_text1"), text(m, "card_text2"));
    shown_.push_back(bubble);
    // A row with a card style fetches the banner again.
    if (!bubble->card_style.empty()) getConfirmMsg();
    if (table_) table_->reloadData();
    scrollToEnd();
}

void message_view_controller::scrollToEnd() {
    // An empty list is skipped, so row -1 is never requested.
    if (!table_ || shown_.empty()) return;
    table_->scrollToRowAtIndexPath_atScrollPosition_animated(
        {0, static_cast<int>(shown_.size()) - 1}, ui::TableViewScrollPosition::Bottom, true);
}

void message_view_controller::reload_data() {
    if (table_) table_->reloadData();
}

std::shared_ptr<NSBubbleData> message_view_controller::bubbleForKey(const std::string& key) const {
    auto it = queue_.find(key);
    return it == queue_.end() ? nullptr : it->second;
}

// --- Sending ----------------------------------------------------------------------------------

void message_view_controller::send_message() {
    FND_ASSERT_MAIN_THREAD();
    const std::string text = textView_ ? textView_->text() : std::string();
    // The key defaults to the current system date-time string. A recorded voice replaces it with
    // its upload key so the upload result can find the bubble. If two sends share a key, only the
    // later bubble stays in queue_.
    std::string key = general_fun::get_sys_date_time();
    const std::string folder = fnd::Sandbox::documentsPath(net_work_message_fun::kMediaFolder);
    std::string picture;
    // The picture is written in full at quality 0.9. When a centred 240 by 240 fill can be made,
    // it is also written as a thumbnail under the same name with an s prefix.
    if (img_) {
        picture = general_fun::getPrefixDateScript_random() + ".jpg";
        fnd::file::createDirectories(folder);
        fnd::file::writeAtomic(folder + "/" + picture, img_->encodeJPEG(0.9f));
        if (auto thumb = general_fun::fill_img_in_center_size(img_, {240, 240}))
            fnd::file::writeAtomic(folder + "/s" + picture, thumb->encodeJPEG(1.0f));
    }
    std::string voice;
    if (recorder_ && !recorder_->recordPath().empty()) {
        const std::string path = recorder_->recordPath();
        const float seconds = PlayerManager::getTimeFromFilePath(path);
        // The test is written as a negation, so a duration that cannot be compared, such as NaN,
        // also counts as too short. A short recording is deleted and the whole message, typed text
        // and picture included, is dropped without storing or sending anything.
        if (!(seconds > recorder_->minRecordTime())) {
            F::showAlterWithTitle(kTooShortNotice);
            if (fnd::file::exists(path)) fnd::file::removeAll(path);
            dropRecording(false);
            img_.reset();
            if (textView_) textView_->setText("");
            if (input_) input_->setStockName("");
            return;
        }
        voice = general_fun::getPrefixDateScript_random() + ".ogg";
        fnd::file::createDirectories(folder);
        fnd::file::move(path, folder + "/" + voice);
        if (recorder_->uploadInfo()) key = recorder_->uploadInfo()->uploadKey;
        dropRecording(false);
    }

    // Posted once per controller, and only when the latest row came from someone other than the
    // user. It runs before get_now_date below moves lastDate_, so the interval counts from the
    // label before this message; without a label time it is 0. Example: label at 1000.0 and now at
    // 1065.7 give 65.
    if (!lastRecId_.empty() && lastRecId_ != sendId_ && !hasPostTongji_) {
        hasPostTongji_ = true;
        auto reply = fnd::make<GRStatisticsReplyDTO>();
        reply->setSendUserId(sendId_);
        reply->setRecUserId(recId_);
        reply->setStatisticsReplyType(GRStatisticsReplyDTO::kReply);
        const double since = lastDate_ ? fnd::Clock::nowSeconds() - *lastDate_ : 0;
        reply->setIntervalTime(static_cast<long>(since));
        GRStatisticsUtility::postStaticsticsReply(reply);
    }

    auto network = NetworkUnit::sharedInstance();
    // State is 1 when the network unit reports the network disabled and 2 otherwise, including
    // when there is no unit. The same value goes to the stored row and to the bubble.
    const int state = network && network->isNetworkDisable() ? 1 : 2;
    Json item = {
        {"send", sendId_}, {"rec", recId_}, {"key", key}, {"img", picture}, {"mp3", voice}};
    // Text goes into the queue item only when it is non-empty.
    if (!text.empty()) item["text"] = text;
    chet_message_row row;
    row.send_id = sendId_;
    row.rec_id = recId_;
    // A picture name is either empty or ends in .jpg, so the length test passes exactly when there
    // is a picture; the row then stores the thumbnail name.
    row.pic = picture.size() >= 4 ? "s" + picture : "";
    row.content = text;
    row.mp3 = voice;
    row.send_time = key;
    row.big_url = picture;
    row.state = state;
    // The row and the conversation's last message are stored before the queue item is posted.
    chet_info_db::insert_chet_db_info(row);
    chet_info_db::replace_last_message_table_rec_id_pic_content_mp3(recId_, sendId_, picture, text,
                                                                    voice);
    // Voice went by its streamed upload.
    if (voice.empty())
        fnd::NotificationCenter::defaultCenter().postValue(
            net_work_message_fun::kNewMessageNotification, item);

    // The bubble is filed in queue_ under the key so that later results update it, but it is not
    // added to all_.
    auto bubble = NSBubbleData::dataWithText(text, picture.empty() ? "" : "s" + picture, picture,
                                             voice, get_now_date(), NSBubbleData::kMine, state,
                                             "normal", "", key, "", 1);
    shown_.push_back(bubble);
    queue_[key] = bubble;
    if (table_) table_->reloadData();
    scrollToEnd();
    img_.reset();
    if (textView_) textView_->setText("");
    if (input_) input_->setStockName("");
}

void message_view_controller::reload_fun_message(const nlohmann::json& result) {
    if (!result.is_object()) return;
    if (auto bubble = bubbleForKey(fnd::json::text(result, "key"))) {
        const auto flag = result.find("flag");
        // A result whose flag is the number 1 sets down_type to 0; a missing, non-numeric or
        // different flag sets 1. An unknown key only redraws.
        const bool sent = flag != result.end() && flag->is_number() && flag->get<int>() == 1;
        bubble->down_type = sent ? 0 : 1;
    }
    reload_data();
}

void message_view_controller::resend_fun_message(const std::string& key) {
    // Marks the bubble 2 and posts a queue item rebuilt from the bubble's own fields under its
    // original key. State 2 for that key is then stored for this pair. An unknown key only
    // redraws.
    if (auto bubble = bubbleForKey(key)) {
        bubble->down_type = 2;
        fnd::NotificationCenter::defaultCenter().postValue(
            net_work_message_fun::kNewMessageNotification,
            Json{{"send", sendId_},
                 {"rec", recId_},
                 // A picture or voice bubble's blank placeholder is not sent as text.
                 {"text", bubble->text == " " ? std::string() : bubble->text},
                 {"img", bubble->big_img_url},
                 {"mp3", bubble->mp3_url},
                 {"key", bubble->key}});
        // Only this conversation's message of that key.
        chet_info_db::update_message_state_in_pair(key, 2, sendId_, recId_);
    }
    reload_data();
}

void message_view_controller::voice_upload_result(const std::string& key, bool sent) {
    // Uses the same mapping as reload_fun_message: sent gives 0 and failed gives 1.
    if (auto bubble = bubbleForKey(key)) bubble->down_type = sent ? 0 : 1;
    reload_data();
}

void message_view_controller::delete_all_info_notify() {
    // queue_ keeps its entries and tblCount_ keeps its value. Later results for old keys therefore
    // still change bubbles that are no longer shown, and show_more_info adds nothing from the
    // empty all_.
    shown_.clear();
    all_.clear();
    reload_data();
}

// --- Blocked partner --------------------------------------------------------------------------

void message_view_controller::unable_action(const nlohmann::json& blockList) {
    if (!unable_) return;
    // The view is shown exactly when fetch_disable_by_result_id_with_array returns true for the
    // partner and the posted list; otherwise it is hidden.
    unable_->setHidden(!message_model::fetch_disable_by_result_id_with_array(recId_, blockList));
}

void message_view_controller::show_unable() {
    F::showAlterWithTitle(kBlockedNotice);
}

// --- Banner -----------------------------------------------------------------------------------

void message_view_controller::getConfirmMsg() {
    // inComfir_ lets only one fetch run at a time: a call made during a fetch is dropped, not
    // queued, and the flag is cleared only in confirmListLoaded. The ids are copied into the task
    // so the worker never reads the controller. The result returns on the main thread through a
    // weak binding that skips a controller already gone.
    if (inComfir_.exchange(true)) return;
    fnd::dispatch::global()->async(
        [weak = weakSelf<message_view_controller>(), own = sendId_, partner = recId_] {
            Json list = message_net_work::req_confirm_message_by_send_rec(own, partner);
            fnd::dispatch::async_main(
                fnd::bindWeak(weak, &message_view_controller::confirmListLoaded, std::move(list)));
        });
}

void message_view_controller::confirmListLoaded(const nlohmann::json& list) {
    // The list is kept for tapConfirmAction. A non-empty list rebuilds the banner with its count,
    // while an empty one removes a shown banner and gives the table its room back.
    confirmMsgArr_ = list;
    if (!list.empty()) {
        initConfirmViewWithMessageArr(list);
    } else if (confirmTip_) {
        confirmTip_->removeFromSuperview();
        confirmTip_.reset();
        fitTableUnderBanner();
    }
    inComfir_ = false;
}

void message_view_controller::initConfirmViewWithMessageArr(const nlohmann::json& list) {
    const float W = view()->bounds().width();
    auto label = fnd::make<ui::Label>(gfx::Rect{mu(10), 0, mu(300), mu(82)});
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextColor(gfx::Color::whiteColor());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(mu(28)));
    label->setText(fnd::format("您有%d条待确认消息", static_cast<int>(list.size())));
    const gfx::Size size = GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {ui::Screen::main().bounds().width(), mu(82)}, label->text(), label->font(), 1,
        gfx::TextAlignment::Center);
    // The banner is the measured text width plus 30 and 20 units.
    const float width = size.width + mu(30) + mu(20);
    // A first banner starts at x = W, past the right edge, and slides to W - width over 0.6
    // seconds. A replacement starts at its final x, so it does not slide again. Example: W = 640
    // and width = 250 end at 390.
    float startX = W;
    if (confirmTip_) {
        confirmTip_->removeFromSuperview();
        startX = W - width;
    }
    confirmTip_ =
        fnd::make<ui::View>(gfx::Rect{startX, statusHeightTop_ + mu(88) + mu(30), width, mu(82)});
    auto tap = fnd::make<ui::TapGestureRecognizer>();
    tap->addTarget(weakSelf<message_view_controller>(),
                   fnd::bindWeak(weakSelf<message_view_controller>(),
                                 &message_view_controller::tapConfirmAction));
    confirmTip_->addGestureRecognizer(tap);
    auto left = fnd::make<ui::ImageView>(gfx::Rect{0, 0, mu(36), mu(82)});
    left->setImage(gfx::Image::named("bgViewLeft.png"));
    auto right = fnd::make<ui::ImageView>(gfx::Rect{mu(36), 0, width - mu(36), mu(82)});
    right->setImage(gfx::Image::named("bgViewRight.png"));
    confirmTip_->addSubview(left);
    confirmTip_->addSubview(right);
    confirmTip_->addSubview(label);
    view()->addSubview(confirmTip_);
    // The table is refitted as soon as the banner is in the view, before the slide starts.
    fitTableUnderBanner();
    ui::View::animate(0.6, [tip = confirmTip_, x = W - width] {
        gfx::Rect f = tip->frame();
        tip->setFrame({x, f.y(), f.width(), f.height()});
    });
}

void message_view_controller::tapConfirmAction() {
    GRMsgConfirmModel data;
    // The overlay gets the list from the latest completed fetch.
    data.confirmMsgArr = confirmMsgArr_;
    auto overlay = GRMsgConfirmView::open(data, view()->bounds());
    view()->addSubview(overlay->view());
}

// --- Header -----------------------------------------------------------------------------------

void message_view_controller::stopPlayer() {
    if (player_) player_->stop();
    player_.reset();
}

void message_view_controller::close_view() {
    // A playing file stops before the delegate and the root are told the chat ended.
    stopPlayer();
    fnd::withDelegate(delegate_, [](nav_request_delegate& d) { d.message_end(); });
    if (auto root = root_screen_delegate::root()) root->start_message_end();
}

void message_view_controller::complain() {
    stopPlayer();
    auto user = fnd::make<GRUserObject>();
    user->setUserId(recId_);
    user->setUserName(userNickname_);
    // A head picture file is set only when chat_parts finds one for the partner.
    if (auto file = chat_parts::headPictureFile(recId_)) user->setUserHeadImageName(*file);
    fnd::withDelegate(delegate_,
                      [&](nav_request_delegate& d) { d.message_select_right_by_obj(user); });
}

void message_view_controller::viewDidAppear(bool animated) {
    QVStatisticsViewControllerBase::viewDidAppear(animated);
    chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(sendId_, recId_, 0);
    if (auto root = root_screen_delegate::root()) {
        root->set_web_num();
        root->start_message_with_send_with_rec(sendId_, recId_);
    }
    observeKeyboard(true);
}

void message_view_controller::viewDidDisappear(bool animated) {
    QVStatisticsViewControllerBase::viewDidDisappear(animated);
    // On leaving the screen, the audio session becomes ambient and inactive and keyboard observing
    // stops; viewDidAppear turns the observing back on.
    media::AudioSession::setCategory(media::AudioSession::Category::Ambient);
    media::AudioSession::setActive(false);
    observeKeyboard(false);
    if (auto root = root_screen_delegate::root()) root->start_message_end();
}

// --- Table and its taps -----------------------------------------------------------------------

int message_view_controller::rowsForBubbleTable(Quillan&) {
    return static_cast<int>(shown_.size());
}

std::shared_ptr<NSBubbleData> message_view_controller::bubbleTableView_dataForRow(Quillan&,
                                                                                  int row) {
    // A row out of range gets nullptr instead of an indexing error.
    if (row < 0 || row >= static_cast<int>(shown_.size())) return nullptr;
    return shown_[static_cast<std::size_t>(row)];
}

void message_view_controller::play_mp3_with_path_withAnimation_with_key(
    const std::string& path, const std::shared_ptr<ui::ImageView>& animation,
    const std::string& key) {
    // Every tap first stops the running animation and both players. A tap on the path last started
    // only clears prePath_, which leaves that voice stopped; any other path is remembered and
    // played.
    if (preAnimateView_) {
        preAnimateView_->stopAnimating();
        preAnimateView_.reset();
    }
    stopPlayer();
    auto manager = PlayerManager::sharedManager();
    manager->stopPlaying();
    if (prePath_) {
        const bool same = *prePath_ == path;
        prePath_.reset();
        if (same) return;
    }
    prePath_ = path;
    preAnimateView_ = animation;
    // The voice is marked read in this pair before playback, even if the file then fails to open.
    chet_info_db::update_mp3_read_state_in_pair(key, sendId_, recId_);
    // Paths ending in mp3 play from their bytes with this controller's own player; an unreadable
    // file, or data the player rejects, leaves nothing playing. Any other path goes to the shared
    // player manager with this controller as delegate.
    if (fnd::str::hasSuffix(path, "mp3")) {
        auto bytes = fnd::file::read(path);
        player_ = bytes ? media::AudioFilePlayer::fromData(*bytes) : nullptr;
        if (!player_) return;
        auto weak = weakSelf<message_view_controller>();
        // Finish and decode error both end through playerEnded with this player's address, bound
        // weakly so a gone controller is skipped.
        auto done = fnd::bindWeak(weak, &message_view_controller::playerEnded, player_.get());
        player_->onFinish(done);
        player_->onDecodeError([done] {
            fnd::log::error("解码错误！");
            done();
        });
        player_->onEndInterruption(
            fnd::bindWeak(weak, &message_view_controller::playerInterruptionEnded, player_.get()));
        player_->setVolume(1.0f);
        player_->prepareToPlay();
        player_->play();
        if (animation) animation->startAnimating();
        return;
    }
    manager->playAudioWithFileName(path, weakSelf<message_view_controller>(), animation);
}

void message_view_controller::playerEnded(const media::AudioFilePlayer* player) {
    // Only the player still playing here: a later one may have replaced it.
    if (player_.get() == player) player_.reset();
}

void message_view_controller::playerInterruptionEnded(const media::AudioFilePlayer* player,
                                                      int options) {
    // Playback resumes only for the player still held, and only when the options ask to resume.
    if (player_.get() == player && options == media::AudioFilePlayer::kInterruptionShouldResume)
        player_->play();
}

void message_view_controller::show_img_with_path(const std::string& bigPicture) {
    auto list = message_model::viewable_pictures(shown_);
    // A tapped picture left out of the list (not yet viewable) opens the browser at the last.
    const bool shownBubble = std::any_of(
        shown_.begin(), shown_.end(), [&](const auto& b) { return b->big_img_url == bigPicture; });
    // The fallback index given to the browser is the list's last index when a shown bubble has
    // that picture, and 0 when none does.
    const int otherwise = shownBubble ? static_cast<int>(list.size()) - 1 : 0;
    browser_.open(*view(),
                  std::dynamic_pointer_cast<GRTableViewHandlerDelegate>(shared_from_this()),
                  std::move(list), bigPicture, otherwise);
}

void message_view_controller::imagePreviewStop(GRTableViewHandler& handler) {
    browser_.stop(handler);
}

void message_view_controller::end_show_img_view(show_img_view& view) {
    auto shown = view.self<show_img_view>();
    // Shrinks the view to scale 0 over 0.2 seconds, then removes it if it still exists.
    ui::View::animate(
        0.2, [shown] { shown->setTransform(gfx::AffineTransform::makeScale(0, 0)); },
        // Held weakly: the animation lives in the view's own layer.
        fnd::bindWeak(std::weak_ptr<show_img_view>(shown), &ui::View::removeFromSuperview));
}

void message_view_controller::select_web_with_url(const std::string& url) {
    // Links shorter than 6 UTF-16 units, such as a.com, are ignored.
    if (fnd::str::length16(url) < 6) return;
    fnd::withDelegate(delegate_, [&](nav_request_delegate& d) { d.open_web_with_url(url); });
}

std::string message_view_controller::userAddress(const std::string& userId) const {
    // Looks the user up in the info map kept under the user's own id. With a url, a non-empty wifi
    // address on wifi is returned, otherwise the url. Without a url, the wifi address is returned,
    // which may be empty. Example: url and wifi both set with wifi off gives the url.
    const Json& entry = fnd::json::member(general_fun::return_info_with_send_id(sendId_), userId);
    const std::string url = fnd::json::text(entry, "url");
    const std::string wifi = fnd::json::text(entry, "wifi_url");
    auto network = NetworkUnit::sharedInstance();
    if (!url.empty()) return network && network->isWifiEnable() && !wifi.empty() ? wifi : url;
    return wifi;
}

void message_view_controller::select_header_with_mine() {
    const std::string address = userAddress(sendId_);
    // An empty address opens nothing.
    if (address.empty()) return;
    fnd::withDelegate(delegate_, [&](nav_request_delegate& d) { d.open_web_with_url(address); });
}

void message_view_controller::select_header_with_else() {
    const std::string address = userAddress(recId_);
    // As above, but for the partner.
    if (address.empty()) return;
    fnd::withDelegate(delegate_, [&](nav_request_delegate& d) { d.open_web_with_url(address); });
}

}  // namespace zorvan
