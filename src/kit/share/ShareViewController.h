#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/notification_names.h"
#include "kit/QVStatisticsViewControllerBase.h"
#include "kit/share/SendMessageObjectBase.h"
#include "kit/share/ShareClassBase.h"
#include "kit/share/share_view_delegate.h"

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

class ShareIcon;

// The share panel: laid over a screen, it dims it and shows at the bottom a white card with the
// five share channels, the QR code, copy-link and report tiles, and a cancel bar. Each share tap
// creates a channel (the panel is its delegate) and sends or signs in; the owner hears each
// outcome and the report tap. The panel keeps itself alive from showInView until it closes
// (cancel bar, or a touch on the dimmed area above the card; closing posts "back to webView")
// or the view it lies over goes away.
// Main thread only.
class ShareViewController : public QVStatisticsViewControllerBase, public ShareClassDelegate {
  public:
    static constexpr const char* kBackToWebViewNotification = notification_names::kBackToWebView;
    static constexpr float kCardHeight = 660;  // design units
    static constexpr int kFirstShareTag = 100;
    static constexpr int kFirstOtherTag = 200;
    static constexpr int kQRCodeTag = 200;
    static constexpr int kCopyLinkTag = 201;
    static constexpr int kReportTag = 202;

    // The panel as the share commands make it; the payload may be none.
    static std::shared_ptr<ShareViewController> create(
        std::shared_ptr<SendMessageObjectBase> message, std::weak_ptr<share_view_delegate> owner);
    // Adds the panel's view over the whole view (on top of its subviews).
    void showInView(const std::shared_ptr<ui::View>& view);

    const std::shared_ptr<SendMessageObjectBase>& sendMessageObject() const { return message_; }
    void setSendMessageObject(std::shared_ptr<SendMessageObjectBase> message) {
        message_ = std::move(message);
    }
    const std::weak_ptr<share_view_delegate>& share_delegate() const { return owner_; }
    void setShare_delegate(std::weak_ptr<share_view_delegate> owner) { owner_ = std::move(owner); }

    // The view covers the view it is shown in (the whole screen until then).
    void loadView() override;
    void viewDidLoad() override;
    void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;

    void tapShareIcon(ui::TapGestureRecognizer& tap);
    void tapOtherIcon(ui::TapGestureRecognizer& tap);
    // Removes the view, lets the panel go and posts "back to webView".
    void close();
    // Sends the fixed test text and picture to QQ space through the channel; nothing for a
    // channel that is not QQ space's. No screen calls it.
    void sendMsgToQQSpaceWithShareClass(ShareClassBase& channel);

    void shareClass_isInstallClient(ShareClassBase& channel, bool installed) override;
    void shareLoginSucceed(ShareClassBase& channel) override;
    void shareLoginFail(ShareClassBase& channel) override;
    void shareSendSuccess(ShareClassBase& channel) override;
    void shareSendFail(ShareClassBase& channel) override;

    const std::shared_ptr<ShareClassBase>& currentChannel() const { return base_; }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::ScrollView>& shareStrip() const { return shareStrip_; }
    const std::shared_ptr<ui::ScrollView>& otherStrip() const { return otherStrip_; }
    const std::shared_ptr<ui::Label>& cancelLabel() const { return cancelLabel_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    std::shared_ptr<ShareIcon> tileWithTag(int tag) const;
    // The tiles' titles and picture names, row one then row two; the tiles show the normal
    // pictures, the pressed ones are named beside them. shareMapDic maps each channel's title
    // to "" (kept for the channels' names; nothing reads it).
    const std::vector<std::string>& shareTitleArr() const { return shareTitleArr_; }
    const std::vector<std::string>& shareImageNormalArr() const { return shareImageNormalArr_; }
    const std::vector<std::string>& shareImageHoverArr() const { return shareImageHoverArr_; }
    const std::vector<std::string>& otherTitleArr() const { return otherTitleArr_; }
    const std::vector<std::string>& otherImageNormalArr() const { return otherImageNormalArr_; }
    const std::vector<std::string>& otherImageHoverArr() const { return otherImageHoverArr_; }
    const std::map<std::string, std::string>& shareMapDic() const { return shareMapDic_; }

  private:
    void initData();
    void initContentView();
    void initShareBar();
    void initOtherBar();
    void initBottomBar();
    // The 取消 label's shade while its button is pressed.
    void shadeCancel(bool pressed);
    void cancelTapped();
    std::shared_ptr<ui::ScrollView> tileStrip(const std::shared_ptr<ui::View>& bar,
                                              const gfx::Rect& designFrame,
                                              const std::vector<std::string>& titles,
                                              const std::vector<std::string>& pictures,
                                              int firstTag, bool other);

    std::shared_ptr<SendMessageObjectBase> message_;
    std::weak_ptr<share_view_delegate> owner_;
    std::shared_ptr<ui::ImageView> shareBarView_;
    std::shared_ptr<ui::ImageView> otherBarView_;
    std::shared_ptr<ui::ImageView> bottomBarView_;
    std::vector<std::string> shareTitleArr_;
    std::vector<std::string> shareImageNormalArr_;
    std::vector<std::string> shareImageHoverArr_;
    std::vector<std::string> otherTitleArr_;
    std::vector<std::string> otherImageNormalArr_;
    std::vector<std::string> otherImageHoverArr_;
    std::map<std::string, std::string> shareMapDic_;
    std::shared_ptr<ShareClassBase> base_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ScrollView> shareStrip_;
    std::shared_ptr<ui::ScrollView> otherStrip_;
    std::shared_ptr<ui::Label> cancelLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    gfx::Rect coveredBounds_;
};

}  // namespace zorvan
