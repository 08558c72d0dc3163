// What the card's buttons and blocks do: book, chat, share or edit, follow, evaluations, the
// picture browser and the links.
#include <algorithm>

#include "fnd/dispatch.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "kit/share/web_get_share_model_ctl.h"
#include "sections/card/ModelCardController.h"
#include "service/GRRequestUtility.h"
#include "service/net_work_fun.h"

namespace zorvan {

namespace {

std::string textOf(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    return "";
}

}  // namespace

// Does nothing when the url is missing or empty. Every link action in this file goes through here,
// so an absent or blank link from the answer is dropped without opening a page.
void ModelCardController::openLink(const std::optional<std::string>& url) {
    if (!url || url->empty()) return;
    fnd::withDelegate(web_delegate_, [&url](auto& d) { d.open_web_from_set_with_url(*url); });
}

// Needs a card answer. On the user's own card this button edits instead of sharing, and the card
// kind picks the editor route: model cards get one route, photographer cards the other.
void ModelCardController::clickShare() {
    if (!modelCardReqObj_) return;
    if (isSelfPreview_) {
        const bool model = modelCardReqObj_->isModelCard();
        fnd::withDelegate(editor_delegate_, [model](auto& d) {
            if (model)
                d.model_card_trans_model();
            else
                d.model_card_trans_photographer();
        });
        return;
    }
    const auto& share = modelCardReqObj_->shareInfoObj();
    // Reads one share field through a pointer to its getter. A missing share object and a missing
    // field both yield "", so every key below is always present in the info.
    auto text = [&share](const std::optional<std::string>& (ShareInfoObject::*field)() const) {
        return share ? ((*share).*field)().value_or("") : std::string();
    };
    nlohmann::json info = {
        {"content", text(&ShareInfoObject::content)},
        {"title", text(&ShareInfoObject::title)},
        {"url", text(&ShareInfoObject::tapUrl)},
        {"pic", text(&ShareInfoObject::imageUrl)},
        {"qrcodeurl", text(&ShareInfoObject::qrcodeUrl)},
        {"sinacontent", text(&ShareInfoObject::sinaContent)},
        {"userid", cardUserIdText()},
    };
    auto command = fnd::make<web_get_share_model_ctl>();
    command->init_with_info_with_msg_with_root_view(std::move(info), kShareWord,
                                                    self<ModelCardController>());
    command->setWeb_temp_delegate(self<ModelCardController>());
    // obj_array_ holds a shared reference to each share command, so the command stays owned by the
    // controller after this method returns.
    obj_array_.push_back(command);
    command->execute();
}

// The checks run in order: card loaded, then signed in, then booking permission. Without
// permission the answer's tip is shown, or an empty title when it has none.
void ModelCardController::tapToKitrel() {
    if (!modelCardReqObj_) return;
    if (!signedIn()) {
        fnd::withDelegate(login_delegate_, [](auto& d) { d.login_view(); });
        return;
    }
    if (!modelCardReqObj_->isPermisKitrel()) {
        create_active_factory::showAlterWithTitle(modelCardReqObj_->permisKitrelTip().value_or(""));
        return;
    }
    // The url is picked from the plain and wifi urls by network state. An empty pick is dropped by
    // openLink.
    openLink(general_fun::filter_network_state_url_with_wifi_url(
        modelCardReqObj_->kitrelTapUrl(), modelCardReqObj_->kitrelTapWifiUrl()));
}

void ModelCardController::tapToChat() {
    if (!modelCardReqObj_) return;
    // The sign-in test reads the client id directly: a missing or empty id sends the user to
    // login.
    const auto own = net_work_fun::net_fun_instance()->_send_client_id();
    if (!own || own->empty()) {
        fnd::withDelegate(login_delegate_, [](auto& d) { d.login_view(); });
        return;
    }
    // Without chat permission, the answer's chat authorisation link opens instead of the chat.
    if (!modelCardReqObj_->isPermisChat()) {
        openLink(modelCardReqObj_->chatAuthUrl());
        return;
    }
    const std::string idText = cardUserIdText();
    if (idText.empty()) return;
    // The partner is the plain id, for example "x:42" gives "42", and it is also the key into the
    // peer list.
    const std::string partner = plainUserId(idText);
    const nlohmann::json peers = general_fun::return_info_with_send_id(*own);
    std::string name;
    // The name stays empty when the peer list is not an object, has no entry for the partner, or
    // the entry has no usable "receivername".
    if (peers.is_object() && peers.contains(partner) && peers[partner].is_object())
        name = textOf(peers[partner].value("receivername", nlohmann::json()));
    fnd::withDelegate(chet_delegate_, [&](auto& d) {
        d.chet_list_with_send_id_with_rec_id_with_name(*own, partner, name);
    });
}

// Unlike the other actions, this one needs no loaded answer, only a non-empty card user id.
void ModelCardController::tapToEvaluate() {
    const std::string idText = cardUserIdText();
    if (idText.empty()) return;
    const std::string userId = plainUserId(idText);
    fnd::withDelegate(model_card_delegate_, [&userId](auto& d) { d.model_card_trans_pj(userId); });
}

void ModelCardController::setFollowWithUserInfoView_userId(UserInfoView& header,
                                                           const std::string& userId) {
    const auto own = net_work_fun::net_fun_instance()->_send_client_id();
    if (!own || own->empty()) {
        fnd::withDelegate(login_delegate_, [](auto& d) { d.login_view(); });
        return;
    }
    // The tapped id is compared with the signed-in id exactly as given, with no plain-id
    // conversion.
    if (userId.empty()) return;
    if (userId == *own) {
        create_active_factory::showAlterWithTitle("自己不能关注自己");
        return;
    }
    general_fun::showProgressView_in_view(tableView());
    // The counter goes back down in applyFollow. The background task holds only weak references to
    // the controller and the header.
    ++requestsInFlight_;
    std::weak_ptr<UserInfoView> target =
        std::static_pointer_cast<UserInfoView>(header.shared_from_this());
    std::weak_ptr<ModelCardController> weak = self<ModelCardController>();
    fnd::dispatch::async_global([weak, target, userId] {
        auto answer = GRRequestUtility::requestSetFollowWithUserId(userId);
        // A missing answer or an unknown response string becomes -1, which applyFollow treats as
        // failure.
        const int type =
            followTypeWithSetFollowResponse(answer ? answer->responseSetFollowStr() : std::nullopt);
        fnd::dispatch::async_main(
            fnd::bindWeak(weak, &ModelCardController::applyFollow, target, type));
    });
}

// Runs on the main queue and balances the increment made when the follow was asked. On failure
// neither the header nor the stored user info changes.
void ModelCardController::applyFollow(std::weak_ptr<UserInfoView> header, int followType) {
    --requestsInFlight_;
    general_fun::dismissProgressionAlter();
    if (followType < 0) {
        create_active_factory::showAlterWithTitle("关注失败");
        return;
    }
    // The header may be gone by now; the stored user info is still updated.
    if (auto view = header.lock()) view->setFollowType(followType);
    // A later redraw of the header shows the new state as well.
    if (modelCardReqObj_ && modelCardReqObj_->userInfoObj())
        modelCardReqObj_->userInfoObj()->setFollowType(followType);
}

void ModelCardController::tapBottomIconLeftWithView_userId(UserInfoView& header,
                                                           const std::string&) {
    // Left, center and right read header columns 0, 1 and 2, whose links fillHeader copied from
    // tapUrl1 to tapUrl3.
    openLink(header.tapUrl(0));
}

void ModelCardController::tapBottomIconCenterWithView_userId(UserInfoView& header,
                                                             const std::string&) {
    openLink(header.tapUrl(1));
}

void ModelCardController::tapBottomIconRightWithView_userId(UserInfoView& header,
                                                            const std::string&) {
    openLink(header.tapUrl(2));
}

void ModelCardController::openMoreStylePriceWithCell_url(ui::View&, const std::string& url) {
    openLink(url);
}

void ModelCardController::tapDateFriendsIcon_withUserId(DateFriendsListView&,
                                                        const std::string& userId) {
    // Builds fresh card data for the tapped user, so another card is opened for them through the
    // transfer delegate.
    auto data = fnd::make<ModelCardData>();
    data->setToUserId(userId);
    fnd::withDelegate(model_trans_delegate_,
                      [&data](auto& d) { d.model_card_trans_model_card(data); });
}

void ModelCardController::switch_to_view_ctl_with_info(int kind, const nlohmann::json& info) {
    // Only the complain kind (4) with an object of info is handled. "send" and "rec" may be
    // strings or integers; anything else becomes "".
    if (kind != kComplainKind || !info.is_object()) return;
    const std::string send = textOf(info.value("send", nlohmann::json()));
    const std::string rec = textOf(info.value("rec", nlohmann::json()));
    fnd::withDelegate(chet_delegate_, [&](auto& d) { d.complain_with_send_rec(send, rec); });
}

void ModelCardController::showBigPictureWithTapImgUrl_allImageUrlArr(
    const std::string& tapped, const std::vector<std::string>& all) {
    if (tapped.empty()) return;
    const auto found = std::find(all.begin(), all.end(), tapped);
    if (found == all.end()) return;
    // Any earlier browser is removed first, so only one covers the view.
    if (browser_) browser_->removeFromSuperview();
    auto settings = fnd::make<GRTableViewHandlerModel>();
    // The first row shown is the tapped picture's index, for example the third of five urls gives
    // row 2. The picture must be in the list, otherwise nothing opens.
    settings->setTableViewFirstShowRow(static_cast<int>(found - all.begin()));
    settings->setPageControlType(0);
    settings->setImageCachePathType(0);
    browser_ = GRTableViewHandler::create(view()->bounds(), self<ModelCardController>(), settings);
    browser_->setImageArr(all);
    view()->addSubview(browser_);
}

void ModelCardController::imagePreviewStop(GRTableViewHandler& browser) {
    browser.removeFromSuperview();
    // browser_ is cleared only when the stopped browser is the current one, so a stop from an
    // older browser keeps the current one.
    if (browser_.get() == &browser) browser_.reset();
}

}  // namespace zorvan
