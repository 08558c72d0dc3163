#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/notification_names.h"
#include "kit/base_nav_swipe_view_controller.h"
#include "kit/nav_request_delegate.h"
#include "kit/pictures/image_camera_picker_ctl.h"
#include "kit/pictures/multiple_pick_img_ctl.h"
#include "sections/chat/bubble_table_protocols.h"
#include "sections/chat/chat_picture_browser.h"
#include "sections/chat/chat_screen_notices.h"
#include "sections/chat/message_confirm_view.h"
#include "sections/chat/message_header_bar.h"
#include "sections/chat/message_input_tool_view.h"
#include "sections/chat/message_model.h"
#include "service/voice/AudioRecordAndUploadServiceOgg.h"

namespace fnd {
struct Notification;
}
namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace zorvan {

class Quillan;
class GRMsgConfirmView;

// The chat screen of one conversation: the bubble table fed by the conversation's model, the
// header, the banner of messages awaiting confirmation and the input bar. It sends text,
// pictures and voice, follows send results and block-list changes, and hands links and taps to
// its navigation delegate unchanged. Notices posted on other threads hop to the main thread
// before any view or the model changes.
class message_view_ctl_new : public base_nav_swipe_view_controller,
                             public message_input_tool_delegate,
                             public message_header_bar_delegate,
                             public message_confirm_delegate,
                             public message_model_data_change_delegate,
                             public image_camera_cap_pic_delegate,
                             public multiple_pick_img_delegate,
                             public QuillanDataSource,
                             public bubble_table_view_delegate,
                             public AudioRecordAndUploadServiceDelegate,
                             public RecordPermissionCaller,
                             public GRTableViewHandlerDelegate,
                             public chat_screen_notices<message_view_ctl_new> {
  public:
    static constexpr float kMinVoiceSeconds = 1.7f;
    static constexpr double kVoiceResultDelay = 0.5;
    static constexpr int kMaxPictures = 9;
    static constexpr const char* kResendNotification =
        notification_names::kKitrelResendImageWithUrlNotify;
    static constexpr const char* kTooShortNotice = "录音时间太短!";
    static constexpr const char* kNoMicrophoneNotice = "请打开录音!";

    ~message_view_ctl_new() override;

    void init_with_rec_id_with_send_id_with_name(const std::string& recId,
                                                 const std::string& sendId,
                                                 const std::string& name);

    const nav_request_ref& delegate() const { return delegate_; }
    void setDelegate(nav_request_ref value) { delegate_ = std::move(value); }
    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const std::string& recId() const { return recId_; }
    void setRecId(std::string value) { recId_ = std::move(value); }
    const std::string& sendId() const { return sendId_; }
    void setSendId(std::string value) { sendId_ = std::move(value); }
    const std::string& peerName() const { return peerName_; }
    void setPeerName(std::string value) { peerName_ = std::move(value); }

    // The parts, for the tests and the bench.
    const std::shared_ptr<message_model>& model() const { return model_; }
    const std::shared_ptr<Quillan>& bubbleTable() const { return table_; }
    const std::shared_ptr<message_header_bar>& header() const { return header_; }
    const std::shared_ptr<message_confirm_view>& confirmBanner() const { return confirm_; }
    const std::shared_ptr<message_input_tool_view>& inputTool() const { return input_; }
    const std::shared_ptr<ui::Button>& dropDownButton() const { return dropDown_; }
    const std::shared_ptr<ui::ImageView>& voiceTooltip() const { return voiceTooltip_; }
    const std::shared_ptr<AudioRecordAndUploadServiceOgg>& recording() const { return recorder_; }
    const std::optional<std::string>& playingPath() const { return prePlay_; }
    float tableSourceHeight() const { return srcTableHeight_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Leaving the screen while recording cancels the recording and its upload.
    void viewDidDisappear(bool animated) override;
    void close_view() override;
    void drop_down_tool();

    // Sending.
    void send_text(const std::string& text);
    void send_img(const gfx::ImagePtr& picture);
    void send_audio_with_key(const std::string& name, const std::string& key);
    // 1 (failed) without a network, 2 (sending) otherwise.
    static int get_send_init_type();
    // Folder of own pictures and voices.
    static std::string mediaFolder();

    // message_input_tool_delegate
    void tool_send_text(const std::string& text) override;
    void tool_pick_img() override;
    void tool_pick_cam() override;
    void tool_record_start() override;
    void tool_record_over() override;
    void tool_record_cancel() override;
    void trans_height_show_with_height(float height) override;
    void tool_frame_size_change(float delta) override;
    void tool_click_unable() override;

    // message_header_bar_delegate
    void message_top_bar_select_back() override;
    void message_top_bar_select_right() override;
    // message_confirm_delegate
    void message_confirm() override;
    // message_model_data_change_delegate
    void message_model_new_message_msg_count(int kind, int count) override;
    void message_new_count(int count) override;
    void message_new_pj(const nlohmann::json& orders) override;
    // Pictures
    void cap_img_delegate_by_img(gfx::ImagePtr image) override;
    void multiple_pick_send_img(gfx::ImagePtr image) override;
    void imagePreviewStop(GRTableViewHandler& handler) override;
    // QuillanDataSource
    int rowsForBubbleTable(Quillan& table) override;
    std::shared_ptr<NSBubbleData> bubbleTableView_dataForRow(Quillan& table, int row) override;
    // bubble_table_view_delegate
    void play_mp3_with_path_withAnimation_with_key(const std::string& path,
                                                   const std::shared_ptr<ui::ImageView>& animation,
                                                   const std::string& key) override;
    void show_img_with_path(const std::string& bigPicture) override;
    void select_web_with_url(const std::string& url) override;
    void show_more_info() override;
    void select_header_with_mine() override;
    void select_header_with_else() override;
    // Voice
    void record_allow_start() override;
    void record_refush() override;
    void audioRecordAndUploadServiceChangePeakPower(float power) override;

    // Notice handlers (main thread).
    void reload_data();
    void reload_fun_message(const nlohmann::json& result);
    void resend_fun_message(const std::string& key);
    void reload_detail_info();
    void unable_action_notify(const nlohmann::json& blockList);
    void voice_upload_result(const std::string& key, bool sent);

    static std::string userLink(const std::string& userId);

  private:
    friend class chat_screen_notices<message_view_ctl_new>;
    void registerObservers();
    void init_view();
    void fitTableHeight();
    void fitTableUnderBanner();
    void scrollToEnd();
    // After the pause of a voice upload's end: only an upload of this conversation is its
    // bubble's.
    void voiceUploadArrived(const std::shared_ptr<AudioUploadInfo>& info, bool sent);
    std::shared_ptr<nav_request_delegate> requests() const { return delegate_.lock(); }

    nav_request_ref delegate_;
    nav_request_ref nav_delegate_;
    std::string recId_;
    std::string sendId_;
    std::string peerName_;

    std::shared_ptr<message_model> model_;
    std::shared_ptr<Quillan> table_;
    std::shared_ptr<message_header_bar> header_;
    std::shared_ptr<message_confirm_view> confirm_;
    std::shared_ptr<message_input_tool_view> input_;
    std::shared_ptr<ui::Button> dropDown_;
    std::shared_ptr<ui::ImageView> voiceTooltip_;
    std::vector<gfx::ImagePtr> soundLevels_;
    std::shared_ptr<AudioRecordAndUploadServiceOgg> recorder_;
    // The awaiting-confirmation overlay holds itself while open; it closes with this screen.
    std::weak_ptr<GRMsgConfirmView> confirmOverlay_;
    std::optional<std::string> prePlay_;
    std::shared_ptr<ui::ImageView> animateView_;
    chat_picture_browser browser_;
    float srcTableHeight_ = 0;
    float bannerBand_ = 0;  // points the table gives up at its top to the awaiting tag
    // The strip the tag sits on while it shows: the bar's colour with an edge, so a message
    // scrolled up under it is cut by a bar, not by the tag.
    std::shared_ptr<ui::View> bannerStrip_;
    std::shared_ptr<ui::View> bannerStripEdge_;
    float preHeight_ = 0;
    float fitHeightChange_ = 0;
    bool isLoading_ = false;
    // The voice button is held: a permission answer that comes later starts nothing.
    bool voiceHeld_ = false;
};

}  // namespace zorvan
