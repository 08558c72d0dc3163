#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/geocoder.h"
#include "device/location_manager.h"
#include "device/location_stand_in.h"
#include "fnd/run_loop.h"
#include "support/app_test.h"

namespace {

using device::Coordinate;
using device::LocationManager;
using device::LocationStandIn;

// Writes down what its manager told it.
class LocationRecorder : public device::LocationManagerDelegate {
  public:
    // The raw status is recorded. The tests below show kNotDetermined as 0, kDenied as 2,
    // kAuthorizedAlways as 3 and kAuthorizedWhenInUse as 4.
    void locationManager_didChangeAuthorizationStatus(LocationManager&, int status) override {
        events.push_back("status " + std::to_string(status));
    }
    void locationManager_didUpdateToLocation_fromLocation(
        LocationManager&, const Coordinate& to, const std::optional<Coordinate>& from) override {
        // Latitudes are cut to int, so 23.1 prints as 23; "none" marks an update with no earlier
        // fix.
        events.push_back("at " + std::to_string(int(to.latitude)) + " from " +
                         (from ? std::to_string(int(from->latitude)) : "none"));
    }
    void locationManager_didFailWithError(LocationManager&, int code) override {
        events.push_back("fail " + std::to_string(code));
    }
    std::vector<std::string> events;
};

class LocationTest : public zorvan::testing::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        LocationStandIn::reset();
    }
    void TearDown() override {
        LocationStandIn::reset();
        AppTest::TearDown();
    }
    // Keeps running ready work until runOnce(0) returns false, so calls queued by other queued
    // calls also arrive before the checks.
    static void drain() {
        while (fnd::RunLoop::main().runOnce(0)) {
        }
    }
    std::shared_ptr<LocationManager> managerFor(const std::shared_ptr<LocationRecorder>& r) {
        auto m = LocationManager::create();
        m->setDelegate(r);
        return m;
    }
};

TEST_F(LocationTest, CallsArriveOnTheMainRunLoopInOrder) {
    auto recorder = std::make_shared<LocationRecorder>();
    LocationStandIn::setAuthorizationStatus(device::kAuthorizedWhenInUse);
    auto manager = managerFor(recorder);
    manager->startUpdatingLocation();
    LocationStandIn::deliverLocation({23, 113});
    LocationStandIn::deliverLocation({39, 116});
    LocationStandIn::failWithError(1);
    EXPECT_TRUE(recorder->events.empty()) << "nothing is told before the run loop turns";
    drain();
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"status 4", "at 23 from none", "at 39 from 23", "fail 1"}));
    EXPECT_EQ(manager->location(), (Coordinate{39, 116}));
}

// A fix reaches location() only when services are on, the status is an authorized one and updating
// has started; each other row takes one of these away.
TEST_F(LocationTest, PositionsNeedServicesPermissionAndUpdating) {
    struct Case {
        const char* name;
        bool services;
        int status;
        bool updating;
        bool told;
    };
    const std::vector<Case> cases = {
        {"allowed always", true, device::kAuthorizedAlways, true, true},
        {"not updating", true, device::kAuthorizedAlways, false, false},
        {"services off", false, device::kAuthorizedAlways, true, false},
        {"denied", true, device::kDenied, true, false},
        {"restricted", true, device::kRestricted, true, false},
        {"not determined", true, device::kNotDetermined, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset keeps one row's services and status from carrying into the next.
        LocationStandIn::reset();
        LocationStandIn::setServicesEnabled(c.services);
        LocationStandIn::setAuthorizationStatus(c.status);
        EXPECT_EQ(LocationManager::locationServicesEnabled(), c.services);
        EXPECT_EQ(LocationManager::authorizationStatus(), c.status);
        auto manager = LocationManager::create();
        if (c.updating) manager->startUpdatingLocation();
        LocationStandIn::deliverLocation({10, 20});
        drain();
        EXPECT_EQ(manager->location().has_value(), c.told);
    }
}

// Every request is recorded whatever the status. The scripted answer applies only while
// undetermined: the first request has no answer, the second turns the status to always (status 3),
// and the third's denied answer is ignored.
TEST_F(LocationTest, RequestsAreRecordedAndAnsweredOnlyWhileUndetermined) {
    auto recorder = std::make_shared<LocationRecorder>();
    auto manager = managerFor(recorder);
    manager->requestWhenInUseAuthorization();  // no answer scripted: stays undetermined
    EXPECT_EQ(LocationManager::authorizationStatus(), device::kNotDetermined);
    LocationStandIn::setRequestAnswer(device::kAuthorizedAlways);
    manager->requestAlwaysAuthorization();
    LocationStandIn::setRequestAnswer(device::kDenied);
    manager->requestAlwaysAuthorization();  // already decided
    drain();
    EXPECT_EQ(LocationStandIn::authorizationRequests(),
              (std::vector<std::string>{"when_in_use", "always", "always"}));
    EXPECT_EQ(LocationManager::authorizationStatus(), device::kAuthorizedAlways);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"status 0", "status 3"}));
}

TEST_F(LocationTest, GoneManagerOrDelegateHearsNothing) {
    LocationStandIn::setAuthorizationStatus(device::kAuthorizedAlways);
    auto recorder = std::make_shared<LocationRecorder>();
    auto manager = managerFor(recorder);
    manager->startUpdatingLocation();
    LocationStandIn::deliverLocation({1, 2});
    manager.reset();
    drain();
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(LocationStandIn::liveManagers(), 0);

    auto other = LocationManager::create();
    // The manager does not keep its delegate alive, yet its fix still updates location() with
    // nobody told.
    other->setDelegate(std::make_shared<LocationRecorder>());  // dies at once
    other->startUpdatingLocation();
    LocationStandIn::deliverLocation({1, 2});
    drain();  // a dead delegate is a silent no-op
    EXPECT_TRUE(other->location().has_value());
}

// A missing or a null place gives no places and kNoResult, while a scripted error wins over a
// scripted place. The callback is counted to show it runs exactly once, only after draining, and
// the request coordinate is recorded.
TEST_F(LocationTest, GeocoderAnswersTheScriptedPlace) {
    struct Case {
        const char* name;
        std::optional<nlohmann::json> place;
        int error;
        std::size_t places;
        int expectedError;
    };
    const std::vector<Case> cases = {
        {"a city", nlohmann::json{{"City", "广州市"}}, 0, 1, 0},
        {"no place", std::nullopt, 0, 0, device::Geocoder::kNoResult},
        {"null place", nlohmann::json(nullptr), 0, 0, device::Geocoder::kNoResult},
        {"failure", nlohmann::json{{"City", "x"}}, 2, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocationStandIn::reset();
        LocationStandIn::setPlace(c.place);
        LocationStandIn::setGeocodeError(c.error);
        int calls = 0;
        std::vector<nlohmann::json> got;
        int gotError = -1;
        // The geocoder is not kept by the caller: it lives until its answer is given.
        device::Geocoder::create()->reverseGeocodeLocation(
            {23.1, 113.3}, [&](const std::vector<nlohmann::json>& places, int error) {
                ++calls;
                got = places;
                gotError = error;
            });
        EXPECT_EQ(calls, 0);
        drain();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got.size(), c.places);
        EXPECT_EQ(gotError, c.expectedError);
        if (c.places) {
            EXPECT_EQ(got[0]["City"], "广州市");
        }
        EXPECT_EQ(LocationStandIn::geocodeRequests(), (std::vector<Coordinate>{{23.1, 113.3}}));
    }
}

// A standing fix reaches an updating manager once its status turns authorized, and a denied or
// unanswered request gets only statuses. With no fix, each attempt reports fail 0. In the "no fix"
// row, starting records status 0 and fail 0, then the when-in-use answer records status 4 and fail
// 0 again.
TEST_F(LocationTest, AStandingFixReachesEachUpdatingManagerOnceAllowedAndNoFixIsAFailure) {
    struct Case {
        const char* name;
        std::optional<Coordinate> fix;
        std::optional<int> answer;  // the user's answer to a request
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"allowed when asked",
         Coordinate{23, 113},
         device::kAuthorizedWhenInUse,
         {"status 0", "status 4", "at 23 from none"}},
        {"never allowed", Coordinate{23, 113}, std::nullopt, {"status 0"}},
        {"denied", Coordinate{23, 113}, device::kDenied, {"status 0", "status 2"}},
        {"no fix",
         std::nullopt,
         device::kAuthorizedWhenInUse,
         {"status 0", "fail 0", "status 4", "fail 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocationStandIn::reset();
        LocationStandIn::setRequestAnswer(c.answer);
        LocationStandIn::setStandingFix(c.fix);
        auto recorder = std::make_shared<LocationRecorder>();
        auto manager = managerFor(recorder);
        manager->startUpdatingLocation();
        drain();
        // As the city screen does: an undetermined status is asked about.
        manager->requestWhenInUseAuthorization();
        drain();
        EXPECT_EQ(recorder->events, c.events);
    }
    // Without a standing fix, starting tells nothing: the script alone speaks.
    LocationStandIn::reset();
    // Authorized from the start, so only the status given when the delegate is set is recorded.
    LocationStandIn::setAuthorizationStatus(device::kAuthorizedAlways);
    auto recorder = std::make_shared<LocationRecorder>();
    auto manager = managerFor(recorder);
    manager->startUpdatingLocation();
    drain();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"status 3"}));
}

TEST_F(LocationTest, ReverseGeocodingNamesTheNearestPlaceWithinItsRadius) {
    LocationStandIn::setPlaces(
        {{{23.1291, 113.2644}, {{"City", "广州市"}}}, {{22.5431, 114.0579}, {{"City", "深圳市"}}}});
    struct Case {
        const char* name;
        Coordinate at;
        std::string city;  // "" for no place
    };
    const std::vector<Case> cases = {
        {"the city's centre", {23.1291, 113.2644}, "广州市"},
        {"a suburb", {23.30, 113.40}, "广州市"},
        {"nearer the other city", {22.70, 113.95}, "深圳市"},
        {"far from any", {45.0, 10.0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string city = "none";
        device::Geocoder::create()->reverseGeocodeLocation(
            c.at, [&](const std::vector<nlohmann::json>& places, int error) {
                // "?" marks a place without a City member; "none" would remain only if the
                // callback never ran.
                city = places.empty() ? "" : places.front().value("City", "?");
                EXPECT_EQ(error, places.empty() ? device::Geocoder::kNoResult : 0);
            });
        drain();
        EXPECT_EQ(city, c.city);
    }
    // A scripted place still wins.
    LocationStandIn::setPlace(nlohmann::json{{"City", "杭州市"}});
    std::string city;
    device::Geocoder::create()->reverseGeocodeLocation(
        {23.1291, 113.2644},
        [&](const std::vector<nlohmann::json>& places, int) { city = places.front()["City"]; });
    drain();
    EXPECT_EQ(city, "杭州市");
}

// A coordinate is accepted as exactly two numbers split by one comma, with spaces allowed around
// them. Latitude must lie within ±90 and longitude within ±180. The other rows are rejected:
// out-of-range values, one or three parts, words, trailing characters, an empty part, NaN and
// empty text.
TEST_F(LocationTest, ACoordinateIsReadFromLatitudeCommaLongitude) {
    struct Case {
        const char* text;
        std::optional<Coordinate> coordinate;
    };
    const std::vector<Case> cases = {
        {"23.1291,113.2644", Coordinate{23.1291, 113.2644}},
        {" -33.5 , -70.25 ", Coordinate{-33.5, -70.25}},
        {"90,180", Coordinate{90, 180}},
        {"91,0", std::nullopt},
        {"0,-181", std::nullopt},
        {"23.1", std::nullopt},
        {"23.1,113.2,5", std::nullopt},
        {"north,east", std::nullopt},
        {"23.1x,113", std::nullopt},
        {",113", std::nullopt},
        {"nan,1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocationStandIn::parseCoordinate(c.text), c.coordinate);
    }
}

}  // namespace
