// Whole tasks in the zorvan program against the demo service, as a person does them in its
// window: every click lands where the program draws the control, every confirmation comes in
// an alert of its own, and what is checked is what the service keeps or the window shows.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "demo/demo_people.h"
#include "demo/store_db.h"
#include "fnd/sandbox.h"
#include "src/app/program/demo_window_test.h"
#include "support/qr_camera_frame.h"

namespace zorvan::testing {
namespace {

// The page's own grey behind the account forms and the settings pages.
bool formGrey(const gfx::Image& shot, int x, int y) {
    return near(shot.pixel(x, y), 234, 234, 234, 0);
}

// The dimming of an alert over any page: the top left corner darkened to at most 60 %.
bool dimmed(const gfx::Image& shot) {
    auto p = shot.pixel(4, 4);
    return p.r <= 160 && p.g <= 160 && p.b <= 160;
}

// The scanner has slid all the way up: its dark camera ground fills the window from just under
// its bar, at both edges and halfway down, where a page still showing above it is not black.
bool scannerWhole(const gfx::Image& shot) {
    for (const auto& [x, y] : {std::pair{20, 200}, {620, 200}, {20, 600}, {620, 600}})
        if (!near(shot.pixel(x, y), 0, 0, 0, 16)) return false;
    return true;
}

class DemoTaskTest : public DemoWindowTest {
  protected:
    // Clicks, then waits until the window has changed and settled; the new picture.
    gfx::ImagePtr clickAndSettle(const gfx::Point& at, gfx::ImagePtr before, const char* what) {
        EXPECT_EQ(clickAt(at), 0) << what;
        auto after = changedFrom(before);
        if (!after && window_.lastCapture())
            window_.lastCapture()->writePNG(
                screenPath(std::string("zorvan-task-") + what + ".png"));
        EXPECT_TRUE(after) << what << ": nothing changed";
        return after;
    }
    // Presses an alert's button where the program draws it and waits for the alert to go.
    gfx::ImagePtr pressAlertButton(const gfx::Point& at, const char* what) {
        EXPECT_GE(at.x, 0) << what;
        EXPECT_EQ(clickAt(at), 0) << what;
        auto after = settledCapture([](const gfx::Image& shot) { return !dimmed(shot); });
        EXPECT_TRUE(after) << what << ": the alert stayed";
        return after;
    }
    gfx::ImagePtr alertShown(const char* what) {
        auto shot = settledCapture(dimmed);
        if (!shot && window_.lastCapture())
            window_.lastCapture()->writePNG(
                screenPath(std::string("zorvan-task-") + what + ".png"));
        EXPECT_TRUE(shot) << what << ": no alert";
        return shot;
    }
    // From the home screen: 找模特, then the first model of the list; her card once it shows.
    gfx::ImagePtr openFirstModelsCard() {
        // The page draws its people when their list arrives: the first one's head is no longer
        // white.
        auto list = clickUntilShown({160, 600}, [&](const gfx::Image& shot) {
            return !showsHomeTiles(shot) && !near(shot.pixel(88, 348), 255, 255, 255, 10);
        });
        if (!list) {
            ADD_FAILURE() << "the list never showed its people";
            return nullptr;
        }
        const auto cards = service_->stub().count("/mobile_app/event/get_detail_info.php");
        auto card = clickUntilShown({200, 368}, [&](const gfx::Image& shot) {
            return service_->stub().count("/mobile_app/event/get_detail_info.php") > cards &&
                   countMismatches(shot, *list) > 0;
        });
        if (!card) ADD_FAILURE() << "the card never opened";
        return card;
    }
    std::string roleOfPhone(const std::string& phone) {
        auto held = service_->store().db().lock();
        demo::StoreQuery q(service_->store().db(),
                           "select p.role from accounts a join people p on p.user_id = a.user_id"
                           " where a.phone = ?",
                           {phone});
        return q.next() ? q.text(0) : "";
    }
};

TEST_F(DemoTaskTest, ANewNumberRegistersThroughTheIdentityChoiceAndIsSignedIn) {
    const std::string phone = "13912345678", password = "shoot-2026";
    startAtHome();
    if (HasFatalFailure()) return;
    ASSERT_EQ(clickAt(560, 1090), 0);
    auto page = settledCapture([](const gfx::Image& shot) { return formGrey(shot, 320, 900); });
    ASSERT_TRUE(page) << "the sign-in page never opened";

    // 新用户注册 under the form: the registration form.
    page = clickAndSettle({530, 508}, page, "registration-form");
    ASSERT_TRUE(page);
    ASSERT_EQ(clickAt(250, 213), 0);
    ASSERT_EQ(typeText(phone), 0);
    // 获取验证码: the code is sent (the demo prints it) and the button counts down.
    const auto sms = service_->stub().count("/mobile_app/event/sent_verify_code.php");
    page = clickAndSettle({492, 213}, page, "code-sent");
    ASSERT_TRUE(page);
    EXPECT_EQ(service_->stub().count("/mobile_app/event/sent_verify_code.php"), sms + 1);
    ASSERT_EQ(clickAt(320, 343), 0);
    ASSERT_EQ(typeText(service_->signInCode()), 0);
    // Agreeing to the licence enables 手机号一键注册, which checks the code.
    page = clickAndSettle({58, 506}, page, "agree");
    ASSERT_TRUE(page);
    page = clickAndSettle({320, 413}, page, "password-form");
    ASSERT_TRUE(page);
    EXPECT_EQ(service_->stub().count("/mobile_app/event/verify_phone_code.php"), 1u);

    // The password, twice, then 完成: the identity choice.
    ASSERT_EQ(clickAt(320, 213), 0);
    ASSERT_EQ(typeText(password), 0);
    ASSERT_EQ(clickAt(320, 343), 0);
    ASSERT_EQ(typeText(password), 0);
    page = clickAndSettle({320, 413}, page, "identity-choice");
    ASSERT_TRUE(page);
    page->writePNG(screenPath("zorvan-task-identity-choice.png"));

    // Escape is the page's own back button: it asks before giving the registration up, and
    // 继续坚持 stays.
    ASSERT_EQ(key("Escape"), 0);
    auto abandon = alertShown("abandon-alert");
    ASSERT_TRUE(abandon);
    abandon->writePNG(screenPath("zorvan-task-identity-escape.png"));
    auto stayed = pressAlertButton(
        alertButtonPixel("确定放弃注册?", "", std::nullopt, {"确定放弃", "继续坚持"}, "继续坚持"),
        "abandon-refused");
    ASSERT_TRUE(stayed);
    EXPECT_EQ(countMismatches(*stayed, *page), 0) << "not back on the identity choice";

    // 模特: an alert asks once more; its button creates the account and signs in.
    ASSERT_EQ(clickAt(180, 540), 0);
    auto alert = alertShown("identity-alert");
    ASSERT_TRUE(alert);
    alert->writePNG(screenPath("zorvan-task-identity-alert.png"));
    EXPECT_EQ(service_->stub().count("/app/reg.php"), 0u) << "created before the confirmation";
    const auto logins = service_->stub().count("/app/login.php");
    auto done = pressAlertButton(
        alertButtonPixel("提示", "选择身份后将无法更改，请再次确认", "确认", {"取消"}, "确认"),
        "identity-confirmed");
    ASSERT_TRUE(done);
    EXPECT_TRUE(eventually([&] { return roleOfPhone(phone) == "model"; }, kPatienceSeconds))
        << "no model account for the number";
    EXPECT_EQ(service_->stub().count("/app/reg.php"), 1u);
    EXPECT_TRUE(eventually([&] { return service_->stub().count("/app/login.php") > logins; },
                           kPatienceSeconds))
        << "not signed in after registering";
    auto after = settledCapture([](const gfx::Image& shot) { return !dimmed(shot); });
    ASSERT_TRUE(after);
    after->writePNG(screenPath("zorvan-task-registered.png"));
    EXPECT_TRUE(stopAndReadScreenshot());
    expectEveryCallAnsweredFromDemoData();
}

TEST_F(DemoTaskTest, SignedOutAChatFromAWebListAsksForTheSignInFirst) {
    startAtHome();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(eventually([&] { return webPackageInstalled(); }, kPatienceSeconds))
        << "the web package was never installed";
    // 找模特's page with its people from the service, once the first one's 私信 button (the
    // page's red at the right end of the row) is drawn.
    // The first button from the top: the band of rows holding its red, ended by a row without.
    auto chatButton = [](const gfx::Image& shot) -> std::optional<gfx::Point> {
        int left = kShotWidth, right = -1, top = -1, bottom = -1;
        for (int y = 200; y < 700; ++y) {
            bool red = false;
            for (int x = 420; x < kShotWidth; ++x)
                if (near(shot.pixel(x, y), 230, 86, 106, 20)) {
                    red = true;
                    left = std::min(left, x), right = std::max(right, x);
                }
            if (red && top < 0) top = y;
            if (red) bottom = y;
            if (!red && top >= 0) break;
        }
        if (top < 0 || right - left < 40 || bottom - top < 10) return std::nullopt;
        return gfx::Point{float(left + right) / 2, float(top + bottom) / 2};
    };
    auto list = clickUntilShown({160, 600}, [&](const gfx::Image& shot) {
        return !showsHomeTiles(shot) && !near(shot.pixel(88, 348), 255, 255, 255, 10) &&
               chatButton(shot).has_value();
    });
    ASSERT_TRUE(list) << "the list never showed its people";
    const gfx::Point button = *chatButton(*list);
    auto signIn = clickUntilShown(button, [](const gfx::Image& shot) {
        return formGrey(shot, 320, 900) && formGrey(shot, 320, 520);
    });
    if (!signIn && window_.lastCapture())
        window_.lastCapture()->writePNG(screenPath("zorvan-task-chat-signed-out.png"));
    ASSERT_TRUE(signIn) << "the sign-in page did not open";
    signIn->writePNG(screenPath("zorvan-task-chat-signed-out-sign-in.png"));
    EXPECT_TRUE(stopAndReadScreenshot());
}

TEST_F(DemoTaskTest, ACacheClearedThroughItsConfirmationIsEmptyAndShownAsZero) {
    // Pictures the web pages left behind: 2.5 MB in the program's web picture cache.
    const auto cache =
        std::filesystem::path(home()) / "Documents" / "near_collision_img_web_support_dir";
    std::filesystem::create_directories(cache);
    std::ofstream(cache / "page-picture.jpg", std::ios::binary) << std::string(2'500'000, '\x5a');
    auto cacheBytes = [&] {
        std::uintmax_t total = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(cache))
            if (entry.is_regular_file()) total += entry.file_size();
        return total;
    };
    startAtHome();
    if (HasFatalFailure()) return;
    signInOnTheMineTab("13800138000");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(window_.lastCapture());
    // The settings button at the right of the Mine page's bar, then 清理缓存.
    auto page = clickAndSettle({590, 84}, window_.lastCapture(), "settings");
    ASSERT_TRUE(page);
    page = clickAndSettle({320, 386}, page, "cache-page");
    ASSERT_TRUE(page);
    page->writePNG(screenPath("zorvan-task-cache-before.png"));
    // The web pictures' row: its size, then the question.
    ASSERT_EQ(clickAt(320, 263), 0);
    auto alert = alertShown("cache-alert");
    ASSERT_TRUE(alert);
    alert->writePNG(screenPath("zorvan-task-cache-alert.png"));
    EXPECT_GE(cacheBytes(), 2'500'000u) << "cleared before the confirmation";
    auto after = pressAlertButton(
        alertButtonPixel("提示", "确定清除所有页面缓存？", "确认", {"取消"}, "确认"), "cleared");
    ASSERT_TRUE(after);
    EXPECT_TRUE(eventually([&] { return cacheBytes() == 0; }, kPatienceSeconds));
    // The row's size changes from 2.50MB to 0.00MB, and nothing else on the page.
    after =
        settledCapture([&](const gfx::Image& shot) { return countMismatches(shot, *page) > 0; });
    ASSERT_TRUE(after) << "the size shown never changed";
    long outside = 0, inside = 0;
    for (int y = 0; y < kShotHeight; ++y)
        for (int x = 0; x < kShotWidth; ++x)
            if (!(after->pixel(x, y) == page->pixel(x, y)))
                ++(y >= 218 && y < 308 && x >= 400 ? inside : outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    after->writePNG(screenPath("zorvan-task-cache-cleared.png"));
    auto rendered = stopAndReadScreenshot();
    ASSERT_TRUE(rendered);
    EXPECT_EQ(countMismatches(*after, *rendered), 0);
}

TEST_F(DemoTaskTest, TheCardsSharePanelShowsOverTheDimmedCardAndEscapeClosesItAlone) {
    startAtHome();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(window_.lastCapture());
    auto card = openFirstModelsCard();
    ASSERT_TRUE(card);
    // The share button at the right of the card's bar: the panel, white, over the dimmed card.
    auto panelShown = [&](const gfx::Image& shot) {
        auto top = shot.pixel(320, 40), cardTop = card->pixel(320, 40);
        return near(shot.pixel(320, 1000), 255, 255, 255, 0) && top.r < cardTop.r * 0.7 &&
               near(shot.pixel(600, 800), 255, 255, 255, 0);
    };
    ASSERT_EQ(clickAt(590, 84), 0);
    auto panel = settledCapture(panelShown);
    if (!panel && window_.lastCapture())
        window_.lastCapture()->writePNG(screenPath("zorvan-task-share-unsettled.png"));
    ASSERT_TRUE(panel) << "no share panel";
    panel->writePNG(screenPath("zorvan-task-share-panel.png"));
    // Escape is the panel's 取消: the card stays, as it was.
    ASSERT_EQ(key("Escape"), 0);
    auto back = settledCapture([&](const gfx::Image& shot) { return !panelShown(shot); });
    ASSERT_TRUE(back);
    EXPECT_EQ(countMismatches(*back, *card), 0) << "not the card as before";
    EXPECT_TRUE(stopAndReadScreenshot());
    expectEveryCallAnsweredFromDemoData();
}

// The first filled button of a page's red (its "微信支付"), scanning rows from the top below the
// web screen's bar; a point inside it.
std::optional<gfx::Point> firstRedButton(const gfx::Image& shot) {
    for (int y = kTableTop + 10; y < kShotHeight - 120; y += 2)
        for (int x = 0; x < kShotWidth / 2; x += 2)
            if (near(shot.pixel(x, y), 230, 86, 106, 6) &&
                near(shot.pixel(x + 20, y + 14), 230, 86, 106, 6))
                return gfx::Point{float(x + 10), float(y + 14)};
    return std::nullopt;
}

// The page's green of a confirmed payment ("支付成功" and the order under it).
bool showsPaid(const gfx::Image& shot) {
    int green = 0;
    for (int y = kTableTop; y < kShotHeight - 120; y += 2)
        for (int x = 0; x < kShotWidth; x += 2)
            if (near(shot.pixel(x, y), 46, 139, 87, 40)) ++green;
    return green > 20;
}

// Signed in, a card opened from a tile's page; then the network to the web host is cut: the
// card's booking page still comes from the installed package, its WeChat payment goes through
// the partner stand-in, and the page says it is paid once the service has verified it.
TEST_F(DemoTaskTest, ABookingFromThePackageIsPaidThroughThePartnerWhileTheWebHostIsCut) {
    startAtHome({"--partner-pay", "accept"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(eventually([&] { return webPackageInstalled(); }, kPatienceSeconds))
        << "the web package was never installed";
    signInOnTheMineTab("13800138000");
    if (HasFatalFailure()) return;
    auto home = clickUntilShown({240, 1090}, showsHomeTiles);
    ASSERT_TRUE(home) << "not back home";
    // 找模特's page, its people from the service, and the first one's card.
    auto list = clickUntilShown({160, 600}, [](const gfx::Image& shot) {
        return !near(shot.pixel(88, 348), 255, 255, 255, 10) &&
               !near(shot.pixel(88, 348), 246, 246, 246, 10);
    });
    ASSERT_TRUE(list) << "the list never showed its people";
    const auto cards = service_->stub().count("/mobile_app/event/get_detail_info.php");
    auto card = clickUntilShown({200, 368}, [&](const gfx::Image& shot) {
        return service_->stub().count("/mobile_app/event/get_detail_info.php") > cards &&
               countMismatches(shot, *list) > 100000;
    });
    ASSERT_TRUE(card) << "the card never opened";
    card->writePNG(screenPath("zorvan-task-booking-card.png"));

    service_->cutWebPages();
    service_->stub().server().clearRequests();
    // The card's booking button, left of its chat button: the booking page, from the package.
    auto book = clickUntilShown({170, 1085}, [&](const gfx::Image& shot) {
        return firstRedButton(shot).has_value() && countMismatches(shot, *card) > 100000;
    });
    if (!book && window_.lastCapture())
        window_.lastCapture()->writePNG(screenPath("zorvan-task-booking-page.png"));
    ASSERT_TRUE(book) << "the booking page never showed";
    book->writePNG(screenPath("zorvan-window-web-package-page.png"));
    for (const auto& request : service_->stub().server().requests())
        EXPECT_NE(request.path.rfind("/web-host/book/", 0), 0u) << "asked the web host";

    // 微信支付: the order from the service, the partner's acceptance, the service's word.
    auto pay = firstRedButton(*book);
    ASSERT_TRUE(pay);
    ASSERT_EQ(clickAt(*pay), 0);
    auto paid = settledCapture(showsPaid);
    if (!paid && window_.lastCapture())
        window_.lastCapture()->writePNG(screenPath("zorvan-task-booking-paid.png"));
    ASSERT_TRUE(paid) << "the page never said the payment was made";
    paid->writePNG(screenPath("zorvan-window-web-payment-result.png"));
    EXPECT_EQ(requestsFor("/web-host/pay/order").size(), 1u);
    EXPECT_GE(service_->stub().count("/ecpay/tenpay_wxapp_return_verify.php"), 1u);

    // 查看订单, in place of the payment buttons: the order page (from the package too) lists
    // the booking as paid, as the store has it.
    auto seeOrder = firstRedButton(*paid);
    ASSERT_TRUE(seeOrder) << "no way to the order";
    ASSERT_EQ(clickAt(*seeOrder), 0);
    auto listed = settledCapture([&](const gfx::Image& shot) {
        return !requestsFor("/web-host/orders").empty() && countMismatches(shot, *paid) > 20000 &&
               showsPaid(shot);
    });
    if (!listed && window_.lastCapture())
        window_.lastCapture()->writePNG(screenPath("zorvan-task-order-page.png"));
    ASSERT_TRUE(listed) << "the order page never listed the booking as paid";
    listed->writePNG(screenPath("zorvan-window-order-page.png"));
    {
        auto held = service_->store().db().lock();
        demo::StoreQuery q(service_->store().db(),
                           "select b.paid from bookings b join accounts a on a.user_id = b.buyer"
                           " where a.phone = '13800138000'");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(0), 1);
    }
    EXPECT_TRUE(stopAndReadScreenshot());
}

// A card's share code, as the camera sees it printed: the home scanner opens that card.
TEST_F(DemoTaskTest, ScanningACardsShareCodeFromTheCameraFolderOpensThatCard) {
    const std::string camera = work_.file("camera");
    std::filesystem::create_directories(camera);
    const std::string code =
        demo::DemoPeople::shareCardAddress(service_->stub().server().baseUrl(), "1002");
    ASSERT_TRUE(qrCameraFrame(code)->writePNG(camera + "/shot-1.png"));
    programEnv_["ZORVAN_CAMERA"] = camera;
    startAtHome();
    if (HasFatalFailure()) return;
    signInOnTheMineTab("13800138000");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(clickUntilShown({240, 1090}, showsHomeTiles)) << "not back home";
    auto cardAsked = [&] {
        for (const auto& call : service_->stub().calls())
            if (call.path == "/mobile_app/event/get_detail_info.php" && call.text("v_id") == "1002")
                return true;
        return false;
    };
    ASSERT_FALSE(cardAsked());
    // The QR button at the right of the home bar; the scanner reads the shot and goes.
    ASSERT_EQ(clickAt(590, 84), 0);
    auto card = settledCapture([&](const gfx::Image& shot) {
        return cardAsked() && !dimmed(shot) && !showsHomeTiles(shot);
    });
    if (!card && window_.lastCapture())
        window_.lastCapture()->writePNG(screenPath("zorvan-task-scanned-card.png"));
    ASSERT_TRUE(card) << "the scanned card never opened";
    card->writePNG(screenPath("zorvan-window-scanned-card.png"));
    EXPECT_TRUE(stopAndReadScreenshot());
}

TEST_F(DemoTaskTest, EscapeClosesTheCameraNoticeThenLeavesThePresentedScanner) {
    startAtHome();
    if (HasFatalFailure()) return;
    // Scanning is for those signed in; then back to the home tab.
    signInOnTheMineTab("13800138000");
    if (HasFatalFailure()) return;
    ASSERT_EQ(clickAt(240, 1090), 0);
    ASSERT_TRUE(eventually([&] { return capture() && showsHomeTiles(*window_.lastCapture()); },
                           kPatienceSeconds));
    // The QR button at the right of the home bar presents the scanner; without a camera it
    // says so in an alert over it.
    ASSERT_EQ(clickAt(590, 84), 0);
    // The scanner's picture moves, so these waits are for a condition, not a settled window.
    gfx::ImagePtr notice;
    ASSERT_TRUE(
        eventually([&] { return (notice = capture()) && dimmed(*notice) && scannerWhole(*notice); },
                   kPatienceSeconds))
        << "no scanner with its camera notice";
    notice->writePNG(screenPath("zorvan-task-scanner-notice.png"));
    // The first Escape answers the notice, the second leaves the scanner.
    auto scanner = window_.keyUntil(
        "Escape", [&](const gfx::Image& shot) { return !dimmed(shot); }, "scanner-notice",
        ProgramWindow::Settle::No);
    ASSERT_TRUE(scanner) << "the notice stayed";
    EXPECT_FALSE(showsHomeTiles(*scanner));
    EXPECT_TRUE(window_.keyUntil("Escape", showsHomeTiles, "scanner", ProgramWindow::Settle::No))
        << "still on the scanner";
    EXPECT_TRUE(stopAndReadScreenshot());
}

TEST_F(DemoTaskTest, TypingInChatLeavesNoEmptyBandAndTheEmojiPanelGoesWhenTypingAgain) {
    startAtHome();
    if (HasFatalFailure()) return;
    signInOnTheMineTab("13800138000");
    if (HasFatalFailure()) return;
    // Home, 找模特, the first model's card, then 聊天.
    ASSERT_TRUE(clickUntilShown({240, 1090}, showsHomeTiles)) << "not back home";
    auto card = openFirstModelsCard();
    ASSERT_TRUE(card);
    // The input bar's grey along the very bottom of the window: nothing below it.
    auto barAtBottom = [](const gfx::Image& shot) {
        for (int y = kShotHeight - 6; y < kShotHeight; ++y)
            if (!near(shot.pixel(150, y), 244, 244, 246, 2)) return false;
        return true;
    };
    auto chat = clickUntilShown({467, 1085}, [&](const gfx::Image& shot) {
        return barAtBottom(shot) && countMismatches(shot, *card) > 0;
    });
    ASSERT_TRUE(chat);
    ASSERT_TRUE(barAtBottom(*chat));
    // Typed and sent with Return: the message's pink bubble shows, the bar stays at the bottom.
    ASSERT_EQ(clickAt(270, 1092), 0);
    ASSERT_EQ(typeText("hello there"), 0);
    ASSERT_EQ(key("Return"), 0);
    auto sent = settledCapture([&](const gfx::Image& shot) {
        for (int y = 140; y < 1000; y += 2)
            if (near(shot.pixel(420, y), 255, 127, 168, 4)) return true;
        return false;
    });
    if (!sent && window_.lastCapture())
        window_.lastCapture()->writePNG(screenPath("zorvan-task-chat-unsent.png"));
    ASSERT_TRUE(sent) << "no bubble for the sent text";
    sent->writePNG(screenPath("zorvan-task-chat-sent.png"));
    EXPECT_TRUE(barAtBottom(*sent)) << "an empty band below the input bar";
    // The emoji button raises the bar over its panel (emoji along the bottom) ...
    ASSERT_EQ(clickAt(503, 1092), 0);
    auto panel = settledCapture([&](const gfx::Image& shot) { return !barAtBottom(shot); });
    ASSERT_TRUE(panel) << "no emoji panel";
    panel->writePNG(screenPath("zorvan-task-chat-emoji.png"));
    // ... and its keyboard button, now where the emoji button was on the raised bar, goes back
    // to typing: the panel is gone and the bar is at the bottom again.
    ASSERT_EQ(clickAt(503, 706), 0);
    auto typing = settledCapture(barAtBottom);
    if (!typing && window_.lastCapture())
        window_.lastCapture()->writePNG(screenPath("zorvan-task-chat-panel-stayed.png"));
    ASSERT_TRUE(typing) << "the emoji panel stayed";
    // The conversation shows as before, down to the bar.
    long changed = 0;
    for (int y = 130; y < 1040; ++y)
        for (int x = 0; x < kShotWidth; ++x)
            if (!(typing->pixel(x, y) == sent->pixel(x, y))) ++changed;
    EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace zorvan::testing
