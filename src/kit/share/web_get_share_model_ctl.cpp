/*
 * Runs the card-sharing command and answers the share panel it opens. execute builds the payload
 * from the page's parameters and shows the panel with this command as its delegate; the panel
 * later calls over_share_code and switch_complain. A sent share is uploaded and echoed to the page
 * as a script call, and the complaint screen that switch_complain opens is held in comp_ until
 * close_view removes it.
 */
#include "kit/share/web_get_share_model_ctl.h"

#include <regex>

#include "fnd/json.h"
#include "fnd/run_loop.h"
#include "kit/GRStatisticsUtility.h"
#include "kit/create_active_factory.h"
#include "kit/section_screens.h"
#include "kit/share/SendMessageObjectBase.h"
#include "kit/share/ShareViewController.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "ui/view_controller.h"

namespace zorvan {

// Copies the four text fields from the parameters, a missing key giving empty text, and takes the
// QR address as passed; the card page uses "img" as the picture key, this command "pic".
std::shared_ptr<SendMessageObjectBase> web_get_share_model_ctl::payload(const nlohmann::json& info,
                                                                        const std::string& picKey,
                                                                        const std::string& qrUrl) {
    auto message = fnd::make<SendMessageObjectBase>();
    message->content = fnd::json::text(info, "content");
    message->title = fnd::json::text(info, "title");
    message->tapUrl = fnd::json::text(info, "url");
    message->imagePathUrl = fnd::json::text(info, picKey);
    message->qrUrl = qrUrl;
    return message;
}

std::string web_get_share_model_ctl::page_call(const std::string& function,
                                               const nlohmann::json& values) {
    // The page names the function; anything but a plain name would be script of its own.
    static const std::regex plainName("[A-Za-z_$][A-Za-z0-9_$]{0,63}");
    // For example "onShared" passes and gives _AppCallJSFunc("onShared",{...}); while "a();b" or a
    // 65-character name fails and yields empty text, which the caller skips.
    if (!std::regex_match(function, plainName)) return {};
    return "_AppCallJSFunc(" + fnd::json::dump(nlohmann::json(function)) + "," +
           fnd::json::dump(values) + ");";
}

void web_get_share_model_ctl::execute() {
    GRStatisticsUtility::postStatisticsWithClickEvent_withInfoDic(kShareClickEvent, nullptr);
    auto root = root_view();
    if (!root) return;
    std::string qr = param("qrcodeurl");
    // With no QR address the tap address serves as one.
    if (qr.empty()) qr = param("url");
    ShareViewController::create(payload(info(), "pic", qr), self<web_get_share_model_ctl>())
        ->showInView(root->view());
}

void web_get_share_model_ctl::over_share_code(const std::string& channelCode,
                                              const std::string& code) {
    if (code != "0000") return;
    // The strong reference keeps the command alive through the upload and the script call.
    auto keep = self<web_get_share_model_ctl>();
    std::string source = param("sourceid");
    if (source.empty()) source = kDefaultSourceId;
    auto own = net_work_fun::net_fun_instance()->_send_client_id();
    net_word_img_down_load::
        upload_share_success_with_userid_src_id_dmid_share_link_share_type_share_back_data(
            own, source, GRStatisticsUtility::shareInstance()->dmid(), param("url"), channelCode,
            std::string());
    // user_id is empty text when there is no own id.
    std::string script = page_call(param("jscbfunc"), {{"share_type", channelCode},
                                                       {"soure_id", source},
                                                       {"user_id", own.value_or("")},
                                                       {"share_link", param("url")}});
    if (!script.empty()) runScript(script);
}

void web_get_share_model_ctl::switch_complain() {
    auto own = net_work_fun::net_fun_instance()->_send_client_id();
    auto root = root_view();
    // The own id, the reported user and the root screen are all needed; any one missing gets the
    // sign-in alert.
    if (!own || own->empty() || param("userid").empty() || !root) {
        create_active_factory::showAlterWithTitle("请先登录!");
        return;
    }
    auto screens = section_screens::shared();
    if (!screens) return;
    comp_ = screens->complain(
        std::static_pointer_cast<nav_request_delegate>(self<web_get_share_model_ctl>()),
        root->view()->frame(), *own, param("userid"));
    root->view()->addSubview(comp_->view());
}

void web_get_share_model_ctl::close_view() {
    if (!comp_) return;
    // Moving the screen out empties comp_ first, so a second close_view returns at once.
    auto done = std::move(comp_);
    if (auto v = done->viewIfLoaded()) v->removeFromSuperview();
    // The complaint screen is the caller: it goes once this event is over.
    fnd::RunLoop::releaseLater(done);
}

}  // namespace zorvan
