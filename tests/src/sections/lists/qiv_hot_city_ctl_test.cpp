/*
 * Tests the city choice screen: the grid of served cities, choosing one, the position button
 * through each location state, the back button, and the screen's lifetime during its request. The
 * fixture scripts the cities answer on the stub and sets LocationStandIn's services, authorization
 * and place. It then opens the screen in a window and waits until the cities request is over.
 * Choices and closings reach a listener that serves as both navigation and city delegate, switch
 * notifications are counted, and shown alerts are read as notices. Each loop case closes its
 * alerts and drops the window and screen before the next case, since alerts and LocationStandIn
 * are shared.
 */
#include "sections/lists/qiv_hot_city_ctl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/location_stand_in.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/run_loop.h"
#include "fnd/user_defaults.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/pango_text_measurer.h"
#include "kit/nav_request_delegate.h"
#include "sections/lists/qiv_hot_choose_city_delegate.h"
#include "src/service/service_test_fixture.h"
#include "support/fixtures.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/scroll_view.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using device::LocationStandIn;

// Hears the choice and the closing of the screen.
class CityListener : public nav_request_delegate, public qiv_hot_choose_city_delegate {
  public:
    void close_view() override { ++closed; }
    void select_city(const std::string& name) override { chosen.push_back(name); }
    int closed = 0;
    std::vector<std::string> chosen;
};

class CityChoiceTest : public ServiceTest {
  protected:
    const char* kCitiesPath = "/mobile_app/event/get_location.php";

    void SetUp() override {
        ServiceTest::SetUp();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
        // Reset clears whatever location state an earlier test left behind.
        LocationStandIn::reset();
        listener_ = std::make_shared<CityListener>();
        // Counts each posting of the switch notification from here on, so a test can check how
        // many choices were announced.
        switches_ = count(qiv_hot_city_ctl::kSwitchCityNotification);
    }
    void TearDown() override {
        closeAlerts();
        window_.reset();
        ctl_.reset();
        drain();
        LocationStandIn::reset();
        ServiceTest::TearDown();
    }

    // Runs every ready main-loop task until none is left, so answers and alerts queued by the last
    // step are handled.
    static void drain() {
        while (fnd::RunLoop::main().runOnce(0)) {
        }
    }
    // Opens the screen and waits until the served cities have arrived.
    void open() {
        // The screen starts with 广州 as its current city.
        ctl_ = qiv_hot_city_ctl::create(Json{{"city", "广州"}});
        ctl_->setNav_delegate(listener_);
        ctl_->setCity_delegate(listener_);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->setRootViewController(ctl_);
        window_->makeKeyAndVisible();
        // Generous: a loaded machine or a sanitizer build can take many seconds for the answer.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return ctl_->isOverThread(); }, 90));
        drain();
    }
    std::vector<std::shared_ptr<ui::Button>> cityButtons() const {
        std::vector<std::shared_ptr<ui::Button>> buttons;
        // With no served cities the screen has no scroll view, and the list comes back empty.
        if (!ctl_->cityScroll()) return buttons;
        for (auto& v : ctl_->cityScroll()->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) buttons.push_back(b);
        return buttons;
    }
    std::shared_ptr<ui::Button> cityNamed(const std::string& name) const {
        for (auto& b : cityButtons())
            if (b->currentTitle() == name) return b;
        return nullptr;
    }
    static std::vector<std::string> notices() {
        std::vector<std::string> texts;
        for (auto& alert : ui::AlertView::visibleAlertViews())
            texts.push_back(alert->message());
        return texts;
    }
    // The stored location id; only a text counts, as every request reads it.
    static std::string storedLocation() {
        return fnd::UserDefaults::standard()
            .string(net_word_img_down_load::kLocationKey)
            .value_or("");
    }
    static void closeAlerts() {
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        ui::testing::advance(1);  // dismissed alerts fade out on the clock
        drain();
    }
    void allowLocation() {
        LocationStandIn::setAuthorizationStatus(device::kAuthorizedWhenInUse);
        LocationStandIn::setPlace(Json{{"City", "广州市"}});
    }

    std::shared_ptr<CityListener> listener_;
    std::shared_ptr<Counter> switches_;
    std::shared_ptr<qiv_hot_city_ctl> ctl_;
    std::shared_ptr<ui::Window> window_;
};

// Builds n served cities named 城市0 onward with numeric ids from 101000, so every name and id is
// unique.
Json cities(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"name", "城市" + std::to_string(i)}, {"location_id", 101000 + i}});
    return list;
}

TEST_F(CityChoiceTest, GridHasThreeColumnsAndEveryCityCanBeReached) {
    struct Case {
        int count;
        int rows;
    };
    for (const auto& c : std::vector<Case>{{0, 0}, {1, 1}, {7, 3}, {30, 10}}) {
        SCOPED_TRACE(c.count);
        stub_->script(kCitiesPath, {StubAnswer::code("200", cities(c.count))});
        open();
        auto buttons = cityButtons();
        ASSERT_EQ(int(buttons.size()), c.count);
        // u is one unit of a 640-unit design width, here 0.5 point on a 320-point screen.
        const float w = 320, u = w / 640;
        for (int i = 0; i < c.count; ++i) {
            gfx::Rect f = buttons[i]->frame();
            EXPECT_EQ(buttons[i]->tag(), i);
            // Centers fall at one, three and five sixths of the width: 53.33, 160 and 266.67 for
            // columns 0 to 2. The seventh city (i = 6) starts row 2 in column 0.
            EXPECT_NEAR(f.origin.x + f.size.width / 2, float(2 * (i % 3) + 1) / 6 * w, 0.01);
            // Row centers start at 25 (50 units) and step 60 points, so the 7-city case has rows
            // centered at 25, 85 and 145.
            EXPECT_NEAR(f.origin.y + f.size.height / 2, 50 * u + (i / 3) * 60, 0.01);
            // Each button is 186.667 units wide, which is 93.33 points.
            EXPECT_NEAR(f.size.width, 186.667f * u, 0.01);
        }
        auto scroll = ctl_->cityScroll();
        ASSERT_TRUE(scroll);
        // The scroll view starts at 20 + 258 × 0.5 = 149 points.
        EXPECT_NEAR(scroll->frame().origin.y, 20 + 258 * u, 0.01);
        // Every button lies inside the scrollable content, so the last row can be reached.
        for (auto& b : buttons)
            EXPECT_LE(b->frame().origin.y + b->frame().size.height, scroll->contentSize().height);
        // Only with more than 8 rows must the content outgrow the scroll frame. The 30-city case
        // has 10 rows.
        if (c.rows > 8) {
            EXPECT_GT(scroll->contentSize().height, scroll->frame().size.height);
        }
        window_.reset();
        ctl_.reset();
        drain();
    }
}

TEST_F(CityChoiceTest, ChoosingAServedCityStoresItsIdAndTellsEveryone) {
    // Ids arrive as numbers or text; a name listed twice takes its first id.
    auto answer = fnd::json::parse(
        fnd::file::read(fixturePath("service/get_location_cities.json")).value_or(""));
    ASSERT_TRUE(answer);
    (*answer)["data"].push_back({{"name", "北京"}, {"location_id", "999999999"}});
    stub_->script(kCitiesPath, {StubAnswer::json(*answer)});
    open();
    struct Case {
        const char* name;
        const char* id;
    };
    const std::vector<Case> cases = {
        {"北京", "101010100"}, {"上海", "101020100"}, {"广州", "101029001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = cityNamed(c.name);
        ASSERT_TRUE(button);
        ASSERT_TRUE(ui::testing::tap(*button));
        // Each tap stores that city's id as text under the location key.
        EXPECT_EQ(storedLocation(), c.id);
    }
    EXPECT_EQ(listener_->chosen, (std::vector<std::string>{"北京", "上海", "广州"}));
    // Three taps give three choices, three switch notifications and three closings, with no alert.
    EXPECT_EQ(switches_->count, 3);
    EXPECT_EQ(listener_->closed, 3);
    EXPECT_TRUE(notices().empty());
}

TEST_F(CityChoiceTest, PositionButtonFollowsLocationStates) {
    struct Case {
        const char* name;
        bool services;
        int status;
        std::function<void()> script;  // after the screen opened
        std::string title;
        std::vector<std::string> noticesAtOpen;
    };
    const std::string off = qiv_hot_city_ctl::kServicesOffNotice;
    const std::vector<Case> cases = {
        {"located",
         true,
         device::kAuthorizedWhenInUse,
         [] {
             // With a position delivered and the place 广州市, the button shows 广州.
             LocationStandIn::deliverLocation({23.1, 113.3});
         },
         "广州",
         {}},
        {"waiting for a position", true, device::kAuthorizedAlways, [] {}, "定位中", {}},
        {"no place for the position",
         true,
         device::kAuthorizedAlways,
         [] {
             // A delivered position with no place found leaves the button at 定位中.
             LocationStandIn::setPlace(std::nullopt);
             LocationStandIn::deliverLocation({0, 0});
         },
         "定位中",
         {}},
        {"positioning fails later",
         true,
         device::kAuthorizedAlways,
         [] { LocationStandIn::failWithError(1); },
         "错误",
         {}},
        {"services off", false, device::kAuthorizedAlways, [] {}, "错误", {off}},
        {"denied", true, device::kDenied, [] {}, "错误", {off}},
        {"restricted", true, device::kRestricted, [] {}, "错误", {off}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocationStandIn::reset();
        // Each case starts from a found place, so only the case's services, status and script
        // decide the title.
        LocationStandIn::setPlace(Json{{"City", "广州市"}});
        LocationStandIn::setServicesEnabled(c.services);
        LocationStandIn::setAuthorizationStatus(c.status);
        open();
        EXPECT_EQ(notices(), c.noticesAtOpen);
        // The script runs after opening, so it acts on the screen already waiting for a position.
        c.script();
        drain();
        EXPECT_EQ(ctl_->positionButton()->titleForState(ui::ControlState::Normal), c.title);
        closeAlerts();
        window_.reset();
        ctl_.reset();
        drain();
    }
}

TEST_F(CityChoiceTest, UndeterminedStatusAsksForPermissionThenLocates) {
    LocationStandIn::setPlace(Json{{"City", "北京市"}});
    // After reset the status is undetermined, so opening asks for permission. The answer set here
    // lets positioning go on.
    LocationStandIn::setRequestAnswer(device::kAuthorizedWhenInUse);
    open();
    // Exactly one request was made, and it was for when-in-use.
    EXPECT_EQ(LocationStandIn::authorizationRequests(), (std::vector<std::string>{"when_in_use"}));
    LocationStandIn::deliverLocation({39.9, 116.4});
    drain();
    EXPECT_EQ(ctl_->positionButton()->currentTitle(), "北京");
}

TEST_F(CityChoiceTest, PositionButtonTapsGiveNotices) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string notice;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"still locating",
         [] { LocationStandIn::setAuthorizationStatus(device::kAuthorizedAlways); }, "定位中",
         true},
        {"location impossible", [] { LocationStandIn::setServicesEnabled(false); }, "定位错误",
         true},
        {"city not served",
         [] {
             LocationStandIn::setAuthorizationStatus(device::kAuthorizedAlways);
             LocationStandIn::setPlace(Json{{"City", "拉萨市"}});
         },
         "城市未开通", false},
        {"served city found",
         [] {
             LocationStandIn::setAuthorizationStatus(device::kAuthorizedAlways);
             LocationStandIn::setPlace(Json{{"City", "北京市"}});
         },
         "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocationStandIn::reset();
        // Clears the stored location id, so a case that stores nothing reads back as empty text.
        net_work_fun::net_fun_instance()->syn_set_stand_obj_key(
            nullptr, net_word_img_down_load::kLocationKey);
        c.setUp();
        open();
        // A position is delivered in every case, and the case's setup decides what the screen
        // makes of it.
        LocationStandIn::deliverLocation({1, 1});
        drain();
        closeAlerts();
        // Alerts from opening are closed first, so only the tap's notice is checked.
        int closedBefore = listener_->closed;
        ASSERT_TRUE(ui::testing::tap(*ctl_->positionButton()));
        drain();
        // Only a served, found city stores its id (101010100 for 北京) and shows no notice. Every
        // other case shows one notice and stores nothing.
        if (c.notice.empty()) {
            EXPECT_TRUE(notices().empty());
            EXPECT_EQ(storedLocation(), "101010100");
        } else {
            EXPECT_EQ(notices(), std::vector<std::string>{c.notice});
            EXPECT_EQ(storedLocation(), "");
        }
        // Every tap closes the screen except when the found city is not served.
        EXPECT_EQ(listener_->closed - closedBefore, c.closes ? 1 : 0);
        closeAlerts();
        window_.reset();
        ctl_.reset();
        drain();
    }
}

TEST_F(CityChoiceTest, NoServedCityAnswerLeavesNoGridAndNothingServed) {
    stub_->script(kCitiesPath, {StubAnswer::http(500)});
    allowLocation();
    open();
    // After a 500 answer there is no grid at all.
    EXPECT_FALSE(ctl_->cityScroll());
    LocationStandIn::deliverLocation({1, 1});
    drain();
    // The place 广州市 still resolves to 广州 without a cities answer.
    ASSERT_EQ(ctl_->positionButton()->currentTitle(), "广州");
    ASSERT_TRUE(ui::testing::tap(*ctl_->positionButton()));
    // With no served list the found city is not served, so the tap warns and no switch is
    // announced.
    EXPECT_EQ(notices(), std::vector<std::string>{"城市未开通"});
    EXPECT_EQ(switches_->count, 0);
}

TEST_F(CityChoiceTest, BackButtonClosesWithoutChoosing) {
    open();
    ASSERT_TRUE(ctl_->topBar()->leftButton());
    ASSERT_TRUE(ui::testing::tap(*ctl_->topBar()->leftButton()));
    // The back button closes once, with no choice and no switch notification.
    EXPECT_EQ(listener_->closed, 1);
    EXPECT_TRUE(listener_->chosen.empty());
    EXPECT_EQ(switches_->count, 0);
}

TEST_F(CityChoiceTest, ScreenReleasedDuringTheRequestLivesUntilItsAnswer) {
    // The answer reaches the screen through the main run loop, which has not turned yet.
    std::weak_ptr<qiv_hot_city_ctl> weak = qiv_hot_city_ctl::create(Json::object());
    ASSERT_FALSE(weak.expired()) << "the request keeps the screen";
    // Once the main loop delivers the answer, the screen is released. The stub saw exactly one
    // request.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return weak.expired(); }, 10));
    EXPECT_EQ(stub_->count(kCitiesPath), 1u);
}

TEST_F(CityChoiceTest, ScreenPicture) {
    stub_->script(kCitiesPath, {StubAnswer::fixture("get_location_cities.json")});
    allowLocation();
    // Text is measured with Pango for this picture, so the saved image shows real glyph widths.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    open();
    LocationStandIn::deliverLocation({23.1, 113.3});
    drain();
    auto picture = ui::render(*ctl_->view());
    ASSERT_TRUE(picture);
    // Writes the rendered screen to a file. The test checks only that the writing worked.
    EXPECT_TRUE(picture->writePNG(screenPath("city_choice.png")));
}

}  // namespace
}  // namespace zorvan::testing
