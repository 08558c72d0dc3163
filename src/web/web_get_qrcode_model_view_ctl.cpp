/*
 * Is the share-my-card command. It stores the page's info, text and a weak root screen, then shows
 * the share page over the root with a payload taken from info. Only a share reported with code
 * "0000" is passed on to the service's share-success upload.
 */
#include "web/web_get_qrcode_model_view_ctl.h"

#include "fnd/json.h"
#include "general/GRStatisticsUtility.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "share/SendMessageObjectBase.h"
#include "share/ShareQRCodeController.h"
#include "share/ShareQRCodeData.h"
#include "ui/view_controller.h"

namespace zorvan {

void web_get_qrcode_model_view_ctl::init_with_info_with_msg_with_root_view(
    nlohmann::json info, std::string msg, std::weak_ptr<ui::ViewController> root) {
    // Info that is not a JSON object is replaced by an empty one, so the later field lookups
    // always run on an object.
    info_ = info.is_object() ? std::move(info) : nlohmann::json::object();
    msg_ = std::move(msg);
    root_ = std::move(root);
}

void web_get_qrcode_model_view_ctl::execute() {
    // The click is posted before the root is checked, so it is counted even when the root screen
    // is gone and nothing is shown.
    GRStatisticsUtility::postStatisticsWithClickEvent_withInfoDic(kShareCardClickEvent, nullptr);
    auto root = root_.lock();
    if (!root) return;
    auto payload = fnd::make<SendMessageObjectBase>();
    payload->content = fnd::json::text(info_, "content");
    payload->title = fnd::json::text(info_, "title");
    payload->tapUrl = fnd::json::text(info_, "url");
    payload->imagePathUrl = fnd::json::text(info_, "img");
    payload->qrUrl = fnd::json::text(info_, "qrcodeurl");
    auto data = fnd::make<ShareQRCodeData>();
    data->sendMessageObject = std::move(payload);
    data->name = fnd::json::text(info_, "name");
    // This command is passed along as the page's share_view_delegate; the page's results reach
    // over_share_code.
    ShareQRCodeController::create(std::move(data), self<web_get_qrcode_model_view_ctl>())
        ->showInView(root->view());
}

void web_get_qrcode_model_view_ctl::over_share_code(const std::string& channelCode,
                                                    const std::string& code) {
    // Any other code returns here without reporting anything.
    if (code != "0000") return;
    std::string source = fnd::json::text(info_, "sourceid");
    // An empty or missing "sourceid" falls back to kDefaultSourceId.
    if (source.empty()) source = kDefaultSourceId;
    net_word_img_down_load::
        upload_share_success_with_userid_src_id_dmid_share_link_share_type_share_back_data(
            net_work_fun::net_fun_instance()->_send_client_id(), source,
            GRStatisticsUtility::shareInstance()->dmid(), fnd::json::text(info_, "url"),
            channelCode, std::string());
}

}  // namespace zorvan
