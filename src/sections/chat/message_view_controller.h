#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/QVStatisticsViewControllerBase.h"
#include "kit/nav_request_delegate.h"
#include "kit/pictures/show_img_view.h"
#include "sections/chat/bubble_table_protocols.h"
#include "sections/chat/chat_picture_browser.h"
#include "sections/chat/chat_picture_picking.h"
#include "sections/chat/chat_screen_notices.h"
#include "sections/chat/emoji_view.h"
#include "service/voice/AudioRecordAndUploadServiceOgg.h"
#include "service/voice/PlayerManager.h"
#include "ui/text_view.h"

namespace fnd {
struct Notification;
}
namespace media {
class AudioFilePlayer;
}
namespace ui {
class Button;
class ImageView;
class Label;
class TextView;
}  // namespace ui

namespace zorvan {

class NSBubbleData;
class Quillan;
class face_emoji_view;
class input_text_info;

// An older one-class chat screen for the signed-in user (own id) and one partner: a header
// with a counter of the user's other unread messages, the pair's bubble table paged by 15,
// the banner of orders awaiting confirmation, and its own input area (text that grows, the
// emoji keyboard, a plus panel with the photo library and the camera, hold-to-talk voice, and a
// cover while the partner is blocked). It sends text and pictures through the send queue and
// streams voice while recording. Its delegate (the navigation) hears message_end,
// open_web_with_url and message_select_right_by_obj.
//
// Main thread only. Notices posted on other threads (incoming messages, send results, block
// lists, upload results) hop to the main thread before any bubble, counter or view changes.
class message_view_controller : public QVStatisticsViewControllerBase,
                                public QuillanDataSource,
                                public bubble_table_view_delegate,
                                public GRTableViewHandlerDelegate,
                                public ui::TextViewDelegate,
                                public face_emoji_delegate,
                                public AudioRecordAndUploadServiceDelegate,
                                public PlayingDelegate,
                                public chat_picture_picking,
                                public show_img_view_delegate,
                                public chat_screen_notices<message_view_controller> {
  public:
    static constexpr int kPageSize = 15;
    static constexpr float kMinRecordSeconds = 1.7f;
    static constexpr double kVoiceResultDelay = 0.5;
    static constexpr const char* kTooShortNotice = "录音时间太短";
    static constexpr const char* kNoMicrophoneNotice = "请打开录音";
    static constexpr const char* kBlockedNotice = "你已屏蔽了该用户!";
    static constexpr const char* kRecordTitle = "按住 說話";

    message_view_controller()
        : chat_picture_picking({.upright = true, .dressCamera = false, .keyTitles = true}) {}
    ~message_view_controller() override;
    void init_with_rec_id_with_send_id_with_name(const std::string& recId,
                                                 const std::string& sendId,
                                                 const std::string& name);

    const nav_request_ref& delegate() const { return delegate_; }
    void setDelegate(nav_request_ref d) { delegate_ = std::move(d); }

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // History, receiving and sending.
    void show_more_info() override;
    void rec_message(const nlohmann::json& message);
    void load_data_with_info(const nlohmann::json& message);
    void send_message();
    std::string get_now_date();
    void reload_data();
    void reload_fun_message(const nlohmann::json& result);
    void resend_fun_message(const std::string& key);
    void voice_upload_result(const std::string& key, bool sent);
    void delete_all_info_notify();
    void unable_action(const nlohmann::json& blockList);
    void show_unable();

    // Banner of orders awaiting confirmation.
    void getConfirmMsg();
    void initConfirmViewWithMessageArr(const nlohmann::json& list);
    void tapConfirmAction();

    // Header.
    void close_view();
    void complain();

    // Input area.
    void press_keyboard();
    void press_face();
    void press_plus();
    void pressedVoiceButton();
    void dropDownKeyBoard();
    void send_face_emoji_info() override;
    void pressedRecStop();
    void startRecord();
    void send_record();
    void rec_over();
    void change_btn_state_stop();

    // QuillanDataSource, bubble_table_view_delegate, GRTableViewHandlerDelegate
    int rowsForBubbleTable(Quillan& table) override;
    std::shared_ptr<NSBubbleData> bubbleTableView_dataForRow(Quillan& table, int row) override;
    void play_mp3_with_path_withAnimation_with_key(const std::string& path,
                                                   const std::shared_ptr<ui::ImageView>& animation,
                                                   const std::string& key) override;
    void show_img_with_path(const std::string& bigPicture) override;
    void select_web_with_url(const std::string& url) override;
    void select_header_with_mine() override;
    void select_header_with_else() override;
    void imagePreviewStop(GRTableViewHandler& handler) override;
    // Shrinks the single-picture viewer to nothing, then takes it away.
    void end_show_img_view(show_img_view& view) override;
    void playingStoped() override {}

    // Text view, emoji keyboard, recording and the picture's preview.
    void textViewDidChange(ui::TextView& view) override;
    std::optional<bool> textView_shouldChangeTextInRange_replacementText(
        ui::TextView& view, ui::TextRange range, const std::string& replacement) override;
    void select_face_emoji_with_key(const std::string& emoji) override;
    void delete_face_emoji(const std::vector<std::string>& faces) override;
    void audioRecordAndUploadServiceChangePeakPower(float power) override;
    void pick_image_view_send_with_img(gfx::ImagePtr image) override;
    void pick_image_view_did_cancel() override;

    const fnd::SelectorTable* selectors() const override;

    // The parts, for tests and the bench.
    const std::vector<std::shared_ptr<NSBubbleData>>& shownBubbles() const { return shown_; }
    const std::vector<std::shared_ptr<NSBubbleData>>& allBubbles() const { return all_; }
    std::shared_ptr<NSBubbleData> bubbleForKey(const std::string& key) const;
    const std::shared_ptr<Quillan>& chatTableView() const { return table_; }
    const std::shared_ptr<ui::Label>& msgCountLabel() const { return msgCount_; }
    const std::shared_ptr<ui::View>& confirmTipView() const { return confirmTip_; }
    bool confirmLoading() const { return inComfir_.load(); }
    const std::shared_ptr<ui::Button>& unableButton() const { return unable_; }
    const std::shared_ptr<ui::ImageView>& inputToolBar() const { return bar_; }
    const std::shared_ptr<ui::TextView>& inputTextView() const { return textView_; }
    const std::shared_ptr<ui::Button>& voiceButton() const { return voice_; }
    const std::shared_ptr<ui::Button>& recordButton() const { return record_; }
    const std::shared_ptr<ui::Button>& faceButton() const { return face_; }
    const std::shared_ptr<ui::Button>& keyboardButton() const { return keyboard_; }
    const std::shared_ptr<ui::Button>& plusButton() const { return plus_; }
    const std::shared_ptr<ui::Button>& sendButton() const { return send_; }
    const std::shared_ptr<ui::Button>& dropDownKBButton() const { return dropDown_; }
    const std::shared_ptr<ui::ImageView>& voiceTooltip() const { return tooltip_; }
    const std::shared_ptr<ui::ImageView>& plusPanel() const { return plusPanel_; }
    const std::shared_ptr<face_emoji_view>& emojiKeyboard() const { return emoji_; }
    const std::shared_ptr<AudioRecordAndUploadServiceOgg>& recording() const { return recorder_; }
    const std::shared_ptr<media::AudioFilePlayer>& mp3Player() const { return player_; }
    const std::optional<std::string>& playingPath() const { return prePath_; }
    bool permissionQuestionOpen() const { return canSendRecord_; }
    float keyboardHeight() const { return keyBoardHeight_; }
    void setPickedImage(gfx::ImagePtr image) { img_ = std::move(image); }

  protected:
    ui::ViewController& pickingScreen() override { return *this; }
    void pictureFitted(const gfx::ImagePtr& picture) override { img_ = picture; }

  private:
    friend class chat_screen_notices<message_view_controller>;
    static const char* incoming_notice();
    void observeKeyboard(bool on);
    void keyBoardWillShow(const fnd::Notification& notification);
    void keyBoardWillHiden();
    void setTextHidden(bool hidden);
    void registerObservers();
    void loadHistory();
    void init_view(const std::string& name);
    void init_description();
    // After the pause of a voice upload's end.
    void voiceUploadArrived(const std::shared_ptr<AudioUploadInfo>& info, bool sent);
    void scrollToEnd();
    void setCounterText();
    void layoutBar(const std::string& text);
    gfx::Rect tableFrame(float under);
    void fitTable(float under);
    void fitTableUnderBanner();
    void raiseOver(const std::shared_ptr<ui::View>& panel);
    // Animation steps: the bar on the panel risen, and the bar and panels lowered.
    void raiseBarOn(const std::shared_ptr<ui::View>& panel);
    void lowerBarAndPanels();
    void reloadTable();
    void confirmListLoaded(const nlohmann::json& list);
    void playerEnded(const media::AudioFilePlayer* player);
    void playerInterruptionEnded(const media::AudioFilePlayer* player, int options);
    void permissionAnswered(std::uint64_t press, bool granted);
    void dropRecording(bool cancel);
    void answerPermission(bool granted);
    void stopPlayer();
    std::string userAddress(const std::string& userId) const;

    nav_request_ref delegate_;
    std::string sendId_, recId_, userNickname_;
    std::vector<std::shared_ptr<NSBubbleData>> all_, shown_;
    std::map<std::string, std::shared_ptr<NSBubbleData>> queue_;
    int tblCount_ = 1;
    bool lock_ = false;
    std::optional<double> lastDate_;
    std::string lastRecId_;
    bool hasPostTongji_ = false;
    int unreadCount_ = 0;
    float statusHeightTop_ = 0;
    nlohmann::json confirmMsgArr_ = nlohmann::json::array();
    std::atomic<bool> inComfir_{false};
    std::shared_ptr<media::AudioFilePlayer> player_;
    std::optional<std::string> prePath_;
    std::shared_ptr<ui::ImageView> preAnimateView_;
    std::shared_ptr<AudioRecordAndUploadServiceOgg> recorder_;
    chat_picture_browser browser_;

    std::shared_ptr<ui::Label> msgCount_;
    std::shared_ptr<Quillan> table_;
    std::shared_ptr<ui::View> confirmTip_;
    float bannerBand_ = 0;  // points the table gives up at its top to the awaiting tag

    std::shared_ptr<ui::ImageView> bar_, textBg_, tooltip_, plusPanel_;
    std::shared_ptr<ui::Button> voice_, face_, keyboard_, plus_, send_, record_, unable_, dropDown_;
    std::shared_ptr<ui::TextView> textView_;
    std::vector<gfx::ImagePtr> soundLevels_;
    std::shared_ptr<face_emoji_view> emoji_;
    std::shared_ptr<input_text_info> input_;
    bool inEmoji_ = false;
    float keyBoardHeight_ = 0;
    bool canSendRecord_ = false;
    // The record button was released while the permission question was open.
    bool releasedWhileAsking_ = false;
    std::uint64_t pressGeneration_ = 0;
    gfx::ImagePtr img_;
};

}  // namespace zorvan
