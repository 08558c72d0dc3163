#include "sections/web/net_work.h"

#include "base/upload/uploadlib/drosk/Base64.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/json.h"
#include "fnd/str.h"
#include "net/http_client.h"
#include "service/request_envelope.h"
#include "service/service_host.h"

namespace zorvan {

namespace {

// The verification loop: a try is spent on every answer without a "status", whatever its cause.
std::string verify(const std::string& address) {
    std::string result = net_work::kUnverified;
    for (int tries = 0; tries < net_work::kTries; ++tries) {
        if (NetworkUnit::sharedInstance()->isNetworkDisable()) break;
        auto request = net::Request::get(address);
        request.timeoutSeconds = request_envelope::effective_timeout(net_work::kTimeoutSeconds);
        const net::Response response = net::HttpClient::shared().send(request);
        if (response.ok() && response.status == 200) {
            auto body = net_work::json_with_str(response.body);
            if (body.is_object() && body.contains("status") && !body["status"].is_null())
                return fnd::json::textValue(body["status"]);
        }
    }
    return result;
}

}  // namespace

std::string net_work::net_work_weixin_pay_no(const std::string& payNo) {
    // The number comes from the page: escaped, it cannot add or change a query member.
    return verify(service_host::url(service_host::Role::Account, kWeChatVerifyPath) +
                  "?payment_no=" + fnd::str::percentEscape(payNo));
}

std::string net_work::net_work_kuaijie_app_with_type(const std::string& returnData,
                                                     const std::string& type) {
    // Escaped too: a "+" of the Base64 text would otherwise arrive as a space.
    return verify(service_host::url(service_host::Role::Account, kAlipayVerifyPath) +
                  "?wap_pay=" + fnd::str::percentEscape(type) + "&app=kitrel&sys=ios&return_data=" +
                  fnd::str::percentEscape(Base64::encodeData(returnData)));
}

nlohmann::json net_work::json_with_str(const std::string& text) {
    auto value = fnd::json::parse(text);
    if (!value || !value->is_object()) return nullptr;
    return *value;
}

}  // namespace zorvan
