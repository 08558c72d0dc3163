// The event row: its height and layout follow the title; badges, stamp and selection of
// reused rows.
#include "sections/lists/qiv_list_active_cell.h"

#include <gtest/gtest.h>

#include "fnd/file.h"
#include "gfx/image.h"
#include "kit/GRStretchableBgLable.h"
#include "platform/ui/ui_test.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace {

using zorvan::qiv_list_active_cell;

// A fresh cell is made for each test through the member initializer.
class EventCellTest : public zorvan::testing::UiTest {
  protected:
    // Fills the cell with no cover URL and fixed text, varying only the badge text, its kind and
    // the finished flag.
    void fill(const std::string& badge, const std::string& kind, const std::string& finished) {
        cell_->refresh_cell_by_header_img_url("", finished, badge, "周末外拍", "阿杰",
                                              "2026-12-13 14:00", "50元", "3人报名", kind);
    }
    std::shared_ptr<qiv_list_active_cell> cell_ =
        qiv_list_active_cell::create("qiv_list_active_cell");
};

// Screen 320 points wide: a design unit is half a point. The title's font is 16 points, so
// with the fixed metrics ten wide characters fill its 175-point column and a line is 19.2 high.
TEST_F(EventCellTest, RowHeightAndLinesBelowFollowTheTitle) {
    // An empty title gives height 0, not one line. A ten-character title fits its column exactly
    // and stays one line, while the long title wraps to three lines, 3 × 19.2 = 57.6. Title height
    // t drives the rest: the person row goes at t + 25, the registration label at t + 76 and the
    // card height is t + 104. With one line, the card is 123.2 high. The 100-point cover keeps its
    // frame whatever the title.
    struct Case {
        const char* name;
        std::string title;
        float height;
    };
    const std::vector<Case> cases = {
        {"no title", "", 0},
        {"one line", "周末外拍", 19.2f},
        {"exactly one full line", "一二三四五六七八九十", 19.2f},
        {"three lines", "城市夜景人像霓虹灯下的街头故事与光影练习欢迎有经验的模特报名", 57.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float t = qiv_list_active_cell::caculate_height_by_title(c.title);
        EXPECT_NEAR(t, c.height, 0.01f);
        cell_->refresh_cell_frame_by_title_height(t);
        EXPECT_EQ(cell_->titleLabel()->frame(), gfx::Rect(130, 10, 175, t));
        EXPECT_FLOAT_EQ(cell_->personIconView()->frame().y(), t + 25);
        EXPECT_FLOAT_EQ(cell_->personLabel()->frame().y(), t + 25);
        EXPECT_FLOAT_EQ(cell_->regisLabel()->frame().y(), t + 76);
        EXPECT_EQ(cell_->cardView()->frame(), gfx::Rect(0, 10, 320, t + 104));
        EXPECT_EQ(cell_->headerImageView()->frame(), gfx::Rect(10, 10, 100, 100));
    }
}

// One cell is reused across all steps, so each step also checks that nothing carries over from the
// row before. Empty or "(null)" badge text hides both badge images and leaves no text, while kinds
// 2, 3 and any other kind each show their own first picture. A finished flag of "1" shows the
// stamp and dims the title to white at 153/255; otherwise the title is black.
TEST_F(EventCellTest, ReusedCellShowsTheBadgeAndStampOfItsNewRow) {
    struct Step {
        const char* name;
        std::string badge;
        std::string kind;
        std::string finished;
        std::string firstPicture;  // "" when no badge shows
        bool stamp;
    };
    const std::vector<Step> steps = {
        {"no badge on a fresh cell", "", "1", "0", "", false},
        {"kind 2", "感兴趣", "2", "0", "waipai_feel_first", false},
        {"kind 3 in the same cell", "推荐", "3", "1", "waipai_tuijian_fist", true},
        {"the text (null) shows none", "(null)", "3", "0", "", false},
        {"another kind is the organiser's", "官方", "7", "0", "waipai_guangfang_first", false},
        {"empty text shows none", "", "2", "1", "", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        fill(s.badge, s.kind, s.finished);
        // The badge may not exist yet on a fresh cell, so the hidden checks run only when one
        // exists.
        auto badge = cell_->badge();
        if (s.firstPicture.empty()) {
            if (badge) {
                EXPECT_TRUE(badge->firstImageView()->isHidden());
                EXPECT_TRUE(badge->stretchImageView()->isHidden());
                EXPECT_EQ(badge->label()->text(), "") << "no words of the previous row";
            }
        } else {
            ASSERT_TRUE(badge);
            EXPECT_FALSE(badge->firstImageView()->isHidden());
            EXPECT_EQ(badge->firstImageView()->image(), gfx::Image::named(s.firstPicture));
            EXPECT_EQ(badge->label()->text(), s.badge);
        }
        EXPECT_EQ(cell_->overImageView()->isHidden(), !s.stamp);
        EXPECT_EQ(cell_->titleLabel()->textColor(),
                  s.stamp ? gfx::Color::white(153.f / 255) : gfx::Color::blackColor());
    }
}

TEST_F(EventCellTest, NeverShowsAsSelectedAndReadsAMissingCoverAsNoPicture) {
    // Selecting the cell is expected to leave it unselected.
    cell_->setSelected_animated(true, false);
    EXPECT_FALSE(cell_->isSelected());
    // A cover path with no file behind it gives no image rather than keeping an old one.
    cell_->refresh_cell_by_header_img_url(home() + "/missing.jpg", "0", "", "t", "", "", "", "",
                                          "");
    EXPECT_EQ(cell_->headerImageView()->image(), nullptr);
}

// The cover is drawn 100 points square at scale 2: it is scaled once to 200 pixels, shown
// again without decoding while its file is unchanged, and read afresh once the file changes.
TEST_F(EventCellTest, CoverIsKeptAtItsDrawnSizeWhileItsFileIsUnchanged) {
    // The cover file lives in the test's home directory.
    const std::string path = home() + "/cover.png";
    const auto show = [&] {
        cell_->refresh_cell_by_header_img_url(path, "0", "", "t", "", "", "", "", "");
        return cell_->headerImageView()->image();
    };
    // A 10 × 10 red source is scaled up for display: 100 points at scale 2 gives 200 pixels, and
    // the centre pixel (100, 100) is red.
    ASSERT_TRUE(gfx::Image::filled(10, 10, gfx::Color::redColor())->writePNG(path));
    auto first = show();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pixelWidth(), 200);
    EXPECT_EQ(first->scale(), 2);
    EXPECT_EQ(first->pixel(100, 100), (gfx::Rgba8{255, 0, 0, 255}));
    // The same image object is expected back, so the file was not decoded again.
    EXPECT_EQ(show(), first) << "shown again: the picture kept";

    // The rewritten file is asserted to differ in byte length before the cell is asked for the
    // cover again.
    const auto bytes = fnd::file::size(path);
    ASSERT_TRUE(gfx::Image::filled(30, 30, gfx::Color::blueColor())->writePNG(path));
    ASSERT_NE(fnd::file::size(path), bytes) << "a change the file's length shows";
    auto changed = show();
    ASSERT_NE(changed, nullptr);
    // After the file changes, the centre pixel follows the new blue picture.
    EXPECT_EQ(changed->pixel(100, 100), (gfx::Rgba8{0, 0, 255, 255}));
}

}  // namespace
