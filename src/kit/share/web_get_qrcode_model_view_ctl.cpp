/*
 * Runs the share-my-card command: execute builds the payload with "img" as the picture and
 * "qrcodeurl" as the QR address, adds the card name and lays the page over the root screen with
 * this command as its delegate, so the page later calls over_share_code.
 */
#include "kit/share/web_get_qrcode_model_view_ctl.h"

#include "kit/GRStatisticsUtility.h"
#include "kit/share/SendMessageObjectBase.h"
#include "kit/share/ShareQRCodeController.h"
#include "kit/share/ShareQRCodeData.h"
#include "kit/share/web_get_share_model_ctl.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "ui/view_controller.h"

namespace zorvan {

void web_get_qrcode_model_view_ctl::execute() {
    GRStatisticsUtility::postStatisticsWithClickEvent_withInfoDic(kShareCardClickEvent, nullptr);
    auto root = root_view();
    if (!root) return;
    auto data = fnd::make<ShareQRCodeData>();
    data->sendMessageObject = web_get_share_model_ctl::payload(info(), "img", param("qrcodeurl"));
    data->name = param("name");
    ShareQRCodeController::create(std::move(data), self<web_get_qrcode_model_view_ctl>())
        ->showInView(root->view());
}

void web_get_qrcode_model_view_ctl::over_share_code(const std::string& channelCode,
                                                    const std::string& code) {
    // Failed or cancelled shares ("1000") and any other code end here without a report.
    if (code != "0000") return;
    std::string source = param("sourceid");
    // An empty or missing "sourceid" falls back to the default id.
    if (source.empty()) source = kDefaultSourceId;
    net_word_img_down_load::
        upload_share_success_with_userid_src_id_dmid_share_link_share_type_share_back_data(
            net_work_fun::net_fun_instance()->_send_client_id(), source,
            GRStatisticsUtility::shareInstance()->dmid(), param("url"), channelCode, std::string());
}

}  // namespace zorvan
