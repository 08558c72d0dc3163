// The home root's scanner answers: links to open, and the lookup of a scanned web address.
#include "sections/lists/GRHotFoundController.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "kit/base_model_nav_ctl.h"
#include "kit/general_fun.h"
#include "kit/share/scan_lookup_answer.h"
#include "kit/share/scan_web_address.h"
#include "net/http_client.h"
#include "net/response.h"
#include "ui/application.h"

namespace zorvan {

namespace {

// Seconds allowed for the lookup request. A request that runs out gives a response that is not ok,
// which ends up as status 0 and shows nothing.
constexpr double kLookupTimeout = 10;

// The service's own domain: every host of the settings.
bool isOwnHost(const std::string& authority) {
    // Reads the settings' "hosts" member. If it is not an object, no host counts as the service's
    // own. Otherwise the first role whose host matches the authority returns true.
    const auto& hosts = fnd::json::member(fnd::Bundle::main().settings(), "hosts");
    if (!hosts.is_object()) return false;
    for (const auto& [name, role] : hosts.items())
        if (scan_web_address::isHostOfRole(role, authority)) return true;
    return false;
}

// The application host: the API host that serves the application's own pages.
bool isApplicationHost(const std::string& authority) {
    // Only the "api" entry is checked, so a host that matches some other role is not the
    // application host.
    const auto& hosts = fnd::json::member(fnd::Bundle::main().settings(), "hosts");
    return scan_web_address::isHostOfRole(fnd::json::member(hosts, "api"), authority);
}

}  // namespace

// Over wifi the wifi link opens. Otherwise the plain link opens while there is some network. With
// neither, nothing opens.
void GRHotFoundController::qrcode_back_with_load_url_with_wifi(const std::string& url,
                                                               const std::string& wifi) {
    auto network = NetworkUnit::sharedInstance();
    if (network->isWifiEnable())
        openLink(wifi);
    else if (!network->isNetworkDisable())
        openLink(url);
}

void GRHotFoundController::qrcode_back_with_data() {
    // The check-in page's fragment is appended to the web base address.
    openLink(base_model_nav_ctl::web_base_url() + kCheckInPage);
}

void GRHotFoundController::qrcode_back_with_result(const std::string& text) {
    // Only web addresses are looked up; the client follows redirects to http and https only.
    if (scan_web_address::authority(text).empty()) return;
    // The progress view stays up until the main-queue step dismisses it, which happens after the
    // request ends however it went.
    general_fun::showProgressView_in_view(view());
    auto queue = fnd::dispatch::serial("get_info_url");
    queue->async([weak = weakSelf<GRHotFoundController>(), text] {
        net::Request request = net::Request::get(text);
        request.timeoutSeconds = kLookupTimeout;
        const net::Response response = net::HttpClient::shared().send(request);
        // A failed or non-ok response is passed on as status 0, which showLookupResult turns away
        // just as it does any non-200 status.
        const int status = response.ok() ? response.status : 0;
        fnd::dispatch::async_main(
            [show = fnd::bindWeak(weak, &GRHotFoundController::showLookupResult, status,
                                  response.body, text)] {
                general_fun::dismissProgressionAlter();
                show();
            });
    });
}

void GRHotFoundController::showLookupResult(int status, const std::string& body,
                                            const std::string& scanned) {
    // An answer that is not 200, or that the lookup reader marks as unanswered, opens nothing.
    if (status != 200) return;
    const scan_lookup_answer answer = scan_lookup_answer::read(body);
    if (!answer.answered) return;
    if (answer.known) {
        const bool wifi = NetworkUnit::sharedInstance()->isWifiEnable();
        // A known address opens its wifi link over wifi and its plain link otherwise; an empty
        // chosen link opens nothing.
        const std::string& link = wifi ? answer.wifi_url : answer.url;
        if (!link.empty()) openLink(link);
        return;
    }
    const std::string authority = scan_web_address::authority(scanned);
    // Unknown addresses on the service's own hosts are dropped, except those on the application
    // host. Addresses on the application host, and on any foreign host, open outside the app.
    if (isOwnHost(authority) && !isApplicationHost(authority)) return;
    scan_web_address::openOutside(scanned);
}

}  // namespace zorvan
