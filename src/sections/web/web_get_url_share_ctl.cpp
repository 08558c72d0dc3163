/*
 * Counts the share click, then shows the share panel over the root view built from the page's
 * data. It then relays each share outcome and the complaint request.
 */
#include "sections/web/web_get_url_share_ctl.h"

#include "kit/GRStatisticsUtility.h"
#include "kit/share/ShareViewController.h"
#include "kit/share/web_get_share_model_ctl.h"
#include "service/net_work_fun.h"
#include "ui/view_controller.h"

namespace zorvan {

void web_get_url_share_ctl::execute() {
    // Posted before the root check, so the click is counted even when no panel can be shown.
    GRStatisticsUtility::postStatisticsWithClickEvent_withInfoDic(kShareClickEvent, nullptr);
    auto root = root_view();
    if (!root) return;
    // The panel receives this command as its `share_view_delegate`, which is how the two callbacks
    // below arrive.
    ShareViewController::create(web_get_share_model_ctl::payload(info(), "pic", param("qrcodeurl")),
                                self<web_get_url_share_ctl>())
        ->showInView(root->view());
}

void web_get_url_share_ctl::over_share_code(const std::string& channelCode,
                                            const std::string& code) {
    reply({{"message", channelCode}, {"code", code}});
}

void web_get_url_share_ctl::switch_complain() {
    auto own = net_work_fun::net_fun_instance()->_send_client_id();
    // Requires a non-empty signed-in id and a "userid" from the page. Otherwise the report tile
    // does nothing.
    if (!own || own->empty() || !has("userid")) return;
    navigate(4, {{"send", *own}, {"rec", param("userid")}});
}

}  // namespace zorvan
