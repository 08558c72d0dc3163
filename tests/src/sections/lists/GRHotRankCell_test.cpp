/*
 * Tests the rank-list cell at a screen width of 320. It checks the fixed layout of the picture,
 * text block and grade, and how the grade value is placed against its unit. It also checks
 * aspect-fill cropping of the head picture in its 60 by 80 frame and the number on the rank badge.
 * A table of four such rows is then rendered to a PNG for visual comparison.
 */
#include "sections/lists/GRHotRankCell.h"

#include <gtest/gtest.h>

#include "gfx/context.h"
#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/table_view.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"

namespace {

using zorvan::GRHotRankCell;

// A coloured rectangle with a translucent white ellipse, so the cropping is visible when rendered.
gfx::ImagePtr rankPicture(gfx::Size size, const gfx::Color& color) {
    gfx::Context c(size, 1, true);
    c.setFillColor(color);
    c.fillRect({0, 0, size.width, size.height});
    c.setFillColor(gfx::Color::white(1, 0.5f));
    c.fillEllipse({size.width / 4, size.height / 8, size.width / 2, size.width / 2});
    return c.makeImage();
}

class GRHotRankCellTest : public zorvan::testing::UiTest {
  protected:
    std::shared_ptr<GRHotRankCell> cell_ = GRHotRankCell::create("rank_1");
};

// Screen 320 points wide: one design unit is half a point. Fixed metrics: a narrow character
// is half the font size wide, a wide one the font size; a line is 1.2 times the size.
TEST_F(GRHotRankCellTest, LaysOutPictureTextBlockAndGrade) {
    EXPECT_EQ(cell_->pictureFrameView()->frame(), gfx::Rect(15, 10, 60, 80));
    EXPECT_TRUE(cell_->pictureFrameView()->clipsToBounds());
    EXPECT_EQ(cell_->defaultImageView()->frame(), gfx::Rect(1.5f, 23.5f, 57, 33));
    EXPECT_EQ(cell_->headImageView()->frame(), gfx::Rect(0, 0, 60, 80));
    EXPECT_EQ(cell_->rankNumberImgView()->frame(), gfx::Rect(0, 0, 15, 10));

    // Name line 16.8, skill line 14.4, 7 between them, centred in the 100-point row.
    gfx::Rect block = cell_->textBlockView()->frame();
    EXPECT_FLOAT_EQ(block.x(), 90);
    EXPECT_FLOAT_EQ(block.width(), 200);
    EXPECT_FLOAT_EQ(block.height(), 16.8f + 7 + 14.4f);
    // Worked: the block is 16.8 + 7 + 14.4 = 38.2 high, so y is (100 - 38.2) / 2 = 30.9.
    EXPECT_FLOAT_EQ(block.y(), (100 - block.height()) / 2);
    EXPECT_FLOAT_EQ(cell_->nameLabel()->frame().height(), 16.8f);
    // The skill line starts below the name line and the gap: 16.8 + 7 = 23.8.
    EXPECT_FLOAT_EQ(cell_->skillLabel()->frame().y(), 23.8f);
    EXPECT_FLOAT_EQ(cell_->skillLabel()->frame().height(), 14.4f);
    EXPECT_EQ(cell_->unitLabel()->frame(), gfx::Rect(255, 0, 50, 100));
    EXPECT_EQ(cell_->unitLabel()->textAlignment(), gfx::TextAlignment::Right);
    EXPECT_EQ(cell_->gradeLabel()->frame(), gfx::Rect(100, 0, 150, 100));
}

TEST_F(GRHotRankCellTest, GradeValueEndsTenUnitsBeforeTheUnit) {
    // Unit font 12 points, grade font 18 points.
    struct Case {
        const char* name;
        const char* unit;  // nullptr: the value comes before any unit
        const char* value;
        float unitWidth;
        float valueWidth;
    };
    const std::vector<Case> cases = {
        {"two wide unit characters, three digits", "分值", "4.9", 24, 27},
        {"one wide unit character", "次", "128", 12, 27},
        {"empty unit", "", "12", 0, 18},
        {"value set before its unit", nullptr, "95", 0, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = GRHotRankCell::create("rank_1");
        if (c.unit) cell->setGradeUnitStr(c.unit);
        cell->setGradeValueStr(c.value);
        // Setting the unit after the value does not move the grade, so this case expects a unit
        // width of 0.
        if (!c.unit) cell->setGradeUnitStr("次");
        gfx::Rect grade = cell->gradeLabel()->frame();
        // Worked for the first case: 320 - 15 - 24 - 5 - 27 = 249, where "4.9" is three narrow
        // characters at 18 points, which makes 27.
        EXPECT_FLOAT_EQ(grade.x(), 320 - 15 - c.unitWidth - 5 - c.valueWidth);
        EXPECT_EQ(grade.y(), 0);
        EXPECT_EQ(grade.size, gfx::Size(150, 100));
        EXPECT_EQ(cell->gradeLabel()->text(), c.value);
    }
}

TEST_F(GRHotRankCellTest, PictureFillsTheFrameCentredOrLeavesTheDefault) {
    struct Case {
        const char* name;
        gfx::Size picture;
        gfx::Rect frame;
    };
    const std::vector<Case> cases = {
        {"wider than 3 to 4: full height, cut at both sides", {200, 100}, {-50, 0, 160, 80}},
        {"taller: full width, cut at top and bottom", {30, 120}, {0, -80, 60, 240}},
        {"exactly 3 to 4", {300, 400}, {0, 0, 60, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = rankPicture(c.picture, gfx::Color::grayColor());
        cell_->setHeadImage(picture);
        EXPECT_EQ(cell_->headImageView()->frame(), c.frame);
        EXPECT_EQ(cell_->headImageView()->image(), picture);
    }
    // A null picture empties the frame and the image and leaves the default picture showing.
    cell_->setHeadImage(nullptr);
    EXPECT_EQ(cell_->headImageView()->frame(), gfx::Rect());
    EXPECT_EQ(cell_->headImageView()->image(), nullptr);
    EXPECT_FALSE(cell_->defaultImageView()->isHidden());
    EXPECT_NE(cell_->defaultImageView()->image(), nullptr);
}

TEST_F(GRHotRankCellTest, RankShowsItsNumberOnTheBadge) {
    // The badge has no image until a rank is set.
    EXPECT_EQ(cell_->rankNumberImgView()->image(), nullptr);
    cell_->setRankValue(4);
    EXPECT_EQ(cell_->rankNumberLable()->text(), "4");
    EXPECT_NE(cell_->rankNumberImgView()->image(), nullptr);
    cell_->setRankValue(12);
    EXPECT_EQ(cell_->rankNumberLable()->text(), "12");
}

struct RankPerson {
    const char* name;
    const char* skill;
    const char* unit;
    const char* value;
    gfx::Size picture;
    const char* file;  // the fixture head picture cropped to that size
};

class RankRows : public fnd::Object, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    std::vector<RankPerson> people;
    int tableView_numberOfRowsInSection(ui::TableView&, int) override {
        return static_cast<int>(people.size());
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& path) override {
        const auto& p = people.at(static_cast<std::size_t>(path.row));
        auto cell = GRHotRankCell::create("rank_1");
        // A zero picture size means no head picture, so that row shows the default image.
        cell->setHeadImage(p.picture.width > 0
                               ? zorvan::testing::fixturePictureCropped(p.file, p.picture)
                               : nullptr);
        cell->setNameStr(p.name);
        cell->setSkillStr(p.skill);
        cell->setGradeUnitStr(p.unit);
        cell->setGradeValueStr(p.value);
        // Ranks start at 4, which matches the badge style that RankShowsItsNumberOnTheBadge
        // checks.
        cell->setRankValue(path.row + 4);
        return cell;
    }
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override {
        return 100;
    }
};

TEST_F(GRHotRankCellTest, TableOfRankCellsLooksRight) {
    // Pango gives real glyph widths for the screenshot instead of the fixed test metrics.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto rows = fnd::make<RankRows>();
    rows->people = {
        {"林小雨", "人像 · 清新", "分", "4.9", {300, 200}, "person-1001.jpg"},
        {"Mia", "胶片 · 复古", "单", "128", {120, 300}, "person-2003.jpg"},
        {"阿杰", "街拍", "人气", "2056", {0, 0}, ""},
        {"周晴", "汉服 · 古风", "分", "5.0", {300, 400}, "person-1002.jpg"},
    };
    auto table = fnd::make<ui::TableView>(gfx::Rect(0, 0, 320, 568), ui::TableViewStyle::Plain);
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(rows));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(rows));
    // Without separators the rendered picture shows only the cells.
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    window_->addSubview(table);
    table->reloadData();
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(zorvan::testing::screenPath("rank_cells.png")));
}

}  // namespace
