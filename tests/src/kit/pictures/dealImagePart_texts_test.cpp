/*
 * Tests the text helpers in dealImagePart: dates in the China zone, whole day and week
 * differences, clock-based stamps and codes, path pieces, number and hex conversions, and the
 * opacity table for effect pictures. The fixture records the device zone when it is built and
 * restores it in TearDown, so tests may move the zone freely. Most checks are tables of cases
 * traced by name, and the opacity test also runs writers and readers on several threads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fnd/date.h"
#include "kit/pictures/dealImagePart.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

using Text = std::optional<std::string>;

// Tests move the device's zone; it is put back afterwards.
class DealImagePartTextsTest : public AppTest {
  protected:
    void TearDown() override {
        fnd::date::setLocalZone(zone_);
        AppTest::TearDown();
    }
    // Captured when the fixture is built, before any test body changes the zone.
    std::string zone_ = fnd::date::localZone();
};

TEST_F(DealImagePartTextsTest, DatesReadAndWriteInTheChinaZone) {
    struct Case {
        const char* name;
        std::function<std::string()> run;
        std::string expected;
    };
    // The China zone is UTC+8, so the first local day ends at 57600 seconds (16 hours). Eight
    // o'clock plus one second local is stamp 1. Malformed 14-digit texts, a month of 13, and a
    // weekday of 8 all give an empty string.
    std::vector<Case> cases = {
        {"epoch shown", [] { return dealImagePart::get_local_show_time_stamp(0); }, "1970-01-01"},
        {"last second of the first china day",
         [] { return dealImagePart::get_local_show_time_stamp(57599); }, "1970-01-01"},
        {"first second of the second",
         [] { return dealImagePart::get_local_show_time_stamp(57600); }, "1970-01-02"},
        {"full stamp",
         [] { return std::to_string(dealImagePart::get_time_stamp("1970-01-01 08:00:01")); }, "1"},
        {"day stamp",
         [] { return std::to_string(dealImagePart::get_show_time_stamp("1970-01-02")); }, "57600"},
        {"nonsense", [] { return std::to_string(dealImagePart::get_time_stamp("yesterday")); },
         "0"},
        {"china text", [] { return dealImagePart::get_date_china_week("20140307090503"); },
         "2014年03月07日 星期五 09:05:03"},
        {"sunday", [] { return dealImagePart::get_date_china_week("20140309000000"); },
         "2014年03月09日 星期日 00:00:00"},
        {"short stamp", [] { return dealImagePart::get_date_china_week("2014030709050"); }, ""},
        {"month 13", [] { return dealImagePart::get_date_china_week("20141307090503"); }, ""},
        {"letters", [] { return dealImagePart::get_date_china_week("2014030709050x"); }, ""},
        {"weekday 8", [] { return dealImagePart::weekcount(8); }, ""},
    };
    // The device's own zone must not matter.
    fnd::date::setLocalZone("America/New_York");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), c.expected);
    }
}

TEST_F(DealImagePartTextsTest, WholeDaysAndWeeksBetweenDates) {
    struct Case {
        Text first, second;
        int days, weeks;
    };
    // Berlin moves its clocks on 30 March 2014; days stay whole across it.
    fnd::date::setLocalZone("Europe/Berlin");
    // Weeks are whole days divided by 7 and cut toward zero: 8 days give 1, −14 give −2, and 2
    // give 0. Trailing spaces are accepted, while a missing or unreadable date gives 0 for both.
    for (const Case& c : std::vector<Case>{
             {"2014-03-01", "2014-03-15", 14, 2},
             {"2014-03-15", "2014-03-01", -14, -2},
             {"2014-03-01 ", "2014-03-09 ", 8, 1},
             {"2014-03-29", "2014-03-31", 2, 0},
             {"2013-12-31", "2014-01-01", 1, 0},
             {std::nullopt, "2014-03-01", 0, 0},
             {"2014-03-01", "soon", 0, 0},
         }) {
        SCOPED_TRACE(c.first.value_or("nil") + " → " + c.second.value_or("nil"));
        EXPECT_EQ(dealImagePart::Day_compare_two_date_other_date(c.first, c.second), c.days);
        EXPECT_EQ(dealImagePart::Week_compare_two_date_other_date(c.first, c.second), c.weeks);
    }
}

TEST_F(DealImagePartTextsTest, StampsFollowTheClock) {
    useVirtualClock(1394183103);  // 2014-03-07 09:05:03 UTC
    EXPECT_EQ(dealImagePart::get_now_time_stamp(), 1394183103);
    std::string code = dealImagePart::getGifRandomPrefixCode();
    // The code is MI plus the 14-digit UTC stamp, so the random part starts at index 16 and must
    // be decimal below 10000.
    ASSERT_EQ(code.rfind("MI20140307090503", 0), 0u) << code;
    std::string number = code.substr(16);
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_LT(std::stoi(number), 10000);
}

TEST_F(DealImagePartTextsTest, PathPiecesAndNumbers) {
    struct Case {
        const char* name;
        Text got, expected;
    };
    // TwoCD keeps everything from the last slash. OneCD keeps everything from the slash before it
    // and needs two slashes, so a leading slash counts. The general form does the same with any
    // separator character.
    for (const Case& c : std::vector<Case>{
             {"last piece", dealImagePart::get_back_sub_dir("a/b/c.jpg"), "c.jpg"},
             {"no separator", dealImagePart::get_back_sub_dir("c.jpg"), "c.jpg"},
             {"from the last slash", dealImagePart::getFileNameFromTwoCD("a/b/c.jpg"), "/c.jpg"},
             {"two-cd without slash", dealImagePart::getFileNameFromTwoCD("c.jpg"), std::nullopt},
             {"two-cd of nil", dealImagePart::getFileNameFromTwoCD(std::nullopt), std::nullopt},
             {"from the one before", dealImagePart::getFileNameFromOneCD("a/b/c.jpg"), "/b/c.jpg"},
             {"leading slash", dealImagePart::getFileNameFromOneCD("/b/c.jpg"), "/b/c.jpg"},
             {"one slash", dealImagePart::getFileNameFromOneCD("b/c.jpg"), std::nullopt},
             {"no slash", dealImagePart::getFileNameFromOneCD("c.jpg"), std::nullopt},
             {"other separator",
              dealImagePart::getSeperateNameFromFileNameByTwo_withCode("x_y_z", '_'), "_y_z"},
             {"first digits", dealImagePart::getNumberFromString("ab12cd34"), "12"},
             {"no digits", dealImagePart::getNumberFromString("abc"), ""},
             {"at most 99", dealImagePart::getNumberFromString(std::string(120, '7')),
              std::string(99, '7')},
             {"low byte of 300", dealImagePart::getFFfromInt(300), "2c"},
             {"one digit padded", dealImagePart::getFFfromInt(10), "0a"},
             {"negative", dealImagePart::getFFfromInt(-1), "ff"},
             {"text value", dealImagePart::getFFfromStr("511px"), "ff"},
             {"not a number", dealImagePart::getFFfromStr("px"), "00"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
    EXPECT_TRUE(dealImagePart::isEmptyArray(nullptr));
    EXPECT_TRUE(dealImagePart::isEmptyArray(nlohmann::json::array()));
    EXPECT_FALSE(dealImagePart::isEmptyArray(nlohmann::json::array({1})));
}

TEST_F(DealImagePartTextsTest, OpacityTableKnowsOnlyItsEffects) {
    dealImagePart::init_color();
    const std::string effect = "effect_film.png";
    // init_color gives the effect a value between 0.5 and 0.85, while re_init_color sets exactly
    // 0.75.
    float first = dealImagePart::return_color_toumin(effect);
    EXPECT_GE(first, 0.5f);
    EXPECT_LE(first, 0.85f);
    EXPECT_EQ(dealImagePart::return_color_toumin("unknown.png"), 1.0f);
    // Replacing works only for keys already in the table. An unknown key stays at 1.0 and is not
    // added.
    dealImagePart::replace_object_with_key(0.3f, "unknown.png");
    EXPECT_EQ(dealImagePart::return_color_toumin("unknown.png"), 1.0f);
    dealImagePart::replace_object_with_key(0.3f, effect);
    EXPECT_EQ(dealImagePart::return_color_toumin(effect), 0.3f);
    dealImagePart::re_init_color();
    EXPECT_EQ(dealImagePart::return_color_toumin(effect), 0.75f);

    // Writers and readers on several threads at once (the thread sanitizer build checks it).
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Odd threads write 0.5 and even threads read. Thread 0 re-initialises at the end, so the
        // final value is at most 0.85 whatever order the threads run in.
        threads.emplace_back([t, &effect] {
            for (int i = 0; i < 200; ++i) {
                if (t % 2) {
                    dealImagePart::replace_object_with_key(0.5f, effect);
                } else if (dealImagePart::return_color_toumin(effect) > 1) {
                    ADD_FAILURE();
                }
            }
            if (t == 0) dealImagePart::init_color();
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(dealImagePart::return_color_toumin(effect), 0.85f);
}

}  // namespace
}  // namespace zorvan::testing
