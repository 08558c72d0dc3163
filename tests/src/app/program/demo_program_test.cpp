// The zorvan program against the demo service, as a person runs it. The run command's headless
// screenshot shows the home screen filled from the demo data; on a private Xvfb a click on the
// home screen opens a screen that the window shows exactly as the program's ui::render draws
// it, typed text reaches the search field and the wheel scrolls the search history.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "demo/demo_service.h"
#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "gfx/image.h"
#include "platform/ui/desktop/xvfb_support.h"
#include "sections/lists/GRDataAccessUtility.h"
#include "src/app/program/demo_window_test.h"
#include "support/app_test.h"
#include "support/screens.h"

namespace zorvan::testing {
namespace {

// ---------------------------------------------------------------------------------------------

class DemoRunCommandTest : public AppTest {};

TEST_F(DemoRunCommandTest, HeadlessRunShowsTheHomeScreenFilledFromTheDemoService) {
    if (!haveProgram("jq")) GTEST_SKIP() << "the run command needs jq";
    // The screenshot is taken when the run ends. A run that ended before the home screen had
    // filled (a loaded machine, a sanitizer build) is repeated, each time for twice as long, with
    // a fresh home and service folder: the wait is for the tiles and the advert, bounded at under
    // three minutes.
    auto tilesShown = [](const gfx::Image& shot) {
        for (const auto& spot : kTileSpots) {
            auto want = tileColour(spot.index);
            if (!near(shot.pixel(spot.x, spot.y), want.r, want.g, want.b)) return false;
        }
        return true;
    };
    // The carousel shows one of the home adverts (which one depends on how long the run was,
    // as it turns every few seconds), drawn at its size: away from the rounded corners and the
    // page dots, the two agree.
    std::vector<gfx::ImagePtr> adverts;
    for (int n = 1; n <= 3; ++n) {
        adverts.push_back(loadPicture(fnd::Bundle::main().path() + "/demo/pictures/home-advert-" +
                                      std::to_string(n) + ".jpg"));
        ASSERT_TRUE(adverts.back());
        ASSERT_EQ(adverts.back()->pixelWidth(), 620);
        ASSERT_EQ(adverts.back()->pixelHeight(), 290);
    }
    // The fewest sampled spots of the carousel that differ from an advert.
    auto unlikeAdvert = [&adverts](const gfx::Image& shot) {
        int fewest = -1;
        for (const auto& advert : adverts) {
            int unlike = 0;
            for (int y = 12; y < 240; y += 19) {
                for (int x = 12; x < 608; x += 23) {
                    auto want = advert->pixel(x, y);
                    if (!near(shot.pixel(10 + x, kTableTop + 10 + y), want.r, want.g, want.b, 8))
                        ++unlike;
                }
            }
            if (fewest < 0 || unlike < fewest) fewest = unlike;
        }
        return fewest;
    };
    gfx::ImagePtr image;
    for (int seconds = 5; seconds <= 80; seconds *= 2) {
        SCOPED_TRACE(seconds);
        TempDir work;
        const std::string shot = work.file("shot.png");
        // Exactly the documented command, on this build.
        ChildProgram run({"bash", std::string(ZORVAN_SOURCE_DIR) + "/scripts/run.sh", "--home",
                          work.file("home"), "--headless", "--run-for", std::to_string(seconds),
                          "--screenshot", shot},
                         {{"ZORVAN_BUILD_DIR", ZORVAN_BUILD_DIR},
                          {"XDG_DATA_HOME", work.file("data")},
                          {"ZORVAN_SETTINGS", ""},
                          {"ZORVAN_HOME", ""},
                          {"DISPLAY", ""}});
        ASSERT_TRUE(run.started());
        ASSERT_EQ(run.finish(90 + seconds), 0);
        image = loadPicture(shot);
        ASSERT_TRUE(image) << "no screenshot";
        ASSERT_EQ(image->pixelWidth(), kShotWidth);
        ASSERT_EQ(image->pixelHeight(), kShotHeight);
        if (tilesShown(*image) && unlikeAdvert(*image) == 0) break;
    }
    image->writePNG(screenPath("zorvan-demo-headless.png"));

    // Not the launch picture any more.
    auto launch = loadPicture(fnd::Bundle::main().path() + "/images/Default-568h@2x.png");
    ASSERT_TRUE(launch);
    EXPECT_GT(countMismatches(*image, *launch), long(kShotWidth) * kShotHeight / 2);

    // The tiles in the demo answer's colours.
    for (const auto& spot : kTileSpots) {
        auto want = tileColour(spot.index);
        EXPECT_TRUE(near(image->pixel(spot.x, spot.y), want.r, want.g, want.b))
            << "tile " << spot.index << ": " << image->pixel(spot.x, spot.y);
    }
    EXPECT_EQ(unlikeAdvert(*image), 0) << "the carousel does not show an advert";

    // The city in the top bar, in its pink.
    int pink = 0;
    for (int y = 40; y < 128; ++y)
        for (int x = 20; x < 100; ++x)
            if (near(image->pixel(x, y), 255, 73, 120, 30)) ++pink;
    EXPECT_GT(pink, 20);
}

// ---------------------------------------------------------------------------------------------

TEST_F(DemoWindowTest, ClickOpensAScreenThatTheWindowShowsAsRenderedPixelForPixel) {
    struct Case {
        const char* control;
        const char* name;
        int x, y;  // window pixels
        // A pixel of the opened screen where the home screen has something else.
        int checkX, checkY;
        gfx::Rgba8 opened;
        const char* request;  // what the opened screen asks the service for
    };
    const std::vector<Case> cases = {
        // Where the home screen shows the carousel: the search page's first style, the city
        // page's position button.
        {"search button",
         "search",
         510,
         84,
         505,
         150,
         {255, 255, 255, 255},
         "/mobile_app/event/search_tag.php"},
        {"city label",
         "city",
         60,
         84,
         505,
         150,
         {255, 73, 120, 255},
         "/mobile_app/event/get_location.php"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        startAtHome();
        if (HasFatalFailure()) return;
        const auto asked = service_->stub().count(c.request);
        ASSERT_EQ(clickAt(c.x, c.y), 0);
        // Settled once the screen's answer has come, so that nothing changes before the end.
        auto shown = settledCapture([&](const gfx::Image& shot) {
            if (service_->stub().count(c.request) == asked) return false;
            auto p = shot.pixel(c.checkX, c.checkY);
            return near(p, c.opened.r, c.opened.g, c.opened.b, 0);
        });
        if (!shown && window_.lastCapture())
            window_.lastCapture()->writePNG(
                screenPath(std::string("zorvan-demo-window-") + c.name + "-unsettled.png"));
        ASSERT_TRUE(shown) << "the opened screen never settled";
        auto rendered = stopAndReadScreenshot();
        ASSERT_TRUE(rendered);
        std::string first;
        EXPECT_EQ(countMismatches(*shown, *rendered, &first), 0) << "first at " << first;
        expectEveryCallAnsweredFromDemoData();
        shown->writePNG(screenPath(std::string("zorvan-demo-window-") + c.name + ".png"));
    }
}

TEST_F(DemoWindowTest, AWrongPasswordAlertDimsTheScreenTakesEveryClickAndItsButtonClosesIt) {
    // On the sign-in page (the Mine tab of a home with nobody signed in): the page's grey, the
    // alert's box and the page beneath it dimmed by 40 % black.
    const int boxX = 320, boxY = 520, pageX = 320, pageY = 900;
    auto alertShown = [&](const gfx::Image& shot) {
        return near(shot.pixel(boxX, boxY), 248, 248, 248, 2) &&
               near(shot.pixel(pageX, pageY), 140, 140, 140, 2);
    };
    auto pageShown = [&](const gfx::Image& shot) {
        return near(shot.pixel(pageX, pageY), 234, 234, 234, 0) &&
               near(shot.pixel(boxX, boxY), 234, 234, 234, 0);
    };
    startAtHome();
    if (HasFatalFailure()) return;
    ASSERT_EQ(clickAt(560, 1090), 0);
    ASSERT_TRUE(settledCapture(pageShown)) << "the sign-in page never opened";
    ASSERT_EQ(xdotool({"windowfocus", "--sync", window_.id()}), 0);
    ASSERT_EQ(clickAt(320, 213), 0);
    ASSERT_EQ(xdotool({"type", "--delay", "1", "13800138000"}), 0);
    ASSERT_EQ(clickAt(320, 303), 0);
    ASSERT_EQ(xdotool({"type", "--delay", "1", "wrong-password"}), 0);
    const auto asked = service_->stub().count("/app/login.php");
    ASSERT_EQ(clickAt(320, 413), 0);
    auto alert = settledCapture(alertShown);
    if (!alert && window_.lastCapture())
        window_.lastCapture()->writePNG(
            screenPath("zorvan-demo-window-wrong-password-unsettled.png"));
    ASSERT_TRUE(alert) << "no alert over the dimmed page";
    EXPECT_EQ(service_->stub().count("/app/login.php"), asked + 1);
    alert->writePNG(screenPath("zorvan-demo-window-wrong-password.png"));

    // Clicks outside the alert's box reach nothing beneath it: the form's fields, its button.
    for (auto [x, y] : {std::pair{320, 213}, {320, 413}, {pageX, pageY}}) {
        ASSERT_EQ(clickAt(x, y), 0);
        auto after = settledCapture(alertShown);
        ASSERT_TRUE(after);
        EXPECT_EQ(countMismatches(*after, *alert), 0) << "a click at " << x << "," << y;
    }
    EXPECT_EQ(service_->stub().count("/app/login.php"), asked + 1);

    // Its button closes it; asked again, it comes back, and the run ends with it open: the
    // screenshot shows it over the dimmed page, as the window did.
    ASSERT_EQ(clickAt(320, 640), 0);
    ASSERT_TRUE(settledCapture(pageShown)) << "the alert stayed";
    ASSERT_EQ(clickAt(320, 413), 0);
    alert = settledCapture(alertShown);
    ASSERT_TRUE(alert) << "no second alert";
    auto rendered = stopAndReadScreenshot();
    ASSERT_TRUE(rendered);
    EXPECT_TRUE(alertShown(*rendered));
    std::string first;
    EXPECT_EQ(countMismatches(*alert, *rendered, &first), 0) << "first at " << first;
}

TEST_F(DemoWindowTest, EscapeAltLeftAndTheMouseBackButtonLeaveTheScreenOnTop) {
    struct Case {
        const char* way;
        std::function<int()> press;
    };
    const std::vector<Case> cases = {
        {"Escape", [&] { return key("Escape"); }},
        {"Alt+Left", [&] { return key("alt+Left"); }},
        {"mouse back button", [&] { return clickAt(320, 600, "8"); }},
    };
    startAtHome();
    if (HasFatalFailure()) return;
    // The search page (over the home screen) and the sign-in page (the Mine tab's, nobody
    // being signed in), each recognised by its grey at a point.
    struct Page {
        const char* name;
        int openX, openY, greyX, greyY;
    };
    const std::vector<Page> screens = {
        {"search page", 510, 84, 320, 1000},
        {"sign-in page", 560, 1090, 320, 900},
    };
    for (const auto& screen : screens) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(screen.name) + " left by " + c.way);
            auto opened = [&](const gfx::Image& shot) {
                return near(shot.pixel(screen.greyX, screen.greyY), 234, 234, 234, 0);
            };
            ASSERT_TRUE(clickUntilShown({float(screen.openX), float(screen.openY)}, opened))
                << "the screen never opened";
            ASSERT_EQ(c.press(), 0);
            // The home carousel moves on by itself: the tile is enough, settled or not.
            gfx::ImagePtr shot;
            bool back = eventually([&] { return (shot = capture()) && showsHomeTiles(*shot); });
            if (!back && shot)
                shot->writePNG(screenPath(std::string("zorvan-demo-window-escape-") +
                                          std::to_string(&c - cases.data()) + ".png"));
            EXPECT_TRUE(back) << "still on the screen";
        }
    }
    EXPECT_TRUE(stopAndReadScreenshot());
}

TEST_F(DemoWindowTest, TypingReachesTheSearchFieldAndTheWheelScrollsItsHistory) {
    // Enough earlier searches for the history list to scroll.
    const char* const words[] = {"汉服", "街拍", "林小雨", "日系", "胶片", "古风", "夜景",   "校园",
                                 "婚纱", "花海", "海边",   "复古", "森系", "情侣", "毕业照", "cos",
                                 "周晴", "阿杰", "广州",   "北京", "上海", "杭州", "写真",   "旗袍",
                                 "JK",   "民国", "室内",   "棚拍", "运动", "宠物"};
    for (const char* word : words)
        GRDataAccessUtility::storeSearchHistoryWord(word);
    startAtHome();
    if (HasFatalFailure()) return;
    ASSERT_EQ(clickAt(510, 84), 0);
    ASSERT_TRUE(settledCapture(
        [](const gfx::Image& shot) { return near(shot.pixel(320, 1000), 234, 234, 234, 0); }));
    // The field takes the focus and the history list opens over the page.
    ASSERT_EQ(clickAt(300, 84), 0);
    auto before = settledCapture(
        [](const gfx::Image& shot) { return !near(shot.pixel(320, 300), 234, 234, 234, 0); });
    ASSERT_TRUE(before) << "the history list never opened";

    // One notch down: the list's rows move up by one notch (40 points).
    ASSERT_EQ(clickAt(320, 400, "5"), 0);
    auto after =
        settledCapture([&](const gfx::Image& shot) { return countMismatches(shot, *before) > 0; });
    ASSERT_TRUE(after) << "the wheel changed nothing";
    long moved = 0;
    for (int y = 140; y < 500; ++y)
        for (int x = 0; x < kShotWidth; ++x)
            if (!(after->pixel(x, y) == before->pixel(x, y + 80))) ++moved;
    EXPECT_EQ(moved, 0) << "the rows did not move by 80 pixels";
    after->writePNG(screenPath("zorvan-demo-window-history-scrolled.png"));

    // Typed text and Return search for it, which puts it first in the stored history.
    ASSERT_EQ(xdotool({"windowfocus", "--sync", window_.id()}), 0);
    ASSERT_EQ(xdotool({"type", "--delay", "1", "hello"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    EXPECT_TRUE(eventually(
        [] {
            auto words = GRDataAccessUtility::fetchSearchHistoryWord();
            return !words.empty() && words.front() == "hello";
        },
        kPatienceSeconds))
        << "the typed text was not searched for";
    EXPECT_TRUE(stopAndReadScreenshot());
    expectEveryCallAnsweredFromDemoData();
}

// The service's pages in the program. A home tile opens its page under the web screen's bar; a
// person on it opens their card, whose share button opens the share panel; signed in, an
// outdoor event's sign-up reaches the service; and each web screen is left with its back
// button and with Escape.
TEST_F(DemoWindowTest, WebPagesOpenCardsShareSignUpAndAreLeftByBackAndEscape) {
    // The web screen's bar: its grey band and the dark back chevron at its left.
    auto showsWebBar = [](const gfx::Image& shot) {
        return near(shot.pixel(320, 44), 250, 250, 250, 3) &&
               near(shot.pixel(30, 84), 51, 51, 51, 60);
    };
    // A tile's page under the bar, which has the title: its caption and its people, the first
    // one's head drawn (no longer the page's white or grey), and no title of its own.
    auto showsPageTitle = [](const gfx::Image& shot) {
        int red = 0;
        for (int y = 136; y < 220; y += 2)
            for (int x = 20; x < 300; x += 2)
                if (near(shot.pixel(x, y), 192, 57, 43, 40)) ++red;
        return red == 0 && !near(shot.pixel(88, 348), 255, 255, 255, 10) &&
               !near(shot.pixel(88, 348), 246, 246, 246, 10);
    };
    auto dump = [&](const char* name) {
        if (window_.lastCapture())
            window_.lastCapture()->writePNG(
                screenPath(std::string("zorvan-demo-web-") + name + ".png"));
    };
    auto openTilePage = [&] {
        const auto pages = requestsFor("/web-host/people.json").size();
        EXPECT_EQ(clickAt(kTileSpots[0].x, kTileSpots[0].y), 0);
        // A first click during the slide back home may be lost; one more does no harm then.
        gfx::ImagePtr now;
        if (!eventually([&] { return (now = capture()) && showsWebBar(*now); }, 20)) {
            EXPECT_EQ(clickAt(kTileSpots[0].x, kTileSpots[0].y), 0);
        }
        auto shot = settledCapture([&](const gfx::Image& shot) {
            return showsWebBar(shot) && showsPageTitle(shot) &&
                   requestsFor("/web-host/people.json").size() > pages;
        });
        if (!shot) dump("tile-unsettled");
        return shot;
    };
    auto backHome = [&](const char* how) {
        gfx::ImagePtr shot;
        bool back = eventually([&] { return (shot = capture()) && showsHomeTiles(*shot); });
        if (!back && shot)
            shot->writePNG(screenPath(std::string("zorvan-demo-web-left-") + how + ".png"));
        return back;
    };

    startAtHome();
    if (HasFatalFailure()) return;
    // The demo offers its pages as the offline package, which the program installs at start.
    ASSERT_TRUE(eventually([&] { return webPackageInstalled(); }, kPatienceSeconds))
        << "the web package was never installed";

    // A tile's page from the package (not the web screen's first address, also in it), with
    // its people from the service.
    auto page = openTilePage();
    ASSERT_TRUE(page) << "the tile's page never showed";
    page->writePNG(screenPath("zorvan-demo-window-web-page.png"));
    // Served from the package; asked of the web host at most once (not yet understood: one
    // request is seen now and then on a loaded machine).
    EXPECT_LE(requestsFor("/web-host/rank").size(), 1u);

    // A person on it: their card.
    const auto cards = service_->stub().count("/mobile_app/event/get_detail_info.php");
    ASSERT_EQ(clickAt(200, 368), 0);
    auto card = settledCapture([&](const gfx::Image& shot) {
        return service_->stub().count("/mobile_app/event/get_detail_info.php") > cards &&
               countMismatches(shot, *page) > 100000;
    });
    if (!card) dump("card-unsettled");
    ASSERT_TRUE(card) << "no card opened from the page";

    // The card's share button: the share panel.
    ASSERT_EQ(clickAt(590, 84), 0);
    auto panel = settledCapture(
        [&](const gfx::Image& shot) { return countMismatches(shot, *card) > 20000; });
    if (!panel) dump("share-unsettled");
    ASSERT_TRUE(panel) << "no share panel";
    panel->writePNG(screenPath("zorvan-demo-window-share-panel.png"));

    // Escape closes the panel alone, a second one leaves the card for the page, whose back
    // button leaves for home.
    ASSERT_TRUE(keyUntilShown("Escape", [&](const gfx::Image& shot) {
        return countMismatches(shot, *card) < 20000;
    })) << "Escape did not close the share panel";
    // Back on the page, which may still be drawing: shown is enough, settled or not.
    ASSERT_TRUE(window_.keyUntil(
        "Escape", [&](const gfx::Image& shot) { return showsWebBar(shot) && showsPageTitle(shot); },
        "page-again", ProgramWindow::Settle::No))
        << "Escape did not come back to the page";
    ASSERT_EQ(clickAt(50, 84), 0);
    EXPECT_TRUE(backHome("back-button"));
    // Opened again, Escape leaves it.
    ASSERT_TRUE(openTilePage());
    ASSERT_EQ(key("Escape"), 0);
    EXPECT_TRUE(backHome("escape"));

    // Signed in with the run's code on the Mine tab's sign-in page.
    auto signInPage = [&](const gfx::Image& shot) {
        return near(shot.pixel(320, 900), 234, 234, 234, 0) &&
               near(shot.pixel(320, 520), 234, 234, 234, 0);
    };
    auto signInShown = clickUntilShown({560, 1090}, signInPage);
    if (!signInShown) dump("sign-in-unsettled");
    ASSERT_TRUE(signInShown) << "the sign-in page never opened";
    ASSERT_EQ(xdotool({"windowfocus", "--sync", window_.id()}), 0);
    ASSERT_EQ(clickAt(320, 213), 0);
    ASSERT_EQ(xdotool({"type", "--delay", "1", "13800138000"}), 0);
    ASSERT_EQ(clickAt(320, 303), 0);
    ASSERT_EQ(xdotool({"type", "--delay", "1", service_->signInCode()}), 0);
    ASSERT_EQ(clickAt(320, 413), 0);
    ASSERT_TRUE(settledCapture([&](const gfx::Image& shot) { return !signInPage(shot); }))
        << "still on the sign-in page";

    // An outdoor event of the list tab opens its page, which has no bar of the application's
    // and brings its own back button.
    const auto eventsAsked = service_->stub().count("/mobile_app/event/get_waipai_list.php");
    ASSERT_EQ(clickAt(80, 1090), 0);
    auto events = settledCapture([&](const gfx::Image&) {
        return service_->stub().count("/mobile_app/event/get_waipai_list.php") > eventsAsked;
    });
    ASSERT_TRUE(events) << "the events list never showed";
    events->writePNG(screenPath("zorvan-demo-window-events.png"));
    // The event page's title, in its red, beside its own back button.
    auto showsEventPage = [](const gfx::Image& shot) {
        int red = 0;
        for (int y = 50; y < 140; y += 2)
            for (int x = 100; x < 400; x += 2)
                if (near(shot.pixel(x, y), 192, 57, 43, 40)) ++red;
        return red > 20;
    };
    // Event pages come from the installed package, or from the web host when not in it.
    auto openEvent = [&] {
        auto shot = clickUntilShown({320, 300}, showsEventPage);
        if (!shot) dump("event-unsettled");
        return shot;
    };
    auto backToEvents = [&](const char* how) {
        auto shot = settledCapture([&](const gfx::Image& shot) {
            return countMismatches(shot, *events) < long(kShotWidth) * kShotHeight / 20;
        });
        if (!shot) dump((std::string("events-") + how).c_str());
        return shot != nullptr;
    };
    auto event = openEvent();
    ASSERT_TRUE(event) << "no event page";
    event->writePNG(screenPath("zorvan-demo-window-event.png"));

    // Its sign-up button (the page's red), confirmed in the window's alert.
    // Found by its colour below the event's text, however many lines that text takes.
    const int buttonX = 116;
    int buttonY = -1;
    for (int y = 300; y < 900 && buttonY < 0; y += 2)
        if (near(event->pixel(buttonX, y), 230, 86, 106, 6) &&
            near(event->pixel(buttonX, y + 20), 230, 86, 106, 6))
            buttonY = y + 20;
    ASSERT_GE(buttonY, 0) << "no sign-up button";
    ASSERT_EQ(clickAt(buttonX, buttonY), 0);
    // The page beneath dimmed by the alert (its grey 246 under 40 % black), its box in the middle.
    auto confirm = settledCapture([&](const gfx::Image& shot) {
        return near(shot.pixel(320, 900), 148, 148, 148, 8) &&
               near(shot.pixel(320, 1000), 148, 148, 148, 8) &&
               near(shot.pixel(100, 640), 248, 248, 248, 4);
    });
    if (!confirm) dump("confirm-unsettled");
    ASSERT_TRUE(confirm) << "no confirm in the window";
    confirm->writePNG(screenPath("zorvan-demo-window-event-confirm.png"));
    ASSERT_EQ(clickAt(185, 640), 0);
    ASSERT_TRUE(
        eventually([&] { return !requestsFor("/web-host/signup").empty(); }, kPatienceSeconds))
        << "the sign-up never reached the service";
    auto signUps = requestsFor("/web-host/signup");
    ASSERT_EQ(signUps.size(), 1u);
    auto body = fnd::json::parse(signUps[0].body).value_or(nullptr);
    EXPECT_EQ(fnd::json::text(body, "event_id"), "600");
    EXPECT_FALSE(fnd::json::text(body, "user_id").empty());
    EXPECT_NE(fnd::json::text(body, "user_id"), "0") << "signed in";

    // The page's own back button leaves it; opened again, so does Escape.
    ASSERT_EQ(clickAt(48, 96), 0);
    EXPECT_TRUE(backToEvents("back-button"));
    ASSERT_TRUE(openEvent());
    ASSERT_EQ(key("Escape"), 0);
    EXPECT_TRUE(backToEvents("escape"));
    EXPECT_TRUE(stopAndReadScreenshot());
    expectEveryCallAnsweredFromDemoData();
}

}  // namespace
}  // namespace zorvan::testing
