#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/notification_names.h"
#include "kit/GRTableControlBase.h"
#include "kit/GRTableViewHandler.h"
#include "kit/ModelCardData.h"
#include "kit/StylePriceCellDelegate.h"
#include "kit/nav_request_delegate.h"
#include "kit/web_obj_temp_delegate.h"
#include "sections/card/DateFriendsListView.h"
#include "sections/card/PicturesShowView.h"
#include "sections/card/UserInfoView.h"
#include "service/GRModelCardRequestObject.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class web_get_share_model_ctl;

// One user's public card: a single table row holding the blocks of the card's kind (tags 100 to
// 107), the top bar with the name and the share or edit button, and the bottom bar with the
// booking and chat buttons. The signed-in user's own card offers the editor instead of sharing
// and hides the bottom bar.
//
// Card and follow requests run on a global queue; every answer is taken over on the main queue.
// A later card request (a pull, a refresh notice) supersedes the ones still running, whose
// answers are dropped. A failed request keeps the card shown and empties the title. Main thread
// only.
class ModelCardController : public GRTableControlBase,
                            public ShowBigPictureDelegate,
                            public GRTableViewHandlerDelegate,
                            public UserInfoViewDelegate,
                            public StylePriceCellDelegate,
                            public DateFriendsListDelegate,
                            public web_obj_temp_delegate {
  public:
    static constexpr const char* kRefreshNotification =
        notification_names::kNotificationRefreshModelCard;
    static constexpr const char* kModelPid = "1220025";
    static constexpr const char* kPhotographerPid = "1220026";
    static constexpr const char* kShareWord = "drosk_share_model";
    static constexpr const char* kCellIdentifier = "cellIdentify";
    static constexpr int kFirstBlockTag = 100;
    static constexpr int kComplainKind = 4;

    ~ModelCardController() override;
    void initWithData(std::shared_ptr<ModelCardData> data);
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Asks for the card again; any request still running is superseded.
    void requestData();
    // Takes an answer over as the reply of a new request, superseding those still running.
    void showCardAnswer(std::shared_ptr<GRModelCardRequestObject> answer);
    void scrollToPageUp() override;
    void refreshUINotify();
    // Queues the picture when its file is missing.
    void downloadImageWithUrl(const std::string& url);
    void close_view() override;

    void clickShare();
    void tapToKitrel();
    void tapToChat();
    void tapToEvaluate();

    // The plain user id of an id text: the part after its last ":".
    static std::string plainUserId(const std::string& idText);
    // Whether a card is the signed-in user's own: its plain id equals the signed-in id; a card
    // without an id only when it was asked for the signed-in user (or for no one). Never while
    // signed out.
    static bool isOwnCard(const std::optional<std::string>& cardUserId,
                          const std::optional<std::string>& signedInId,
                          const std::string& askedFor);
    // "NO FOLLOW" 0, "FOLLOW" 1, "MUTUAL FOLLOW" 2, anything else (no answer too) -1.
    static int followTypeWithSetFollowResponse(const std::optional<std::string>& response);

    // Blocks and actions.
    void showBigPictureWithTapImgUrl_allImageUrlArr(const std::string& tapped,
                                                    const std::vector<std::string>& all) override;
    void imagePreviewStop(GRTableViewHandler& browser) override;
    void setFollowWithUserInfoView_userId(UserInfoView& header, const std::string& userId) override;
    void tapBottomIconLeftWithView_userId(UserInfoView&, const std::string&) override;
    void tapBottomIconCenterWithView_userId(UserInfoView&, const std::string&) override;
    void tapBottomIconRightWithView_userId(UserInfoView&, const std::string&) override;
    void openMoreStylePriceWithCell_url(ui::View& cell, const std::string& url) override;
    void tapDateFriendsIcon_withUserId(DateFriendsListView&, const std::string& userId) override;
    void switch_to_view_ctl_with_info(int kind, const nlohmann::json& info) override;

    // The seven delegates the router sets.
    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref value) { chet_delegate_ = std::move(value); }
    const nav_request_ref& model_card_delegate() const { return model_card_delegate_; }
    void setModel_card_delegate(nav_request_ref value) { model_card_delegate_ = std::move(value); }
    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const nav_request_ref& model_trans_delegate() const { return model_trans_delegate_; }
    void setModel_trans_delegate(nav_request_ref value) {
        model_trans_delegate_ = std::move(value);
    }
    const nav_request_ref& editor_delegate() const { return editor_delegate_; }
    void setEditor_delegate(nav_request_ref value) { editor_delegate_ = std::move(value); }
    const nav_request_ref& login_delegate() const { return login_delegate_; }
    void setLogin_delegate(nav_request_ref value) { login_delegate_ = std::move(value); }
    const std::shared_ptr<ModelCardData>& data() const { return data_; }
    void setData(std::shared_ptr<ModelCardData> value) { data_ = std::move(value); }

    // State, for the owner and tests.
    const std::shared_ptr<GRModelCardRequestObject>& modelCardReqObj() const {
        return modelCardReqObj_;
    }
    bool isShowProgress() const { return isShowProgress_; }
    bool isSelfPreview() const { return isSelfPreview_; }
    const std::vector<std::string>& downloadImgUrlArr() const { return downloadImgUrlArr_; }
    int requestsInFlight() const { return requestsInFlight_; }
    const std::vector<std::shared_ptr<ui::View>>& lineArr() const { return lineArr_; }
    const std::vector<std::shared_ptr<web_get_share_model_ctl>>& obj_array() const {
        return obj_array_;
    }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    const std::shared_ptr<ui::ImageView>& bottomBarView() const { return bottomBarView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Button>& shareOrEditBtn() const { return shareOrEditBtn_; }
    const std::shared_ptr<ui::Button>& kitrelBtn() const { return kitrelBtn_; }
    const std::shared_ptr<ui::Button>& chatBtn() const { return chatBtn_; }
    const std::shared_ptr<ui::Button>& tipsBtn() const { return tipsBtn_; }
    const std::shared_ptr<GRTableViewHandler>& browser() const { return browser_; }
    // The card's one cell once the table asked for it.
    const std::shared_ptr<ui::TableViewCell>& cardCell() const { return cell_; }
    // A block of the cell by tag (100 to 107), or nullptr before the cell exists.
    std::shared_ptr<ui::View> block(int tag) const;

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;

  private:
    void initTopBar(float statusBar);
    void initBottomBar();
    void resetStateTopBottom();
    void resetTableView();
    void applyAnswer(std::uint64_t generation, std::shared_ptr<GRModelCardRequestObject> answer);
    void applyFollow(std::weak_ptr<UserInfoView> header, int followType);
    void rememberPicture(const std::optional<std::string>& url);
    void buildCell();
    void fillCell();
    void fillHeader(UserInfoView& header);
    void placeBars(const std::vector<float>& tops, float closingTop, float closingHeight);
    void deleteAllLine();
    void openLink(const std::optional<std::string>& url);
    bool signedIn() const;
    std::string cardUserIdText() const;

    std::shared_ptr<ModelCardData> data_;
    std::shared_ptr<GRModelCardRequestObject> modelCardReqObj_;
    bool isShowProgress_ = true;
    bool isSelfPreview_ = false;
    std::vector<std::string> downloadImgUrlArr_;
    std::uint64_t generation_ = 0;
    int requestsInFlight_ = 0;
    std::vector<std::shared_ptr<ui::View>> lineArr_;
    std::vector<std::shared_ptr<web_get_share_model_ctl>> obj_array_;
    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::ImageView> bottomBarView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Button> shareOrEditBtn_;
    std::shared_ptr<ui::Button> kitrelBtn_;
    std::shared_ptr<ui::Button> chatBtn_;
    std::shared_ptr<ui::Button> tipsBtn_;
    std::shared_ptr<GRTableViewHandler> browser_;
    std::shared_ptr<ui::TableViewCell> cell_;
    nav_request_ref nav_delegate_;
    nav_request_ref chet_delegate_;
    nav_request_ref model_card_delegate_;
    nav_request_ref web_delegate_;
    nav_request_ref model_trans_delegate_;
    nav_request_ref editor_delegate_;
    nav_request_ref login_delegate_;
};

}  // namespace zorvan
