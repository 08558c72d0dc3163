#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/share/ShareClassBase.h"
#include "kit/share/ShareQRCodeData.h"
#include "kit/share/share_view_delegate.h"
#include "ui/table_view.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

class ShareIcon;

// The share-my-card page: the signed-in user's head picture, name and id over the QR code of
// the card's link, and below it a share bar with the five share channels, a tile that saves the
// QR area to the photo album and one that copies the link. Both areas scroll inside a one-row
// table. Laid over a screen with showInView, the page keeps itself alive until its back button
// closes it or the screen goes away; the owner hears each share's outcome. Main thread only.
class ShareQRCodeController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ShareClassDelegate {
  public:
    static constexpr const char* kTitle = "分享我的模特卡";
    static constexpr const char* kCellIdentifier = "shareIdentify";
    static constexpr float kRowUnits = 1180;
    static constexpr int kFirstShareTag = 100;
    static constexpr int kSaveTag = 105;
    static constexpr int kCopyLinkTag = 106;
    static constexpr const char* kSavedMessage = "图片已保存到手机相册！";
    static constexpr const char* kSaveFailedMessage = "图片保存失败，请重新保存！";

    // The page, built completely at once; the data may be none.
    static std::shared_ptr<ShareQRCodeController> create(
        std::shared_ptr<ShareQRCodeData> data, std::weak_ptr<share_view_delegate> owner = {});
    // Adds the page's view over the whole view (on top of its subviews).
    void showInView(const std::shared_ptr<ui::View>& view);

    const std::weak_ptr<share_view_delegate>& share_delegate() const { return owner_; }
    void setShare_delegate(std::weak_ptr<share_view_delegate> owner) { owner_ = std::move(owner); }
    const std::shared_ptr<ShareQRCodeData>& data() const { return data_; }

    // The view covers the screen.
    void loadView() override;
    void viewDidLoad() override;

    void tapShareIcon(ui::TapGestureRecognizer& tap);
    // Removes the view and lets the page go; the table forgets the page.
    void clickBack();
    // Puts a user-info row with placeholder texts in place of the head-picture and name area.
    // No screen calls it.
    void initInfoBar();

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath&) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;

    void shareClass_isInstallClient(ShareClassBase& channel, bool installed) override;
    void shareLoginSucceed(ShareClassBase& channel) override;
    void shareLoginFail(ShareClassBase& channel) override;
    void shareSendSuccess(ShareClassBase& channel) override;
    void shareSendFail(ShareClassBase& channel) override;

    const std::shared_ptr<ShareClassBase>& currentChannel() const { return base_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::View>& topBarView() const { return topBarView_; }
    const std::shared_ptr<ui::View>& infoBarView() const { return infoBarView_; }
    const std::shared_ptr<ui::View>& qrBarView() const { return qrBarView_; }
    const std::shared_ptr<ui::View>& shareBarView() const { return shareBarView_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& idLabel() const { return idLabel_; }
    const std::shared_ptr<ui::ImageView>& qrImageView() const { return qrImageView_; }
    std::shared_ptr<ShareIcon> tileWithTag(int tag) const;
    // The tiles' picture names: the normal ones they show and the pressed ones beside them.
    const std::vector<std::string>& shareImageNormalArr() const { return shareImageNormalArr_; }
    const std::vector<std::string>& shareImageHoverArr() const { return shareImageHoverArr_; }

  private:
    void initData();
    void initTableView();
    void initTopBar();
    void initQrcodeBar();
    void initShareBar();
    void saveQRArea();
    void copyLink();

    std::weak_ptr<share_view_delegate> owner_;
    std::shared_ptr<ShareQRCodeData> data_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> topBarView_;
    std::shared_ptr<ui::View> infoBarView_;
    std::shared_ptr<ui::View> qrBarView_;
    std::shared_ptr<ui::View> shareBarView_;
    std::vector<std::string> shareTitleArr_;
    std::vector<std::string> shareImageNormalArr_;
    std::vector<std::string> shareImageHoverArr_;
    std::shared_ptr<ShareClassBase> base_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> idLabel_;
    std::shared_ptr<ui::ImageView> qrImageView_;
};

}  // namespace zorvan
