// The home scan flow's lookup of a scanned web address.
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "kit/general_fun.h"
#include "kit/share/qiv_hot_qrcode.h"
#include "kit/share/scan_lookup_answer.h"
#include "kit/share/scan_web_address.h"
#include "net/http_client.h"
#include "net/response.h"
#include "ui/application.h"

namespace zorvan {

namespace {

bool isHostOf(const nlohmann::json& hosts, const std::string& role, const std::string& authority) {
    return scan_web_address::isHostOfRole(fnd::json::member(hosts, role), authority);
}

// Opens inside the application: one of the service's own hosts, but not its web application
// (whose pages open with the system). Compared by host, so a look-alike text elsewhere in the
// address does not count.
bool opensInside(const std::string& scanned) {
    const std::string authority = scan_web_address::authority(scanned);
    if (authority.empty()) return false;
    const auto& hosts = fnd::json::member(fnd::Bundle::main().settings(), "hosts");
    if (!hosts.is_object() || isHostOf(hosts, "web", authority)) return false;
    for (const auto& [role, entry] : hosts.items())
        if (isHostOf(hosts, role, authority)) return true;
    return false;
}

}  // namespace

void qiv_hot_qrcode::qrcode_back_with_result(const std::string& text) {
    auto queue = fnd::dispatch::serial("get_info_url");
    fnd::dispatch::async_main(
        [me = self<qiv_hot_qrcode>()] { general_fun::showProgressView_in_view(me->view()); });
    queue->async([me = self<qiv_hot_qrcode>(), text] {
        int status = 0;
        std::string body;
        // Only web addresses are asked; the client follows redirects to http and https only.
        if (!scan_web_address::authority(text).empty()) {
            net::Request request = net::Request::get(text);
            request.timeoutSeconds = kLookupTimeout;
            const net::Response response = net::HttpClient::shared().send(request);
            if (response.ok()) {
                status = response.status;
                body = response.body;
            }
        }
        fnd::dispatch::async_main([me, status, body = std::move(body), text] {
            me->showLookup(status, body, text);
            me->releaseAfter(kReleaseDelay);
        });
    });
}

void qiv_hot_qrcode::showLookup(int status, const std::string& body, const std::string& scanned) {
    if (scan_web_address::authority(scanned).empty()) {
        // Not a web address: nothing was asked and nothing is handed to the system.
        general_fun::dismissProgressionAlter();
        return;
    }
    if (status != 200) {
        scan_web_address::openOutside(scanned);
        general_fun::dismissProgressionAlter();
        return;
    }
    const scan_lookup_answer answer = scan_lookup_answer::read(body);
    general_fun::dismissProgressionAlter();
    if (answer.known) {
        const bool wifi = NetworkUnit::sharedInstance()->isWifiEnable();
        std::string link = wifi ? answer.wifi_url : answer.url;
        // An answer without a Wi-Fi twin still has its address.
        if (link.empty() && wifi) link = answer.url;
        if (!link.empty()) handOver(link);
        return;
    }
    if (opensInside(scanned))
        handOver(scanned);
    else
        scan_web_address::openOutside(scanned);
}

}  // namespace zorvan
