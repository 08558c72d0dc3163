/*
 * Tests for the search tag board. It lays tags out in rows of three with a next-batch row below
 * them, ignores an empty page, forwards taps to a delegate and renders to a picture. The fixture
 * puts a board into a key window and gives it a recording delegate before any names are set. Each
 * test then calls setStyleNameArray and finds views by tag: kTagBase plus the index for tags, and
 * kChangeTag for the next-batch row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/pango_text_measurer.h"
#include "kit/create_active_factory.h"
#include "sections/lists/SearchStyleKeyBoard.h"
#include "support/app_test.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

// Keeps every tapped name in tap order and counts next-batch requests, so tests can check exactly
// what the board passed on.
class RecordingKeyBoardDelegate : public SearchStyleKeyBoardDelegate {
  public:
    void tapSearchStyleKeyIcon(const std::string& name) override { tapped.push_back(name); }
    void changeRecommendTag() override { ++changes; }
    std::vector<std::string> tapped;
    int changes = 0;
};

class SearchStyleKeyBoardTest : public AppTest {
  protected:
    // The base fixture is set up first, and the window is made key before the board is added. The
    // delegate is assigned before any names are set, so the first tap already reaches it.
    void SetUp() override {
        AppTest::SetUp();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        board_ = SearchStyleKeyBoard::create(
            {design_units(20), design_units(20), design_units(600), design_units(700)});
        // Tests later reset this member to check that taps without a delegate are ignored.
        board_->delegate = delegate_;
        window_->addSubview(board_);
    }
    // Views are released, board before window, before the base fixture tears down.
    void TearDown() override {
        board_.reset();
        window_.reset();
        AppTest::TearDown();
    }
    // names(3) gives "tag0", "tag1", "tag2", so every name is distinct.
    static std::vector<std::string> names(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            out.push_back("tag" + std::to_string(i));
        return out;
    }
    // The next-batch row is found by its fixed tag, wherever it sits.
    std::shared_ptr<ui::View> changeRow() const {
        return board_->viewWithTag(SearchStyleKeyBoard::kChangeTag);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<SearchStyleKeyBoard> board_;
    std::shared_ptr<RecordingKeyBoardDelegate> delegate_ =
        std::make_shared<RecordingKeyBoardDelegate>();
};

// Worked case: 7 tags give 3 rows. The 2 boundaries between tag rows give 6 separator pieces, and
// 3 rows give 6 column lines. That makes 7 + 1 + 5 + 6 + 6 = 25 subviews. One tag gives 1 + 1 + 5
// + 0 + 2 = 9.
TEST_F(SearchStyleKeyBoardTest, RowsOfThreeWithTheNextBatchRowUnderThem) {
    struct Case {
        int tags;
        int rows;
        int rowSeparatorPieces;  // three per boundary between tag rows
        int columnLines;         // two per tag row, the last row too
    };
    const std::vector<Case> cases = {{7, 3, 6, 6}, {3, 1, 0, 2}, {1, 1, 0, 2}, {6, 2, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags);
        board_->setStyleNameArray(names(c.tags));
        EXPECT_EQ(board_->numberOfRows(), c.rows);
        for (int i = 0; i < c.tags; ++i) {
            auto tag = board_->viewWithTag(SearchStyleKeyBoard::kTagBase + i);
            ASSERT_TRUE(tag);
            // Tag i sits at column i % 3 and row i / 3, so tag 4 is at (200, 90) design units
            // inside the board.
            EXPECT_FLOAT_EQ(tag->frame().origin.x, design_units(200.f * static_cast<float>(i % 3)));
            EXPECT_FLOAT_EQ(tag->frame().origin.y, design_units(90.f * static_cast<float>(i / 3)));
        }
        // No view carries the tag one past the last index, so no stale tag is left from a longer
        // earlier page.
        EXPECT_FALSE(board_->viewWithTag(SearchStyleKeyBoard::kTagBase + c.tags));
        ASSERT_TRUE(changeRow());
        // The next-batch row starts right under the last tag row, at y = 270 for 7 tags.
        EXPECT_FLOAT_EQ(changeRow()->frame().origin.y,
                        design_units(90.f * static_cast<float>(c.rows)));
        // Tags, the next-batch row, five frame lines and the separator pieces.
        EXPECT_EQ(board_->subviews().size(),
                  static_cast<size_t>(c.tags + 1 + 5 + c.rowSeparatorPieces + c.columnLines));
    }
}

// An empty array leaves the previous names, the row count and the tag views untouched.
TEST_F(SearchStyleKeyBoardTest, AnEmptyPageKeepsTheTagsShown) {
    board_->setStyleNameArray(names(4));
    board_->setStyleNameArray({});
    EXPECT_EQ(board_->styleNameArray(), names(4));
    EXPECT_EQ(board_->numberOfRows(), 2);
    EXPECT_TRUE(board_->viewWithTag(SearchStyleKeyBoard::kTagBase + 3));
}

TEST_F(SearchStyleKeyBoardTest, TapsReachTheDelegate) {
    // Duplicate names are allowed, and a tap reports the name at the tapped index, so index 2
    // gives the first name again.
    board_->setStyleNameArray({"清新", "复古", "清新", "古风"});
    ASSERT_TRUE(ui::testing::tap(*board_->viewWithTag(SearchStyleKeyBoard::kTagBase + 1)));
    ASSERT_TRUE(ui::testing::tap(*board_->viewWithTag(SearchStyleKeyBoard::kTagBase + 2)));
    EXPECT_EQ(delegate_->tapped, (std::vector<std::string>{"复古", "清新"}));

    // The next-batch row must be a control, and each TouchUpInside produces exactly one
    // changeRecommendTag call.
    auto change = std::dynamic_pointer_cast<ui::Control>(changeRow());
    ASSERT_TRUE(change);
    ASSERT_TRUE(ui::testing::sendControlEvent(*change, ui::ControlEvent::TouchUpInside));
    ASSERT_TRUE(ui::testing::sendControlEvent(*change, ui::ControlEvent::TouchUpInside));
    EXPECT_EQ(delegate_->changes, 2);

    // Without a delegate a tap does nothing.
    board_->delegate.reset();
    // The tap is still handled, but nothing is recorded.
    ASSERT_TRUE(ui::testing::tap(*board_->viewWithTag(SearchStyleKeyBoard::kTagBase)));
    EXPECT_EQ(delegate_->tapped.size(), 2u);
}

TEST_F(SearchStyleKeyBoardTest, DrawsTheBoard) {
    // Real font measurement is installed for the rest of this test so the picture shows properly
    // laid out text.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    window_->setBackgroundColor(gfx::Color::rgb255(234, 234, 234));
    board_->setStyleNameArray({"清新", "复古", "古风", "汉服", "街拍", "日系", "婚纱"});
    // The whole window is rendered, including its grey background, and saved under the screens
    // folder.
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("search_tag_board.png")));
}

}  // namespace
}  // namespace zorvan::testing
