// The bubble table: row heights measured in one pass, card layout, time labels, face forms,
// pulls for older messages, rows kept in place, head picture files and upload progress.
#include "sections/chat/Quillan.h"

#include <gtest/gtest.h>

#include "bubble_test_fixture.h"
#include "fnd/sandbox.h"
#include "sections/chat/bubble_face_cache.h"
#include "ui/label.h"

namespace zorvan::testing {
namespace {

// Data source backed by a plain vector shared with the test, so edits to rows show on the next
// reload.
class Rows : public QuillanDataSource {
  public:
    int rowsForBubbleTable(Quillan&) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<NSBubbleData> bubbleTableView_dataForRow(Quillan&, int row) override {
        return rows[row];
    }
    std::vector<std::shared_ptr<NSBubbleData>> rows;
};

// Delegate double that counts pulls for older messages and logs the other calls it receives.
class Screen : public bubble_table_view_delegate {
  public:
    void show_more_info() override { ++pulls; }
    void select_header_with_else() override { log.push_back("else"); }
    void select_web_with_url(const std::string& url) override { log.push_back("web " + url); }
    int pulls = 0;
    std::vector<std::string> log;
};

class QuillanTest : public BubbleTest {
  protected:
    // A 320 × 400 table with ids "1" and "2"; the second id names the partner's head picture file,
    // as a later test shows.
    void SetUp() override {
        BubbleTest::SetUp();
        table_ = Quillan::create({0, 0, 320, 400}, "1", "2");
        table_->bubbleDataSource = rows_;
        table_->bubble_delegate = screen_;
        window().addSubview(table_);
    }
    // The table is dropped before the base tear-down runs.
    void TearDown() override {
        table_.reset();
        BubbleTest::TearDown();
    }
    // Measures one record alone: reload, then read the height the table stored for row 0.
    float heightOf(const std::shared_ptr<NSBubbleData>& data) {
        rows_->rows = {data};
        table_->reloadData();
        return table_->bubbleDictionary().at(0)->height;
    }

    std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
    std::shared_ptr<Screen> screen_ = std::make_shared<Screen>();
    std::shared_ptr<Quillan> table_;
};

// Card record whose last four arguments are style, title, top text and amount.
std::shared_ptr<NSBubbleData> card(const std::string& style, int side) {
    return NSBubbleData::dataWithText("", "", "", "", std::nullopt, side, 0, "card", "u", "k", "",
                                      0, style, "订单详情", "ab", "¥9");
}

// A header of exactly two characters adds no band. Pictures are 110 high whatever their shape and
// 150 with a time band, so the band adds 40; voices are 50. Style "1" cards come to 43.2 + 16.8 +
// 35 + 15 + 40 + 40 = 190.
TEST_F(QuillanTest, RowHeightsByKind) {
    // Text "ab" at 16 points: 16 × 19.2, plus 72 units of margins.
    const std::string stamp = "2026-12-12 10:00:00";
    struct Case {
        const char* name;
        std::shared_ptr<NSBubbleData> data;
        float height;
    };
    // A five-character picture address counts as text, and once the text is cleared the row
    // measures 0.
    auto emptyText = bubble("", 0, "abcde");
    emptyText->text = "";
    const std::vector<Case> cases = {
        {"text", bubble("ab", 0), 19.2f + 36},
        {"text with a time label", bubble("ab", 1, "", "", stamp), 40 + 19.2f + 36},
        {"label of exactly two characters", bubble("ab", 1, "", "", "12"), 19.2f + 36},
        {"picture, any proportions", bubble("x", 1, "abcdef"), 110},
        {"picture with a time label", bubble("x", 0, "abcdef", "", stamp), 150},
        {"address of five characters is text", bubble("ab", 0, "abcde"), 19.2f + 36},
        {"five characters and no text", emptyText, 0},
        {"voice", bubble("x", 1, "", "v.spx"), 50},
        // Card style "1": top 14-point line 16.8, amount 36-point line 43.2.
        {"card with its amount", card("1", 1), 43.2f + 16.8f + 35 + 15 + 40 + 40},
        // Other styles: the bar right under the top text (16-point line 19.2).
        {"card without its amount", card("2", 0), 19.2f + 35 + 30 + 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(heightOf(c.data), c.height);
    }
}

// Both cards sit 65 from their own side, and 320 − 65 − 190 = 65 gives the same x either way. The
// partner card starts at y 10, 150 high, with its title at 43.2 + 16.8 + 15 + 40 = 115. The own
// card is pushed down by the 40-point band, with its title at 49.2 in an 84.2-high card.
TEST_F(QuillanTest, CardFramesBySideAndStyle) {
    rows_->rows = {card("1", 1), card("2", 0)};
    rows_->rows[1]->date = "2026-12-12 10:00:00";
    table_->reloadData();
    const auto& styled = *table_->bubbleDictionary().at(0);
    expectNear(styled.cardFrame, {65, 10, 190, 43.2f + 16.8f + 35 + 15 + 40});
    expectNear(styled.cardTopFrame, {15, 15, 160, 16.8f});
    expectNear(styled.cardMoneyFrame, {15, 15 + 20 + 16.8f, 160, 43.2f});
    expectNear(styled.cardTitleFrame, {0, 43.2f + 16.8f + 15 + 40, 190, 35});
    const auto& plain = *table_->bubbleDictionary().at(1);
    // An own card ends 130 units from the right edge, below the time band.
    expectNear(plain.cardFrame, {320 - 65 - 190, 40 + 10, 190, 19.2f + 35 + 30});
    expectNear(plain.cardTitleFrame, {0, 19.2f + 30, 190, 35});
}

// Reloading rewrites the records' text in place into face form: the known codes become emoji and
// the last code stays as written.
TEST_F(QuillanTest, FaceCodesShownAsEmojiAndConvertedOnce) {
    rows_->rows = {bubble("/憨笑 hi /向右 /不是", 1)};
    table_->reloadData();
    EXPECT_EQ(rows_->rows[0]->text, "😃 hi 👇 /不是");
    std::size_t cached = bubble_face_cache::size();
    rows_->rows.push_back(bubble("/憨笑 hi /向右 /不是", 0));
    table_->reloadData();
    EXPECT_EQ(rows_->rows[1]->text, "😃 hi 👇 /不是");
    // The second row's text was the first's as stored; the shown form is cached once more only.
    EXPECT_LE(bubble_face_cache::size(), cached + 1);
}

// One more distinct text than kCapacity; the cache must stay within capacity and still convert a
// known code afterwards.
TEST_F(QuillanTest, FaceCacheStaysBounded) {
    for (std::size_t i = 0; i <= bubble_face_cache::kCapacity; ++i)
        bubble_face_cache::face_form("t" + std::to_string(i));
    EXPECT_LE(bubble_face_cache::size(), bubble_face_cache::kCapacity);
    EXPECT_EQ(bubble_face_cache::face_form("/色"), "😍");
}

// Without a data source the table reports zero rows and builds no cells.
TEST_F(QuillanTest, NoDataSourceShowsNoRows) {
    table_->bubbleDataSource.reset();
    table_->reloadData();
    table_->layoutIfNeeded();
    EXPECT_EQ(table_->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(table_->visibleCells().empty());
}

// A drag ending exactly 30 above the top asks for nothing; 31 asks once and switches on keeping
// rows in place.
TEST_F(QuillanTest, PullPastThirtyPointsAsksForOlderMessages) {
    for (int i = 0; i < 3; ++i)
        rows_->rows.push_back(bubble("m" + std::to_string(i), i % 2));
    table_->reloadData();
    ASSERT_FALSE(table_->keepsRowsInPlace());
    struct Case {
        float offset;
        int pulls;
    };
    for (const Case& c : std::vector<Case>{{-30, 0}, {-31, 1}}) {
        SCOPED_TRACE(c.offset);
        // Pulls are reset so each case counts only its own drag.
        screen_->pulls = 0;
        table_->setContentOffset({0, c.offset});
        table_->scrollViewDidEndDragging_willDecelerate(*table_, false);
        EXPECT_EQ(screen_->pulls, c.pulls);
        EXPECT_EQ(table_->keepsRowsInPlace(), c.pulls == 1);
    }
}

// Each text row is 55.2 high, so 20 rows make 1104 and the first load scrolls to 1104 − 400 = 704.
TEST_F(QuillanTest, RowsOnScreenStayInPlaceWhenOlderOnesArrive) {
    for (int i = 0; i < 20; ++i)
        rows_->rows.push_back(bubble("row " + std::to_string(i), i % 2));
    table_->reloadData();
    table_->layoutIfNeeded();
    // The first load shows the newest rows at the bottom.
    const float rowHeight = 19.2f + 36;
    EXPECT_FLOAT_EQ(table_->contentOffset().y, 20 * rowHeight - 400);

    // A 40-point pull turns on keeping rows in place before the older rows are inserted.
    table_->setContentOffset({0, -40});
    table_->scrollViewDidEndDragging_willDecelerate(*table_, false);
    for (int i = 0; i < 5; ++i)
        rows_->rows.insert(rows_->rows.begin(), bubble("old " + std::to_string(i), 1));
    // After five older rows arrive the offset grows to 5 × 55.2 = 276, so row 5, the former first
    // row, is again at the top.
    table_->reloadData();
    table_->layoutIfNeeded();
    // The rows that were at the top are still there, below the five older ones.
    EXPECT_NEAR(table_->contentOffset().y, 5 * rowHeight, 0.01);
    auto top = table_->indexPathForRowAtPoint({10, table_->contentOffset().y + 1});
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->row, 5);
}

// Once the file for partner id "2" exists it replaces the bundle's default, and the same image
// object is returned even after the file is removed.
TEST_F(QuillanTest, HeadPictureFileWrittenLaterIsPickedUpOnceAndKept) {
    const std::string partnerFile = fnd::Sandbox::documentsPath("2");
    auto before = table_->rec_icon_image();
    ASSERT_NE(before, nullptr);  // the bundle's default head
    gfx::Context c({8, 8}, 1, true);
    c.setFillColor(gfx::Color::redColor());
    c.fillRect({0, 0, 8, 8});
    ASSERT_TRUE(c.makeImage()->writePNG(partnerFile));
    auto picked = table_->rec_icon_image();
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->size(), gfx::Size(8, 8));
    fnd::file::removeAll(partnerFile);
    EXPECT_EQ(table_->rec_icon_image(), picked);
}

// For ids that are not all digits (a letter, a relative path or an empty string), the head
// returned is never the 8 × 8 file.
TEST_F(QuillanTest, HeadPicturesAreReadOnlyForIdsOfDigits) {
    gfx::Context c({8, 8}, 1, true);
    ASSERT_TRUE(c.makeImage()->writePNG(fnd::Sandbox::documentsPath("x1")));
    for (const std::string id : {"x1", "../Documents/x1", ""}) {
        SCOPED_TRACE(id);
        auto table = Quillan::create({0, 0, 320, 400}, id, id);
        auto head = table->send_icon_image();
        ASSERT_NE(head, nullptr);
        EXPECT_NE(head->size(), gfx::Size(8, 8));
    }
}

// Progress posted through the network singleton reaches only the cell whose record carries
// "key-b": row 1 shows "45%", while row 0 keeps an empty label. The drain runs the queued label
// update.
TEST_F(QuillanTest, UploadProgressReachesOnlyTheCellOfItsKey) {
    rows_->rows = {bubble("a", 0, "s1.jpg"), bubble("b", 0, "s2.jpg"), bubble("c", 1)};
    rows_->rows[0]->down_type = 2;
    rows_->rows[1]->down_type = 2;
    table_->reloadData();
    table_->layoutIfNeeded();
    ASSERT_EQ(table_->cells().size(), 3u);
    net_work_fun::net_fun_instance()->setProgress(0.456f, "key-b");
    fnd::RunLoop::main().drainTasks();
    auto second = std::dynamic_pointer_cast<QuillanCell>(table_->cellForRowAtIndexPath({0, 1}));
    auto first = std::dynamic_pointer_cast<QuillanCell>(table_->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->progress_label()->text(), "45%");
    EXPECT_FALSE(second->progress_label()->isHidden());
    EXPECT_EQ(first->progress_label()->text(), "");
}

// The notice's url, query included, and the head tap reach the screen's delegate as the cell sent
// them, in that order.
TEST_F(QuillanTest, CellTapsReachTheScreenUnchanged) {
    auto notice = bubble("通知", 1, "", "", std::nullopt, 0, "notify");
    notice->url = "zorvan://goto?user_id=7&pid=1220025&type=inner_app";
    notice->wifi_url = "abcde";
    rows_->rows = {notice};
    table_->reloadData();
    table_->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<QuillanCell>(table_->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    ui::testing::tap(*cell->bubbleImage());
    ui::testing::tap(*cell->header_image_view());
    EXPECT_EQ(screen_->log, (std::vector<std::string>{
                                "web zorvan://goto?user_id=7&pid=1220025&type=inner_app", "else"}));
}

// A tap beside the bubble reloads after a tenth of a second: at 0.09 s row 0 still holds the same
// record object, and at 0.11 s a new one.
TEST_F(QuillanTest, ATapBesideTheBubbleReloadsATenthOfASecondLater) {
    rows_->rows = {bubble("a", 1)};
    table_->reloadData();
    table_->layoutIfNeeded();
    auto before = table_->bubbleDictionary().at(0);
    auto cell = std::dynamic_pointer_cast<QuillanCell>(table_->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(ui::testing::tap(*cell, {300, 5}));
    clock().advance(0.09);
    EXPECT_EQ(table_->bubbleDictionary().at(0), before);
    clock().advance(0.02);
    EXPECT_NE(table_->bubbleDictionary().at(0), before);
}

}  // namespace
}  // namespace zorvan::testing
