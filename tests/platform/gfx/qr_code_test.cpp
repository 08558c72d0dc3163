/*
 * Checks gfx::encodeQRCode in three ways. It checks which text lengths encode and at what version.
 * It checks that the module grid is width × width, with width 17 + 4 × version. It checks that
 * every module is 0 or 1, with the 7 × 7 finder pattern in the top-left, top-right and bottom-left
 * corners, and that the same text always gives the same modules while a change of case gives
 * different ones.
 */
#include "gfx/qr_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <vector>

namespace {

// The 7 × 7 finder pattern: a dark ring, a light ring and a dark 3 × 3 centre.
bool finderDark(int r, int c) {
    // The ring is the Chebyshev distance from the pattern's centre at (3, 3). Ring 3 is the dark
    // border, ring 2 the light ring, and rings 0 and 1 the dark centre; for example (0, 5) gives
    // max(3, 2) = 3, dark.
    const int ring = std::max(std::abs(r - 3), std::abs(c - 3));
    return ring != 2;
}

TEST(QRCodeTest, SizesFollowTheTextLength) {
    struct Case {
        std::string name;
        std::string text;
        bool encodes;
        int version;  // 0: any
    };
    const std::vector<Case> cases = {
        {"short", "abc", true, 1},
        {"2000 bytes", std::string(2000, 'x'), true, 0},
        {"level L 8-bit maximum", std::string(2953, 'x'), true, 40},
        {"one byte too many", std::string(2954, 'x'), false, 0},
        {"empty", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto code = gfx::encodeQRCode(c.text);
        ASSERT_EQ(code.has_value(), c.encodes);
        if (!code) continue;
        if (c.version != 0) {
            EXPECT_EQ(code->version, c.version);
        }
        // Version 1 gives 21 modules a side, and version 40 gives 17 + 160 = 177.
        EXPECT_EQ(code->width, 17 + 4 * code->version);
        EXPECT_EQ(code->modules.size(), static_cast<std::size_t>(code->width * code->width));
    }
}

TEST(QRCodeTest, ModulesAreOnlyDarkOrLightWithFindersInThreeCorners) {
    auto code = gfx::encodeQRCode("https://web.zorvan.example/card?id=42");
    ASSERT_TRUE(code);
    for (auto m : code->modules)
        ASSERT_TRUE(m == 0 || m == 1);
    // The first row and column of the far finders: for a 21-module code this is 14.
    const int last = code->width - 7;
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(code->isDark(r, c), finderDark(r, c)) << r << "," << c;
            EXPECT_EQ(code->isDark(r, last + c), finderDark(r, c));
            EXPECT_EQ(code->isDark(last + r, c), finderDark(r, c));
        }
    }
}

TEST(QRCodeTest, TheSameTextGivesTheSameCodeAndCaseMatters) {
    auto a = gfx::encodeQRCode("zorvan://goto?user_id=Ab");
    auto b = gfx::encodeQRCode("zorvan://goto?user_id=Ab");
    auto upper = gfx::encodeQRCode("ZORVAN://GOTO?USER_ID=AB");
    ASSERT_TRUE(a && b && upper);
    EXPECT_EQ(a->modules, b->modules);
    EXPECT_NE(a->modules, upper->modules);
}

}  // namespace
