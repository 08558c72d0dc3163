// The link router of the navigation base.
#include "kit/base_model_nav_ctl.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/bundle.h"
#include "fnd/str.h"
#include "fnd/url.h"
#include "kit/ModelCardData.h"
#include "kit/create_active_factory.h"
#include "kit/general_deal_fun.h"
#include "kit/general_fun.h"
#include "sections/lists/FoundSearchSortController.h"
#include "sections/lists/GRFoundController.h"
#include "sections/lists/GRHotController.h"
#include "sections/lists/GRHotRankController.h"
#include "sections/lists/qiv_list_3p_ctl.h"
#include "sections/mine/FollowFanListData.h"
#include "sections/web/my_web_view_controller.h"
#include "service/net_word_img_down_load.h"
#include "service/service_host.h"
#include "ui/application.h"
#include "ui/view.h"

namespace zorvan {

namespace {

// Returns nullopt when the parameter is absent, which lets callers pick defaults with value_or.
std::optional<std::string> routerParam(const std::string& url, const char* name) {
    return general_deal_fun::getParamValueFromUrl_paramName(url, name);
}

// Only web addresses leave the application: no other scheme is handed to the system.
bool routerIsWebAddress(const std::string& address) {
    std::string lower = fnd::str::lower(address);
    return fnd::str::hasPrefix(lower, "http://") || fnd::str::hasPrefix(lower, "https://");
}

}  // namespace

std::string base_model_nav_ctl::web_base_url() {
    bool wifi = NetworkUnit::sharedInstance()->isWifiEnable();
    // The Wi-Fi role is used while Wi-Fi is enabled, otherwise the general API role.
    std::string api =
        service_host::base(wifi ? service_host::Role::WifiApi : service_host::Role::Api);
    // The settings' scheme (https) and host; a bare host name would need a fixed scheme.
    if (auto parsed = fnd::URL::parse(api); parsed && parsed->isAbsolute())
        return parsed->origin() + "/mobile/app";
    return "https://" + general_fun::get_qiv_us_url() + "/mobile/app";
}

void base_model_nav_ctl::open_web_from_set_with_url(const std::string& url) {
    // An empty link does nothing, not even the network alert.
    if (url.empty()) return;
    auto type = routerParam(url, "type");
    auto address = routerParam(url, "url");
    auto wifiAddress = routerParam(url, "wifi_url");
    auto pid = routerParam(url, "pid");
    // showtitle defaults to "0", so the title stays hidden unless the link asks for it.
    bool showsTitle = fnd::str::boolValue(routerParam(url, "showtitle").value_or("0"));

    // Offline, the alert shows and the download queue is left as it was.
    if (NetworkUnit::sharedInstance()->isNetworkDisable()) {
        create_active_factory::showAlterWithTitle("没网络!");
        return;
    }
    net_word_img_down_load::share_instance()->clear_queue();

    // A link with no type, or one not starting with the case-sensitive "zorvan:", is opened whole
    // in the inner web view.
    if (!type || !fnd::str::hasPrefix(url, "zorvan:")) {
        openInnerWeb(url, showsTitle);
        return;
    }
    if (*type == "outside_web") {
        // The helper picks between url and wifi_url. Only http or https addresses are handed to
        // the system, so any other scheme does nothing.
        auto chosen = general_fun::filter_network_state_url_with_wifi_url(address, wifiAddress);
        if (chosen && routerIsWebAddress(*chosen)) ui::Application::shared().openURL(*chosen);
    } else if (*type == "inner_web") {
        auto chosen = general_fun::filter_network_state_url_with_wifi_url(address, wifiAddress);
        // An empty chosen address opens nothing. An unknown type value falls through all branches
        // and is ignored.
        if (chosen && !chosen->empty()) openInnerWeb(*chosen, showsTitle);
    } else if (*type == "inner_app") {
        openInnerApp(url, pid.value_or(""));
    }
}

void base_model_nav_ctl::openInnerWeb(const std::string& address, bool showsTitle) {
    auto web = std::make_shared<my_web_view_controller>();
    // The web screen is initialised with the base URL from web_base_url and then loads the routed
    // address.
    web->initWithNibName_bundle_with_url_withTitle(web_base_url(), showsTitle);
    web->view()->setFrame({{0, 0}, view()->bounds().size});
    // The same requests() object serves as all four of the web screen's delegates.
    auto me = requests();
    web->setDelegate(me);
    web->setChet_delegate(me);
    web->setWeb_delegate(me);
    web->setLogin_delegate(me);
    web->web_view_load_url(address);
    push(web);
}

// Screens are chosen by pid. An unknown pid pushes nothing.
void base_model_nav_ctl::openInnerApp(const std::string& url, const std::string& pid) {
    auto me = requests();
    auto userId = routerParam(url, "user_id");
    if (pid == "1220046") {
        auto data = std::make_shared<GRHotRankData>();
        // Without a query parameter the rank data uses "00".
        data->setQueryStyleStr(routerParam(url, "query").value_or("00"));
        auto screen = std::make_shared<GRHotRankController>();
        screen->initWithData(data);
        screen->setNav_delegate(me);
        screen->setWeb_delegate(me);
        push(screen);
    } else if (pid == "1220025" || pid == "1220026") {
        // Both card pids need user_id; without it nothing opens.
        if (!userId) return;
        auto data = std::make_shared<ModelCardData>();
        data->setToUserId(*userId);
        model_card_trans_model_card(data);
    } else if (pid == "1220045") {
        auto data = std::make_shared<GRSearchSortData>();
        data->setFoundStyleStr(routerParam(url, "tag").value_or(""));
        data->setKeyWord("");
        data->setSearchSortCtlType(GRSearchSortData::kStyleList);
        auto screen = std::make_shared<FoundSearchSortController>();
        screen->initWithData(data);
        screen->setNav_delegate(me);
        screen->setWeb_delegate(me);
        push(screen);
    } else if (pid == "1220073" || pid == "1220074") {
        auto data = std::make_shared<FollowFanListData>();
        // 1220073 sets friends type 1 and 1220074 sets 0. A missing user_id becomes empty.
        data->setFriendsType(pid == "1220073" ? 1 : 0);
        data->setUserId(userId.value_or(""));
        model_card_trans_fans(data);
    } else if (pid == "1220006") {
        auto screen = std::make_shared<GRFoundController>();
        auto data = std::make_shared<GRHotFoundData>();
        // For 1220006 the data's controller is the new screen, whereas 1220005 below passes this
        // navigation controller.
        data->setDelegate(me);
        data->setController(screen);
        screen->initWithData(data);
        screen->setNav_delegate(me);
        screen->setWeb_delegate(me);
        push(screen);
    } else if (pid == "1220005") {
        auto data = std::make_shared<GRHotFoundData>();
        data->setDelegate(me);
        data->setController(shared_from_this());
        auto screen = std::make_shared<GRHotController>();
        screen->initWithData(data);
        screen->setNav_delegate(me);
        screen->setWeb_delegate(me);
        push(screen);
    } else if (pid == "1220001" || pid == "1220076") {
        auto keyword = routerParam(url, "keyword_query");
        std::shared_ptr<qiv_list_ctl> screen;
        // 1220076 uses the qiv_list_3p_ctl subclass, which also gets the navigation delegate. Both
        // pids pass keyword_query, possibly absent.
        if (pid == "1220076") {
            auto threePeople = std::make_shared<qiv_list_3p_ctl>();
            threePeople->setNav_delegate(me);
            screen = threePeople;
        } else {
            screen = std::make_shared<qiv_list_ctl>();
        }
        screen->init_with_id_keyword("", keyword);
        screen->setWeb_call_delegate(me);
        screen->setChet_delegate(me);
        push(screen);
    }
}

}  // namespace zorvan
