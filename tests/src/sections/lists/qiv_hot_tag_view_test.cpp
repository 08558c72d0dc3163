/*
 * Tests for the hot-tag grid, which holds a tile per key for each of two layouts, model and
 * photographer (camera), and shows one layout at a time. Every test calls
 * refresh_hot_camera_tag_by_info_isModel with a dictionary of tiles keyed by the key's decimal
 * text, built with hotTile, and a role flag. The checks cover which layout shows, where icons may
 * be read from, how the badge appears, hides and keeps its place, the pressed colour, colour text
 * parsing, and the key sent to the delegate on a tap. The grid is sized on a 640 by 610 design
 * ratio inside a key window.
 */
#include "sections/lists/qiv_hot_tag_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/file.h"
#include "gfx/image.h"
#include "sections/lists/qiv_hot_tag_model.h"
#include "service/local_picture.h"
#include "support/app_test.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using Model = qiv_hot_tag_model;

// Records each tile key the grid reports on a tap, in order.
struct HotTagTapRecorder : qiv_hot_tag_delegate {
    std::vector<int> keys;
    void qiv_hot_select_key(int key) override { keys.push_back(key); }
};

// One tile entry with an 8-digit colour text for background, pressed background and text; badge
// and icon come from the caller.
Json hotTile(const std::string& word, const std::string& badge, const std::string& icon = "") {
    return {{Model::kWord, word},
            {Model::kIcon, icon},
            {Model::kBgColor, "FF3A8EE6"},
            {Model::kBgOverColor, "FF102030"},
            {Model::kTextColor, "FFFFFFFF"},
            {Model::kRecomNum, badge}};
}

class HotTagViewTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        grid_ = fnd::make<qiv_hot_tag_view>();
        const float w = ui::Screen::main().bounds().width();
        // Height is width times 610 over 640, the grid's design ratio.
        grid_->initWithFrame({0, 0, w, w * 610 / 640});
        grid_->setTag_delegate(recorder_);
        window_->addSubview(grid_);
    }
    void TearDown() override {
        grid_.reset();
        window_.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<qiv_hot_tag_view> grid_;
    std::shared_ptr<HotTagTapRecorder> recorder_ = std::make_shared<HotTagTapRecorder>();
};

// Switching the role back and forth must leave exactly one layout showing each time, not the one
// from the call before.
TEST_F(HotTagViewTest, TheRoleChoosesTheLayout) {
    for (bool isModel : {true, false, true}) {
        SCOPED_TRACE(isModel);
        grid_->refresh_hot_camera_tag_by_info_isModel(Json::object(), isModel);
        for (int key : grid_->keys()) {
            EXPECT_EQ(grid_->model_tiles().at(key)->isHidden(), !isModel);
            EXPECT_EQ(grid_->camera_tiles().at(key)->isHidden(), isModel);
        }
    }
    // Model tiles lie above the photographer tiles.
    const auto& subs = grid_->subviews();
    // Twelve subviews, two tiles per key; camera tiles come first, so the model layout lies above
    // it.
    ASSERT_EQ(subs.size(), 12u);
    EXPECT_EQ(subs.front(), grid_->camera_tiles().at(1000));
    EXPECT_EQ(subs.back(), grid_->model_tiles().at(1005));
    EXPECT_EQ(grid_->model_tiles().at(1003)->tag(), 1003);
}

// An empty dictionary leaves every camera tile with no icon, no text and no badge view.
TEST_F(HotTagViewTest, BeforeAnyDataTilesAreEmpty) {
    grid_->refresh_hot_camera_tag_by_info_isModel(Json::object(), false);
    for (int key : grid_->keys()) {
        const auto& tile = grid_->camera_tiles().at(key);
        EXPECT_FALSE(tile->icon_view()->image());
        EXPECT_EQ(tile->text_label()->text(), "");
        EXPECT_FALSE(tile->tool_view());
    }
}

// An icon file is used only when it lies inside the web picture folder; any other path, a relative
// path that climbs out, a missing file or an empty name gives the built-in image.
TEST_F(HotTagViewTest, IconsComeOnlyFromThePictureFolders) {
    fnd::file::createDirectories(local_picture::web_folder());
    const auto inside = local_picture::web_folder() + "/tile-icon.png";
    TempDir elsewhere;
    const auto outside = elsewhere.file("tile-icon.png");
    auto red = gfx::Image::named("model_work_tool.png");
    ASSERT_TRUE(red);
    ASSERT_TRUE(red->writePNG(inside));
    ASSERT_TRUE(red->writePNG(outside));
    struct Case {
        const char* name;
        std::string icon;
        bool fromFile;
    };
    const std::vector<Case> cases = {
        {"inside, absolute", inside, true},
        {"inside, relative", "tile-icon.png", true},
        {"outside", outside, false},
        {"climbs out", "../../../" + outside, false},
        {"missing file", local_picture::web_folder() + "/none.png", false},
        {"empty", "", false},
    };
    const auto builtIn = gfx::Image::named("camera_need.png");
    ASSERT_TRUE(builtIn);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid_->refresh_hot_camera_tag_by_info_isModel({{"1000", hotTile("t", "", c.icon)}}, false);
        const auto& image = grid_->camera_tiles().at(1000)->icon_view()->image();
        ASSERT_TRUE(image);
        // The built-in and file images are told apart by size, so this check assumes the two PNGs
        // differ in size.
        EXPECT_EQ(image->size() == builtIn->size(), !c.fromFile);
    }
}

// The badge view is created on the first non-empty badge text and then only shown or hidden.
TEST_F(HotTagViewTest, BadgeShowsHidesAndKeepsItsPlace) {
    auto& tile = grid_->camera_tiles().at(1002);
    auto badgeText = [&] {
        return std::dynamic_pointer_cast<ui::Label>(
                   tile->tool_view()->viewWithTag(qiv_tag_view::kBadgeLabelTag))
            ->text();
    };
    grid_->refresh_hot_camera_tag_by_info_isModel({{"1002", hotTile("推荐模特", "3")}}, false);
    ASSERT_TRUE(tile->tool_view());
    EXPECT_FALSE(tile->tool_view()->isHidden());
    EXPECT_EQ(badgeText(), "3");
    // The badge frame is kept so the later show can be checked against it.
    const auto place = tile->tool_view()->frame();

    grid_->refresh_hot_camera_tag_by_info_isModel({{"1002", hotTile("推荐模特", "")}}, false);
    EXPECT_TRUE(tile->tool_view()->isHidden());
    grid_->refresh_hot_camera_tag_by_info_isModel({{"1002", hotTile("推荐模特", "5")}}, false);
    EXPECT_FALSE(tile->tool_view()->isHidden());
    EXPECT_EQ(badgeText(), "5");
    EXPECT_EQ(tile->tool_view()->frame(), place);

    // No badge entry changes nothing.
    Json noBadge = hotTile("推荐模特", "");
    noBadge.erase(Model::kRecomNum);
    grid_->refresh_hot_camera_tag_by_info_isModel({{"1002", noBadge}}, false);
    EXPECT_FALSE(tile->tool_view()->isHidden());
}

// Each case lays the word out with no badge, then with one, and compares the two label frames.
TEST_F(HotTagViewTest, TheWordStaysWhereItWasAndTheBadgeSitsInsideTheTile) {
    // Fitting the word to its text for the badge must not move it: left-aligned words keep their
    // left edge, centred ones their middle, both their height in the tile.
    struct Case {
        int key;
        bool isModel;
        bool centred;
    };
    const std::vector<Case> cases = {
        {1002, false, false}, {1000, false, true}, {1003, true, true}, {1000, true, false}};
    for (const auto& c : cases) {
        auto& tile = (c.isModel ? grid_->model_tiles() : grid_->camera_tiles()).at(c.key);
        grid_->refresh_hot_camera_tag_by_info_isModel(
            {{std::to_string(c.key), hotTile("推荐", "")}}, c.isModel);
        const auto before = tile->text_label()->frame();
        grid_->refresh_hot_camera_tag_by_info_isModel(
            {{std::to_string(c.key), hotTile("推荐", "2")}}, c.isModel);
        const auto after = tile->text_label()->frame();
        SCOPED_TRACE(std::to_string(c.key) + (c.isModel ? " model" : " camera"));
        // Half a point of tolerance allows for rounding after the label is fitted to its text.
        EXPECT_NEAR(after.center().y, before.center().y, 0.5f);
        if (c.centred)
            EXPECT_NEAR(after.center().x, before.center().x, 0.5f);
        else
            EXPECT_NEAR(after.x(), before.x(), 0.5f);
        ASSERT_TRUE(tile->tool_view());
        const auto badge = tile->tool_view()->frame();
        // The badge must not stick above the tile or past its right edge.
        EXPECT_GE(badge.y(), 0);
        EXPECT_LE(badge.x() + badge.width(), tile->bounds().width());
    }
}

// Each camera tile is tapped in key order; the recorded keys must come back in that same order.
TEST_F(HotTagViewTest, TapsHideTheBadgeAndReportTheKey) {
    grid_->refresh_hot_camera_tag_by_info_isModel({{"1002", hotTile("推荐模特", "3")}}, false);
    for (int key : grid_->keys())
        ASSERT_TRUE(ui::testing::tap(*grid_->camera_tiles().at(key)));
    EXPECT_EQ(recorder_->keys, grid_->keys());
    // A tap hides the badge of the tile tapped.
    EXPECT_TRUE(grid_->camera_tiles().at(1002)->tool_view()->isHidden());

    recorder_->keys.clear();
    // The same delegate receives taps from the model layout once it is showing.
    grid_->refresh_hot_camera_tag_by_info_isModel(Json::object(), true);
    ASSERT_TRUE(ui::testing::tap(*grid_->model_tiles().at(1004)));
    EXPECT_EQ(recorder_->keys, std::vector<int>{1004});
}

TEST_F(HotTagViewTest, PressedColourAndBack) {
    grid_->refresh_hot_camera_tag_by_info_isModel({{"1000", hotTile("找模特", "")}}, false);
    auto& tile = *grid_->camera_tiles().at(1000);
    const auto rest = tile.backgroundColor();
    // The 8-digit colour text is read as alpha then red, green and blue, so FF3A8EE6 gives 3A, 8E,
    // E6.
    EXPECT_EQ(rest, gfx::Color::rgb255(0x3A, 0x8E, 0xE6));
    // Leaving the tile by dragging, cancelling or lifting inside each put the resting colour back.
    for (auto end : {ui::ControlEvent::TouchDragExit, ui::ControlEvent::TouchCancel,
                     ui::ControlEvent::TouchUpInside}) {
        ui::testing::sendControlEvent(tile, ui::ControlEvent::TouchDown);
        EXPECT_EQ(tile.backgroundColor(), gfx::Color::rgb255(0x10, 0x20, 0x30));
        ui::testing::sendControlEvent(tile, end);
        EXPECT_EQ(tile.backgroundColor(), rest);
    }
}

TEST_F(HotTagViewTest, ColourTexts) {
    struct Case {
        const char* text;
        gfx::Color background;
    };
    const std::vector<Case> cases = {
        {"80FF0000", gfx::Color::rgb255(255, 0, 0, 128)},
        {"FF0000", gfx::Color::rgb255(255, 0, 0, 0)},  // six digits: alpha byte 0
        {"not a colour", gfx::Color::clearColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Json tile = hotTile("x", "");
        tile[Model::kBgColor] = c.text;
        grid_->refresh_hot_camera_tag_by_info_isModel({{"1001", tile}}, false);
        EXPECT_EQ(grid_->camera_tiles().at(1001)->backgroundColor(), c.background);
    }
}

}  // namespace
}  // namespace zorvan::testing
