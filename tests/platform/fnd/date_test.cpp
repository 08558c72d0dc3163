/*
 * Checks fnd::date, which formats seconds since the epoch with yyyy-MM-dd style patterns in named
 * time zones and parses such text back. It also covers the process-wide local zone override and
 * the digit-only file stamp. Tests that read the current time use the fixture's virtual clock.
 * TearDown clears the local zone with an empty name, so later tests fall back to $TZ.
 */
#include "fnd/date.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/app_test.h"

namespace {

class DateTest : public zorvan::testing::AppTest {
  protected:
    void TearDown() override {
        fnd::date::setLocalZone("");
        AppTest::TearDown();
    }
};

TEST_F(DateTest, FormatsAndParsesInNamedZones) {
    struct Case {
        double seconds;
        std::string pattern, zone, text;
    };
    // 1700000000 is 22:13:20 in UTC, eight hours later in Shanghai (which crosses into the next
    // day) and five hours earlier in New York. The July case checks New York's four-hour
    // daylight-saving offset. -1 formats as one second before the epoch, so negative values work.
    const std::vector<Case> cases = {
        {1700000000, "yyyy-MM-dd HH:mm:ss", "Asia/Shanghai", "2023-11-15 06:13:20"},
        {1700000000, "yyyy-MM-dd HH:mm:ss", "America/New_York", "2023-11-14 17:13:20"},
        {1719849600, "yyyy-MM-dd HH:mm:ss", "America/New_York", "2024-07-01 12:00:00"},  // DST
        {1700000000, "yyyy-MM-dd HH:mm:ss", "UTC", "2023-11-14 22:13:20"},
        {1700000000, "yyyyMMddHHmmss", "UTC", "20231114221320"},
        {1700000000, "MM/dd HH:mm", "Asia/Shanghai", "11/15 06:13"},
        {1700000000, "yyyy-MM-dd", "Asia/Shanghai", "2023-11-15"},
        {-1, "yyyy-MM-dd HH:mm:ss", "UTC", "1969-12-31 23:59:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fnd::date::format(c.seconds, c.pattern, c.zone), c.text) << c.zone;
        // These patterns drop the seconds or the year, so parsing could not give back the same
        // value; only formatting is checked for them.
        if (c.pattern == "yyyy-MM-dd" || c.pattern == "MM/dd HH:mm") continue;  // lose time or year
        auto parsed = fnd::date::parse(c.text, c.pattern, c.zone);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*parsed, c.seconds) << c.text;
    }
}

TEST_F(DateTest, RejectsTextThatDoesNotMatch) {
    // Each text must fail: empty text, a missing time, trailing text, an impossible day, the wrong
    // field order and letters. parse therefore needs the whole text to match and checks that the
    // date exists.
    const std::vector<std::string> bad = {
        "",
        "2023-11-15",
        "2023-11-15 06:13:20 extra",
        "2023-02-30 00:00:00",
        "15/11/2023 06:13:20",
        "abc",
    };
    for (const auto& text : bad)
        EXPECT_FALSE(fnd::date::parse(text, "yyyy-MM-dd HH:mm:ss", "Asia/Shanghai").has_value())
            << text;
}

TEST_F(DateTest, LocalZoneAndNowText) {
    // With the clock at 1700000000 and the zone set, nowText and the one-argument format and parse
    // all use the local zone and the full date-time pattern.
    useVirtualClock(1700000000);
    fnd::date::setLocalZone("Asia/Shanghai");
    EXPECT_EQ(fnd::date::localZone(), "Asia/Shanghai");
    EXPECT_EQ(fnd::date::nowText(), "2023-11-15 06:13:20");
    EXPECT_EQ(fnd::date::format(1700000000), "2023-11-15 06:13:20");
    EXPECT_EQ(fnd::date::parse("2023-11-15 06:13:20"), 1700000000.0);

    fnd::date::setLocalZone("America/New_York");
    EXPECT_EQ(fnd::date::nowText(), "2023-11-14 17:13:20");

    // Without an override $TZ decides.
    fnd::date::setLocalZone("");
    // TZ is saved and restored by hand; Berlin is one hour ahead here, so 22:13:20 UTC shows as
    // 23:13:20.
    const char* saved = std::getenv("TZ");
    std::string previous = saved ? saved : "";
    setenv("TZ", "Europe/Berlin", 1);
    EXPECT_EQ(fnd::date::localZone(), "Europe/Berlin");
    EXPECT_EQ(fnd::date::nowText(), "2023-11-14 23:13:20");
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
}

TEST_F(DateTest, FileStampShape) {
    // A stamp is 18 digits. The first 14 are the UTC time as yyyyMMddHHmmss, with the .75 second
    // dropped, so it still shows :20. The rest is a tail that differs between calls.
    auto& clock = useVirtualClock(1700000000.75);
    std::string stamp = fnd::date::fileStamp();
    ASSERT_EQ(stamp.size(), 18u);
    for (char c : stamp)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << stamp;
    EXPECT_EQ(stamp.substr(0, 14), "20231114221320");  // UTC, whatever the local zone
    clock.advance(1);
    EXPECT_EQ(fnd::date::fileStamp().substr(0, 14), "20231114221321");
    EXPECT_EQ(fnd::date::fileStamp(0).substr(0, 14), "19700101000000");

    // The random tail varies, also when stamps are taken on several threads at once.
    std::set<std::string> tails;
    std::vector<std::thread> threads;
    // Four threads each make 50 stamps into their own slots, so no lock is needed. The time part
    // is fixed, and more than 100 distinct tails among the 200 shows the tail varies across
    // threads as well as across calls.
    std::vector<std::string> results(4 * 50);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                results[t * 50 + i] = fnd::date::fileStamp(1700000000);
        });
    for (auto& th : threads)
        th.join();
    for (const auto& r : results) {
        ASSERT_EQ(r.size(), 18u);
        tails.insert(r.substr(14));
    }
    EXPECT_GT(tails.size(), 100u);
}

}  // namespace
