/*
 * Tests the hot-list tile on its own, using one tile of 137.5 by 218.5 points per test. Setters
 * for the grade, unit, style tag, tips and picture are checked through the frames and hidden flags
 * of the tile's subviews. The statistics singleton is released around each test, so a click
 * recorded by one test cannot show up in another.
 */
#include "sections/lists/GRHotIconView.h"

#include <gtest/gtest.h>

#include "gfx/context.h"
#include "kit/QVStatisticsDataCenter.h"
#include "platform/ui/ui_test.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"
#include "ui/testing.h"

namespace {

using zorvan::GRHotIconView;
using zorvan::QVStatisticsDataCenter;

// Makes a flat grey image of the given size at scale 1, used for the picture-fitting checks.
gfx::ImagePtr tilePicture(gfx::Size size) {
    gfx::Context c(size, 1, true);
    c.setFillColor(gfx::Color::grayColor());
    c.fillRect({0, 0, size.width, size.height});
    return c.makeImage();
}

// Screen 320 wide: half a point per design unit; the tile is 137.5 by 218.5 points. Fixed
// metrics: a wide character is the font size wide, a narrow one half of it.
class GRHotIconViewTest : public zorvan::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        QVStatisticsDataCenter::release_instance();
    }
    void TearDown() override {
        QVStatisticsDataCenter::release_instance();
        UiTest::TearDown();
    }
    // The empty action means the tile has no owner to report taps to.
    std::shared_ptr<GRHotIconView> tile_ = GRHotIconView::create({0, 0, 137.5f, 218.5f}, {});
};

// An empty grade hides the strip, and an empty skill hides the style tag; each one is checked
// separately.
TEST_F(GRHotIconViewTest, GradeStripAndStyleTagHideOnEmptyText) {
    struct Case {
        const char* value;
        const char* skill;
        bool stripHidden;
        bool tagHidden;
    };
    for (const Case& c : std::vector<Case>{
             {"4.9", "人像", false, false}, {"", "人像", true, false}, {"88", "", false, true}}) {
        SCOPED_TRACE(std::string(c.value) + "/" + c.skill);
        tile_->setGradeValueStr(c.value);
        tile_->setSkillStr(c.skill);
        EXPECT_EQ(tile_->maskBarView()->isHidden(), c.stripHidden);
        EXPECT_EQ(tile_->styleBarView()->isHidden(), c.tagHidden);
    }
}

TEST_F(GRHotIconViewTest, UnitFollowsTheGradeValue) {
    // Grade font 14 points: "4.9" is 21 wide; the unit goes 5 after it from x 10.
    tile_->setGradeValueStr("4.9");
    tile_->setGradeUnitStr("分");
    // Worked: x is 10 + 21 + 5 = 36.
    EXPECT_EQ(tile_->unitLabel()->frame(), gfx::Rect(36, 0, 100, 30));
    EXPECT_EQ(tile_->unitLabel()->text(), "分");
}

TEST_F(GRHotIconViewTest, StyleTagKeepsTheWidthOfTwoCharacters) {
    // "清新" at 12 points is 24 wide, with two 10-point caps; it ends 10 before the right edge.
    const gfx::Rect tag{137.5f - 10 - 44, 7.5f, 44, 20};
    EXPECT_EQ(tile_->styleBarView()->frame(), tag);
    // A longer skill keeps the tag at 44 wide and its label at 24.
    tile_->setSkillStr("复古胶片风格");
    EXPECT_EQ(tile_->styleBarView()->frame(), tag);
    EXPECT_FLOAT_EQ(tile_->skillLabel()->frame().width(), 24);
}

TEST_F(GRHotIconViewTest, TipsBadgeSizesToItsTextAndOnlyNilHidesIt) {
    EXPECT_TRUE(tile_->tipsBgImgView()->isHidden());
    struct Case {
        std::optional<std::string> tips;
        bool hidden;
        float textWidth;
    };
    // Tips font 10 points.
    const std::vector<Case> cases = {
        {"限时8折", false, 35}, {"", false, 0}, {std::nullopt, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tips.value_or("(nil)"));
        tile_->setTipsStr(c.tips);
        EXPECT_EQ(tile_->tipsBgImgView()->isHidden(), c.hidden);
        EXPECT_EQ(tile_->tipsBgRightView()->isHidden(), c.hidden);
        if (c.hidden) continue;
        EXPECT_FLOAT_EQ(tile_->tipsLabel()->frame().width(), c.textWidth);
        // The badge background is 10 wider than the text, and its right cap starts where the
        // background ends.
        EXPECT_FLOAT_EQ(tile_->tipsBgImgView()->frame().width(), c.textWidth + 10);
        EXPECT_FLOAT_EQ(tile_->tipsBgRightView()->frame().x(), c.textWidth + 10);
    }
}

TEST_F(GRHotIconViewTest, PictureFillsTheBoxOrLeavesThePlaceholder) {
    // Worked: 400 by 400 scaled to a height of 183.5 is 183.5 wide, so x is (137.5 - 183.5) / 2 =
    // -23.
    tile_->setPictureImage(tilePicture({400, 400}));
    // Square into 137.5 by 183.5: full height, cut at the sides.
    gfx::Rect frame = tile_->pictureImgView()->frame();
    EXPECT_FLOAT_EQ(frame.height(), 183.5f);
    EXPECT_FLOAT_EQ(frame.width(), 183.5f);
    EXPECT_FLOAT_EQ(frame.x(), (137.5f - 183.5f) / 2);
    tile_->setPictureImage(nullptr);
    EXPECT_EQ(tile_->pictureImgView()->image(), nullptr);
    EXPECT_FALSE(tile_->defaultImgView()->isHidden());
}

TEST_F(GRHotIconViewTest, TapRecordsTheClickThenReportsTheTile) {
    struct Case {
        const char* name;
        bool answers;
    };
    for (const Case& c :
         std::vector<Case>{{"owner answering", true}, {"owner not answering", false}}) {
        SCOPED_TRACE(c.name);
        // A fresh singleton in each case means the dmid check reflects only this tap.
        QVStatisticsDataCenter::release_instance();
        std::vector<std::string> urls;
        GRHotIconView::Action action;
        if (c.answers) {
            action = [&](ui::TapGestureRecognizer& tap) {
                urls.push_back(static_cast<GRHotIconView*>(tap.view())->url());
            };
        }
        auto tile = GRHotIconView::create({10, 10, 137.5f, 218.5f}, action);
        tile->setUrl("https://example.test/u/7");
        tile->setDmId("dm-hot");
        window_->addSubview(tile);
        ASSERT_TRUE(ui::testing::tap(*tile));
        // The click is recorded even when the tile has no action to call.
        EXPECT_EQ(QVStatisticsDataCenter::shareInstance()->dmid(), "dm-hot");
        EXPECT_EQ(urls.size(), c.answers ? 1u : 0u);
        if (c.answers) {
            EXPECT_EQ(urls[0], "https://example.test/u/7");
        }
        tile->removeFromSuperview();
    }
}

}  // namespace
