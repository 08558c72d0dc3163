#include "web/web_get_qrcode_model_view_ctl.h"

#include "general/GRStatisticsUtility.h"

namespace zorvan {

void web_get_qrcode_model_view_ctl::init_with_info_with_msg_with_root_view(
    nlohmann::json info, std::string msg, std::weak_ptr<ui::ViewController> root) {
    info_ = info.is_object() ? std::move(info) : nlohmann::json::object();
    msg_ = std::move(msg);
    root_ = std::move(root);
}

void web_get_qrcode_model_view_ctl::execute() {
    GRStatisticsUtility::postStatisticsWithClickEvent_withInfoDic(kShareCardClickEvent, nullptr);
}

}  // namespace zorvan
