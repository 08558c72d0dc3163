/*
 * Tests province and city lookup against small tables written into a test bundle, then against the
 * tables the application ships. Province.txt is an array of id and name pairs, and City.txt is an
 * object keyed by six-digit province id. The fixture writes both in SetUp and each test reads them
 * only through ModelCardEditorObject's static lookups. The cases cover numeric and text ids, a
 * province without cities, a city list no province names, missing or broken files, and round trips
 * from an id to names and back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "service/ModelCardEditorObject.h"
#include "src/service/test_bundle.h"
#include "support/app_test.h"

namespace {

using zorvan::ModelCardEditorObject;
using Strings = std::vector<std::string>;
using Name = std::optional<std::string>;

// Ids as numbers and as texts, a province without cities and a city list no province names.
constexpr const char* kProvinces = R"([
  {"id": 101029, "value": "广东"},
  {"id": "101001", "value": "北京"},
  {"id": "101030", "value": "西藏"}
])";
// The "555555" list has no province of its own, so lookups by id reach it even though no province
// name does.
constexpr const char* kCities = R"({
  "101029": [{"id": 101029001, "value": "广州市"}, {"id": "101029002", "value": "深圳市"}],
  "101001": [{"id": "101001001", "value": "北京市"}],
  "555555": [{"id": "555555001", "value": "无名市"}]
})";

class CityLookupTest : public zorvan::testing::AppTest {
  protected:
    // bundle_ is optional so the test bundle is made after AppTest::SetUp and destroyed before
    // AppTest::TearDown.
    void SetUp() override {
        AppTest::SetUp();
        bundle_.emplace();
        bundle_->write("Province.txt", kProvinces);
        bundle_->write("City.txt", kCities);
    }
    void TearDown() override {
        bundle_.reset();
        AppTest::TearDown();
    }
    std::optional<zorvan::testing::TestBundle> bundle_;
};

TEST_F(CityLookupTest, NamesOfALocationId) {
    struct Case {
        const char* locationId;
        Name province;
        Strings cities;
        Name city;
    };
    const Strings provinces = {"广东", "北京", "西藏"};
    // The first six characters of an id pick the city list even without a matching province, as
    // "555555001" shows. An id shorter than six characters, or an empty one, finds nothing.
    // provinceArr always lists every province in file order.
    const std::vector<Case> cases = {
        {"101029001", "广东", {"广州市", "深圳市"}, "广州市"},  // numeric ids match texts
        {"101029002", "广东", {"广州市", "深圳市"}, "深圳市"},
        {"101029999", "广东", {"广州市", "深圳市"}, std::nullopt},
        {"101030001", "西藏", {}, std::nullopt},
        {"999999001", std::nullopt, {}, std::nullopt},
        {"555555001", std::nullopt, {"无名市"}, "无名市"},
        {"", std::nullopt, {}, std::nullopt},
        {"10102", std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto names = ModelCardEditorObject::provinceCityObjectForLocationId(c.locationId);
        ASSERT_TRUE(names) << c.locationId;
        EXPECT_EQ(names->provinceArr(), provinces) << c.locationId;
        EXPECT_EQ(names->provinceStr(), c.province) << c.locationId;
        EXPECT_EQ(names->cityArr(), c.cities) << c.locationId;
        EXPECT_EQ(names->cityStr(), c.city) << c.locationId;
    }
}

TEST_F(CityLookupTest, CitiesOfAProvinceAndIdsOfNames) {
    struct Cities {
        const char* province;
        Strings cities;
    };
    // An unknown or empty province, or one without cities, gives an empty list.
    for (const auto& c :
         std::vector<Cities>{{"广东", {"广州市", "深圳市"}}, {"西藏", {}}, {"无名", {}}, {"", {}}})
        EXPECT_EQ(ModelCardEditorObject::cityArrayForProvince(c.province), c.cities) << c.province;

    struct Id {
        const char* province;
        const char* city;
        const char* id;
    };
    // A pair that names no listed city falls back to "101029001". That happens even for 北京, whose
    // own city is "101001001", and for 西藏, which has no cities.
    const std::vector<Id> ids = {
        {"广东", "深圳市", "101029002"},
        {"北京", "北京市", "101001001"},
        // An unknown province is looked up as the default province.
        {"无名", "深圳市", "101029002"},
        {"无名", "无名市", "101029001"},
        // A city of another province is no city of this one.
        {"北京", "广州市", "101029001"},
        {"西藏", "拉萨市", "101029001"},
        {"", "", "101029001"},
    };
    for (const auto& c : ids)
        EXPECT_EQ(ModelCardEditorObject::locationIdForProvince_city(c.province, c.city), c.id)
            << c.province << "/" << c.city;
}

TEST_F(CityLookupTest, MissingOrBrokenTablesCountAsEmpty) {
    const std::vector<std::pair<const char*, const char*>> tables = {
        {nullptr, nullptr}, {"[{\"id\": 1", "{"}, {"{\"id\": 1}", "[]"}};
    for (const auto& [provinces, cities] : tables) {
        fnd::file::removeAll(bundle_->file("Province.txt"));
        fnd::file::removeAll(bundle_->file("City.txt"));
        if (provinces) bundle_->write("Province.txt", provinces);
        if (cities) bundle_->write("City.txt", cities);
        // The result is used without a check, since NamesOfALocationId asserts a result is always
        // present. Broken tables must still give empty lists, no names and the fallback id.
        auto names = ModelCardEditorObject::provinceCityObjectForLocationId("101029001");
        EXPECT_TRUE(names->provinceArr().empty());
        EXPECT_FALSE(names->provinceStr());
        EXPECT_TRUE(names->cityArr().empty());
        EXPECT_FALSE(names->cityStr());
        EXPECT_TRUE(ModelCardEditorObject::cityArrayForProvince("广东").empty());
        EXPECT_EQ(ModelCardEditorObject::locationIdForProvince_city("广东", "广州市"), "101029001");
    }
}

// The tables the application ships: every province has cities, every city id belongs to its
// province, and every pair of names leads back to its id.
TEST(BundledCityTables, EveryCityRoundTripsThroughItsNames) {
    auto read = [](const char* name) {
        auto path = fnd::Bundle::main().pathForResource(name);
        EXPECT_TRUE(path) << name;
        // A missing or unreadable resource becomes null JSON, so the asserts below fail instead of
        // throwing.
        return fnd::json::parse(fnd::file::read(path.value_or("")).value_or("")).value_or(nullptr);
    };
    auto provinces = read("Province.txt");
    auto cities = read("City.txt");
    ASSERT_TRUE(provinces.is_array());
    ASSERT_GE(provinces.size(), 34u);
    std::set<std::string> seen;
    for (const auto& province : provinces) {
        std::string id = fnd::json::text(province, "id"), name = fnd::json::text(province, "value");
        // Province ids have six characters, and each city id has nine and starts with its
        // province's id. seen catches a city id repeated across provinces.
        ASSERT_EQ(id.size(), 6u) << name;
        const auto& list = fnd::json::member(cities, id);
        ASSERT_TRUE(list.is_array() && !list.empty()) << name;
        for (const auto& city : list) {
            std::string cityId = fnd::json::text(city, "id");
            EXPECT_EQ(cityId.size(), 9u) << cityId;
            EXPECT_EQ(cityId.substr(0, 6), id) << cityId;
            EXPECT_TRUE(seen.insert(cityId).second) << cityId;
        }
    }
    auto home = ModelCardEditorObject::provinceCityObjectForLocationId("101029001");
    EXPECT_EQ(home->provinceStr(), "广东");
    EXPECT_EQ(home->cityStr(), "广州市");
    // For every shipped city, province and city names lead to an id, and that id leads back to the
    // same two names.
    for (const auto& name : home->provinceArr())
        for (const auto& city : ModelCardEditorObject::cityArrayForProvince(name)) {
            auto id = ModelCardEditorObject::locationIdForProvince_city(name, city);
            auto back = ModelCardEditorObject::provinceCityObjectForLocationId(id);
            EXPECT_EQ(back->provinceStr(), name) << city;
            EXPECT_EQ(back->cityStr(), city) << name;
        }
}

}  // namespace
