/*
 * Drives the scan flow overlay through its scanner callbacks and checks three things: which links
 * it reports to its delegate, which URLs it hands to the application, and when it leaves the root
 * screen. Each case lays a fresh overlay with a recorder as its delegate, drops the test's strong
 * reference, feeds one callback and then advances the virtual clock. Network state and the hosts
 * in the bundle settings are overridden per case; TearDown or the end of the test restores them.
 * Scanned web addresses are looked up at a stub service, and the two address helpers that match
 * hosts are tested on their own.
 */
#include <gtest/gtest.h>

#include "fnd/bundle.h"
#include "kit/share/QRCodeScan.h"
#include "kit/share/qiv_hot_qrcode.h"
#include "kit/share/qrcode_ios_seven_scane.h"
#include "kit/share/scan_web_address.h"
#include "net/reachability.h"
#include "scan_test.h"
#include "support/service_stub.h"
#include "ui/alert_view.h"
#include "ui/application.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Path the stub answers and counts. Scanned addresses built on the stub's base plus this path make
// the flow look up an address at the stub itself.
constexpr const char* kLookupPath = "/mobile_app/event/get_info_url.php";

// Keeps every link the flow reports, in call order, so a case can compare the whole list at once.
struct LinkRecorder : fnd::Object, qiv_hot_qrcode_delegate {
    std::vector<std::string> links;
    void qiv_hot_qrcode_with_url(const std::string& url) override { links.push_back(url); }
};

class ScanFlowTest : public ScanScreenTest {
  protected:
    void SetUp() override {
        ScanScreenTest::SetUp();
        // Mobile is the network for any test that does not set its own; the override stays until
        // TearDown clears it.
        net::Reachability::setOverride(net::NetworkState::Mobile);
        links_ = std::make_shared<LinkRecorder>();
    }
    void TearDown() override {
        // Drops any flow a test left in flow_ before the network override and the base screen are
        // torn down.
        flow_.reset();
        net::Reachability::clearOverride();
        ScanScreenTest::TearDown();
    }
    // A flow laid over the root screen, without a scanner.
    std::weak_ptr<qiv_hot_qrcode> lay() {
        // flow_ holds the only strong reference until the test resets it; the returned weak
        // pointer lets a case watch the flow's own lifetime.
        flow_ = fnd::make<qiv_hot_qrcode>();
        flow_->init();
        flow_->setQrcode_delegate(links_);
        root_->view()->addSubview(flow_->view());
        return flow_;
    }
    // Opened in full, as the home section does it; the flow is then the caller's no longer.
    std::weak_ptr<qiv_hot_qrcode> open() {
        auto weak = lay();
        // Once the flow is shown, the test's reference is dropped, so anything that keeps the flow
        // alive from here on comes from the flow itself. The one-second advance lets its
        // presentation finish before the test inspects it.
        flow_->show_qrcode();
        flow_.reset();
        ui::testing::advance(1);
        return weak;
    }
    // Returns only the URLs handed to the application after a count `before` was taken; for
    // example, 3 before and 5 now gives the last two.
    std::vector<std::string> openedSince(std::size_t before) const {
        const auto& all = ui::Application::shared().openedURLs();
        return {all.begin() + static_cast<long>(before), all.end()};
    }

    std::shared_ptr<qiv_hot_qrcode> flow_;
    std::shared_ptr<LinkRecorder> links_;
};

TEST_F(ScanFlowTest, ScannerCallbacksBecomeOneLink) {
    // lifetime is how many seconds after the callback the overlay is expected to stay on the root
    // view.
    struct Case {
        std::string name;
        net::NetworkState network;
        std::function<void(qiv_hot_qrcode&)> callback;
        std::vector<std::string> links;
        double lifetime;
    };
    // The link that the number-code callback is expected to report on the mobile network.
    const std::string checkIn = "https://api.zorvan.example/mobile/app?from_app=1#mine/checkins";
    // A card callback carries two links. The mobile network picks the first, Wi-Fi picks the
    // second, and no network reports nothing.
    auto card = [](qiv_hot_qrcode& f) {
        f.qrcode_back_with_load_url_with_wifi("zorvan://a", "zorvan://w");
    };
    const std::vector<Case> cases = {
        {"number code",
         net::NetworkState::Mobile,
         [](qiv_hot_qrcode& f) { f.qrcode_back_with_data(); },
         {checkIn},
         0.5},
        {"card, mobile", net::NetworkState::Mobile, card, {"zorvan://a"}, 1.0},
        {"card, Wi-Fi", net::NetworkState::WiFi, card, {"zorvan://w"}, 1.0},
        {"card, no network", net::NetworkState::None, card, {}, 1.0},
        {"cancel",
         net::NetworkState::Mobile,
         [](qiv_hot_qrcode& f) { f.qrcode_cancel(); },
         {},
         0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net::Reachability::setOverride(c.network);
        // The recorder is shared across cases, so it is emptied before each case.
        links_->links.clear();
        auto weak = lay();
        auto view = flow_->view();
        c.callback(*flow_);
        // Links are checked only after the test lets go of the flow, so any link the flow reports
        // while it keeps itself alive is counted too.
        flow_.reset();
        EXPECT_EQ(links_->links, c.links);
        // The view should still be attached 0.1 s before the case's lifetime ends and gone 0.1 s
        // after. For a card, that means attached at 0.9 s and gone at 1.1 s.
        ui::testing::advance(c.lifetime - 0.1);
        drain();
        EXPECT_EQ(view->superview(), root_->view()) << "still there just before its time";
        // ASSERT stops the loop if the flow died early, since the checks that follow on its
        // lifetime would mean nothing.
        ASSERT_FALSE(weak.expired());
        ui::testing::advance(0.2);
        drain();
        EXPECT_FALSE(view->superview());
        EXPECT_TRUE(weak.expired());
    }
}

// Each case feeds one scanned string to qrcode_back_with_result. It then checks the links
// reported, the URLs handed to the application, the number of lookups, and one alert for each
// handed-out URL.
TEST_F(ScanFlowTest, ScannedAddressesAreLookedUp) {
    // The outside lists below assume web addresses are not opened on the desktop, so handed-out
    // URLs show an alert instead.
    ASSERT_FALSE(ui::Application::opensWebAddressesOnDesktop());
    ServiceStub stub(false);
    // The bundle settings are saved here and put back after the last case, because every case
    // overrides the web hosts.
    const nlohmann::json settings = fnd::Bundle::main().settings();
    const std::string lookup = stub.base("api") + kLookupPath;
    struct Case {
        std::string name;
        std::string scanned;
        net::NetworkState network;
        std::optional<StubAnswer> answer;  // none: the fixture's answer, code "1"
        bool webHost;                      // the lookup server is the web application's host
        std::vector<std::string> links;
        std::vector<std::string> outside;
        std::size_t lookups;
    };
    // An answer whose code is "0", not "1", so the url in it is expected to be ignored.
    const auto other = StubAnswer::json({{"result_data", {{"code", "0"}, {"url", "https://x/"}}}});
    // The fixture answer is expected to become page on the mobile network and wifiPage on Wi-Fi.
    const std::string page = "https://web.zorvan.example/mobile/app#card/1001";
    const std::string wifiPage = "https://wifi-api.zorvan.example/mobile/app#card/1001";
    // When the lookup fails, the outcome depends on the failure. Code 0 or a non-JSON answer
    // reports the scanned address as a link, unless the web role's host is the stub, in which case
    // it is handed out. HTTP 500 and a dropped answer hand the address out. A dropped answer
    // allows a second lookup. An unreachable other domain is handed out with no lookup, and a
    // non-web string produces nothing at all.
    const std::vector<Case> cases = {
        {"answered", lookup, net::NetworkState::Mobile, {}, false, {page}, {}, 1},
        {"answered on Wi-Fi", lookup, net::NetworkState::WiFi, {}, false, {wifiPage}, {}, 1},
        {"numeric code 1",
         lookup,
         net::NetworkState::Mobile,
         StubAnswer::json({{"result_data", {{"code", 1}, {"url", "zorvan://n"}}}}),
         false,
         {"zorvan://n"},
         {},
         1},
        {"own host, other code", lookup, net::NetworkState::Mobile, other, false, {lookup}, {}, 1},
        {"web host, other code", lookup, net::NetworkState::Mobile, other, true, {}, {lookup}, 1},
        {"own host, not JSON",
         lookup,
         net::NetworkState::Mobile,
         StubAnswer::raw("<html>"),
         false,
         {lookup},
         {},
         1},
        {"HTTP 500",
         lookup,
         net::NetworkState::Mobile,
         StubAnswer::http(500),
         false,
         {},
         {lookup},
         1},
        {"no answer",
         lookup,
         net::NetworkState::Mobile,
         StubAnswer::dropped(),
         false,
         {},
         {lookup},
         2},
        {"another domain, unreachable",
         "http://127.0.0.1:1/x",
         net::NetworkState::Mobile,
         {},
         false,
         {},
         {"http://127.0.0.1:1/x"},
         0},
        {"not a web address", "httpx:nothing", net::NetworkState::Mobile, {}, false, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net::Reachability::setOverride(c.network);
        nlohmann::json changed = fnd::Bundle::main().settings();
        // The web role points at the stub's base when webHost is set, and at a separate host
        // otherwise. Both variants get the same address.
        changed["hosts"]["web"] =
            c.webHost ? nlohmann::json{{"normal", stub.base("api")}, {"wifi", stub.base("api")}}
                      : nlohmann::json{{"normal", "https://web.zorvan.example"},
                                       {"wifi", "https://web.zorvan.example"}};
        fnd::Bundle::main().overrideSettings(changed);
        // Answers and counts from the previous case are cleared, then the case's answer, or the
        // fixture answer, is installed for the lookup path.
        stub.clear();
        if (c.answer)
            stub.answer(kLookupPath, *c.answer);
        else
            stub.answer(kLookupPath, StubAnswer::fixture("get_info_url.json"));
        links_->links.clear();
        const auto opened = ui::Application::shared().openedURLs().size();
        auto weak = lay();
        auto view = flow_->view();
        flow_->qrcode_back_with_result(c.scanned);
        flow_.reset();
        // Draining lets the lookup's answer and the flow's reaction run before anything is
        // checked.
        drain();
        EXPECT_EQ(links_->links, c.links);
        EXPECT_EQ(openedSince(opened), c.outside);
        // Nothing reaches a browser here: the user is told which address was not opened.
        auto alerts = ui::AlertView::visibleAlertViews();
        // Every URL handed out must come with exactly one alert naming it; alerts are matched to
        // URLs in order.
        ASSERT_EQ(alerts.size(), c.outside.size());
        for (std::size_t i = 0; i < alerts.size(); ++i) {
            EXPECT_EQ(alerts[i]->message(), scan_web_address::kNotOpenedNotice + c.outside[i]);
            // Each alert is dismissed without animation so it does not carry into the next case's
            // count.
            alerts[i]->dismissWithClickedButtonIndex_animated(0, false);
        }
        // The number of lookups must lie between 1 and c.lookups, or be exactly 0 when c.lookups
        // is 0. For a dropped answer this allows 1 or 2.
        EXPECT_LE(stub.count(kLookupPath), c.lookups);
        EXPECT_GE(stub.count(kLookupPath), c.lookups == 0 ? 0u : 1u);
        // The overlay's own contents are gone once the result is handled, though its view stays
        // attached until the 0.6 s advance below.
        EXPECT_TRUE(view->subviews().empty()) << "the overlay went";
        ui::testing::advance(0.6);
        drain();
        EXPECT_FALSE(view->superview());
        EXPECT_TRUE(weak.expired());
    }
    // Restores the settings saved before the loop.
    fnd::Bundle::main().overrideSettings(settings);
}

TEST_F(ScanFlowTest, ScansThroughTheScannerOfTheSystem) {
    // Runs the same scan under system versions 7.1 and 6.1. Only 7.1 is expected to present
    // qrcode_ios_seven_scane; 6.1 presents nothing, yet both must report the same link.
    for (const std::string version : {"7.1", "6.1"}) {
        SCOPED_TRACE(version);
        auto profile = ui::Screen::Profile::iPhone5;
        profile.systemVersion = version;
        ui::Screen::setProfile(profile);
        links_->links.clear();
        auto weak = open();
        ASSERT_FALSE(weak.expired());
        auto presented = weak.lock()->presentedViewController();
        if (version == "7.1")
            EXPECT_TRUE(std::dynamic_pointer_cast<qrcode_ios_seven_scane>(presented));
        else
            EXPECT_FALSE(presented);
        // The test's reference to the presented scanner is released so it does not keep that
        // scanner alive.
        presented.reset();
        media::Camera::scriptShot(qrFrame("http://web.example/share_card/55"));
        // As in show() in the scanner tests: first the time to read the shot, then a second for
        // the dismissal's slide.
        ui::testing::advance(0.3);
        ui::testing::advance(1);
        drain();
        EXPECT_EQ(links_->links,
                  std::vector<std::string>{"zorvan://goto?user_id=55&pid=1220025&type=inner_app"});
        // After 1.1 s more, the flow must have freed itself and left the root view with no
        // subviews.
        ui::testing::advance(1.1);
        drain();
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(root_->view()->subviews().empty());
    }
}

// A scanned address is matched with the service's hosts by its authority only.
TEST(ScanWebAddressTest, AuthorityOfWebAddressesOnly) {
    struct Case {
        const char* address;
        const char* authority;
    };
    const std::vector<Case> cases = {
        {"https://Api.Zorvan.Example/page?x=1", "api.zorvan.example"},
        {"http://tj.zorvan.example:8080/", "tj.zorvan.example:8080"},
        {"https://evil.example/api.zorvan.example", "evil.example"},
        {"ftp://api.zorvan.example/", ""},
        {"mailto:someone@zorvan.example", ""},
        {"相机扫到的文字", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(scan_web_address::authority(c.address), c.authority);
    }
}

// An authority matches a role when it equals the authority of the role's normal or wifi address
// exactly, port included. An empty authority or a role that is not an object never matches.
TEST(ScanWebAddressTest, HostOfRoleByEitherVariant) {
    const auto role = nlohmann::json::parse(
        R"({"normal": "https://api.zorvan.example", "wifi": "https://wifi-api.zorvan.example:8443"})");
    struct Case {
        const char* name;
        nlohmann::json role;
        std::string authority;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"normal host", role, "api.zorvan.example", true},
        {"Wi-Fi host with its port", role, "wifi-api.zorvan.example:8443", true},
        {"Wi-Fi host without its port", role, "wifi-api.zorvan.example", false},
        {"another host", role, "web.zorvan.example", false},
        {"no authority", role, "", false},
        {"a role without its Wi-Fi variant", nlohmann::json::parse(R"({"normal": "x"})"), "",
         false},
        {"a role that is not an object", nlohmann::json("https://api.zorvan.example"),
         "api.zorvan.example", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scan_web_address::isHostOfRole(c.role, c.authority), c.expected);
    }
}

}  // namespace
}  // namespace zorvan::testing
