/*
 * Checks ui::TableView geometry, cell reuse, selection, row editing, scrolling to rows and the
 * section index, with Rows acting as both data source and delegate. makeTable wires a Rows into a
 * 320 by 480 table, adds it to the window and lays it out, so the visible rows are already
 * requested before any assertion. Rows logs the index paths asked for, whether each cell came from
 * the reuse pool, and selection events, so a case can check exactly which rows the table fetched
 * and in what order. The expected numbers rest on 44-point rows and 22-point plain headers unless
 * a height is supplied.
 */
#include "ui/table_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/testing.h"
#include "ui/testing_scroll.h"

namespace {

using ui::IndexPath;
using zorvan::testing::UiTest;

// Rows "s.r" in sections of the given sizes; records what the table asks for.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    // Model: sections[s][r] is the row's text, starting as "s.r"; cases edit it before telling the
    // table about a change.
    std::vector<std::vector<std::string>> sections;
    std::vector<std::string> headers;
    std::vector<std::string> indexTitles;
    // Heights by path; a missing entry returns no value, so the table uses its default.
    std::map<IndexPath, float> heights;
    std::vector<IndexPath> asked;
    // For each cell handed out: whether it came from the pool, and its text then.
    std::vector<std::pair<bool, std::string>> dequeued;
    std::vector<std::string> events;
    // A row whose willSelect is vetoed by returning no value.
    std::optional<IndexPath> refuse;
    std::vector<IndexPath> committed;

    // Counts {2, 3} give sections {"0.0", "0.1"} and {"1.0", "1.1", "1.2"}.
    explicit Rows(std::vector<int> counts) {
        for (std::size_t s = 0; s < counts.size(); ++s) {
            sections.emplace_back();
            for (int r = 0; r < counts[s]; ++r)
                sections.back().push_back(std::to_string(s) + "." + std::to_string(r));
        }
    }

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override {
        return int(sections.size());
    }
    int tableView_numberOfRowsInSection(ui::TableView&, int s) override {
        return int(sections[std::size_t(s)].size());
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& t, const IndexPath& p) override {
        asked.push_back(p);
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (cell) {
            // The text is read before setText below overwrites it, so it shows which row the
            // reused cell last displayed.
            dequeued.push_back({true, cell->textLabel()->text()});
        } else {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
            dequeued.push_back({false, ""});
        }
        cell->textLabel()->setText(sections[std::size_t(p.section)][std::size_t(p.row)]);
        return cell;
    }
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView&, int s) override {
        if (std::size_t(s) < headers.size()) return headers[std::size_t(s)];
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(
        ui::TableView&) override {
        if (indexTitles.empty()) return std::nullopt;
        return indexTitles;
    }
    void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& t,
                                                        ui::TableViewCellEditingStyle,
                                                        const IndexPath& p) override {
        committed.push_back(p);
        // The model row is removed first, so the data source already reports one row fewer when
        // the table deletes it.
        auto& rows = sections[std::size_t(p.section)];
        rows.erase(rows.begin() + p.row);
        t.deleteRowsAtIndexPaths_withRowAnimation({p}, ui::TableViewRowAnimation::Automatic);
    }

    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const IndexPath& p) override {
        auto it = heights.find(p);
        if (it == heights.end()) return std::nullopt;
        return it->second;
    }
    std::optional<IndexPath> tableView_willSelectRowAtIndexPath(ui::TableView&,
                                                                const IndexPath& p) override {
        // Logged before the veto, so a refused tap still shows up as willSelect.
        events.push_back("willSelect " + sections[std::size_t(p.section)][std::size_t(p.row)]);
        if (refuse == p) return std::nullopt;
        return p;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const IndexPath& p) override {
        events.push_back("didSelect " + sections[std::size_t(p.section)][std::size_t(p.row)]);
    }
    void tableView_didDeselectRowAtIndexPath(ui::TableView&, const IndexPath& p) override {
        events.push_back("didDeselect " + sections[std::size_t(p.section)][std::size_t(p.row)]);
    }
};

class TableViewTest : public UiTest {
  protected:
    std::shared_ptr<ui::TableView> makeTable(std::shared_ptr<Rows> rows,
                                             ui::TableViewStyle style = ui::TableViewStyle::Plain) {
        // Kept in the fixture so a case can read and change the model after the table is built.
        data = std::move(rows);
        auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 480}, style);
        table->setDataSource(data);
        table->setDelegate(data);
        window().addSubview(table);
        // Laying out here makes the table ask for its visible rows before the case body runs.
        table->layoutIfNeeded();
        return table;
    }

    // Drops the section, so the result is only meaningful for single-section tables.
    static std::vector<int> rowsOf(const std::vector<IndexPath>& paths) {
        std::vector<int> out;
        for (const auto& p : paths)
            out.push_back(p.row);
        return out;
    }

    std::shared_ptr<Rows> data;
};

// Inclusive at both ends: range(0, 10) has eleven entries.
std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

TEST_F(TableViewTest, AsksOnlyForVisibleRowsAndReusesCellsThatScrollOff) {
    auto table = makeTable(std::make_shared<Rows>(std::vector<int>{1000}));
    // 480 points of 44-point rows: rows 0 to 10.
    EXPECT_EQ(rowsOf(data->asked), range(0, 10));
    // 1000 rows of 44 points give 44000 points of content.
    EXPECT_EQ(table->contentSize(), gfx::Size(320, 44000));
    auto first = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(first);

    data->asked.clear();
    data->dequeued.clear();
    ui::testing::dragScrollView(*table, {0, -100});
    EXPECT_EQ(table->contentOffset(), gfx::Point(0, 100));
    // At offset 100 the top edge falls in row 2 (100 / 44 = 2.3) and the bottom edge, 580, in row
    // 13 (13.2). Twelve rows show, matching the twelve subviews checked below.
    EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), range(2, 13));
    EXPECT_EQ(rowsOf(data->asked), range(11, 13));
    // Row 11 came into view before row 0 left, so it needed a new cell; rows 0 and 1 then
    // went to the pool and their cells came back still showing their old rows.
    ASSERT_EQ(data->dequeued.size(), 3u);
    EXPECT_EQ(data->dequeued[0], (std::pair<bool, std::string>{false, ""}));
    EXPECT_EQ(data->dequeued[1], (std::pair<bool, std::string>{true, "0.0"}));
    EXPECT_EQ(data->dequeued[2], (std::pair<bool, std::string>{true, "0.1"}));
    // The cell first used for row 0 now shows row 12 at y = 12 × 44 = 528, and row 0 has no cell.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 12}), first);
    EXPECT_EQ(first->textLabel()->text(), "0.12");
    EXPECT_EQ(first->frame(), gfx::Rect(0, 12 * 44, 320, 44));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_EQ(table->subviews().size(), 12u);
}

TEST_F(TableViewTest, GeometryFollowsHeightsHeadersAndSections) {
    auto rows = std::make_shared<Rows>(std::vector<int>{2, 3});
    rows->headers = {"A", "B"};
    rows->heights[{0, 1}] = 100;
    auto table = makeTable(rows);
    // Header A 22, rows 44 and 100, header B 22, three rows of 44.
    EXPECT_EQ(table->rectForHeaderInSection(1), gfx::Rect(0, 166, 320, 22));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), gfx::Rect(0, 66, 320, 100));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 2}), gfx::Rect(0, 276, 320, 44));
    // Content height is 22 + 44 + 100 + 22 + 3 × 44 = 320; section 1 has no row 3, which yields an
    // empty rect.
    EXPECT_EQ(table->contentSize().height, 320);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 3}), gfx::Rect());

    struct Case {
        float y;
        std::optional<IndexPath> path;
    };
    // Row tops are 22, 66, 188, 232 and 276. y 170 falls inside header B (166 to 188), and 320 is
    // the end of the content, so row bottoms are exclusive.
    const std::vector<Case> cases = {
        {0, std::nullopt},  // a header is no row
        {22, IndexPath{0, 0}}, {65.9f, IndexPath{0, 0}}, {66, IndexPath{0, 1}},
        {170, std::nullopt},   {188, IndexPath{1, 0}},   {319, IndexPath{1, 2}},
        {320, std::nullopt},   {-5, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table->indexPathForRowAtPoint({10, c.y}), c.path) << c.y;
}

TEST_F(TableViewTest, PlainHeadersStayPinnedWhileTheirRowsScroll) {
    auto rows = std::make_shared<Rows>(std::vector<int>{20, 20});
    rows->headers = {"A", "B"};
    auto table = makeTable(rows);
    table->setContentOffset({0, 300});
    table->layoutIfNeeded();
    ASSERT_TRUE(table->headerViewForSection(0));
    // At offset 300, section A's header is pinned to the visible top instead of staying at y 0.
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 300);
    // Section B's header pushes A's out as it arrives.
    float bTop = table->rectForHeaderInSection(1).y();
    table->setContentOffset({0, bTop - 10});
    table->layoutIfNeeded();
    // With B's header 10 points below the visible top, A's header sits directly above it at bTop -
    // 22, partly out of view.
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), bTop - 22);
    EXPECT_EQ(table->headerViewForSection(1)->frame().y(), bTop);
}

TEST_F(TableViewTest, TapSelectsThroughTheDelegateAndMovesTheSelection) {
    auto table = makeTable(std::make_shared<Rows>(std::vector<int>{5}));
    ASSERT_TRUE(ui::testing::tapTableRow(*table, {0, 1}));
    ASSERT_TRUE(ui::testing::tapTableRow(*table, {0, 3}));
    // Moving the selection deselects the old row between willSelect and didSelect of the new one,
    // and the tapped cell is not left highlighted.
    EXPECT_EQ(data->events,
              (std::vector<std::string>{"willSelect 0.1", "didSelect 0.1", "willSelect 0.3",
                                        "didDeselect 0.1", "didSelect 0.3"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isHighlighted());

    data->events.clear();
    data->refuse = IndexPath{0, 4};
    ui::testing::tapTableRow(*table, {0, 4});
    // A vetoed tap logs only willSelect and keeps the earlier selection.
    EXPECT_EQ(data->events, std::vector<std::string>{"willSelect 0.4"});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));

    table->deselectRowAtIndexPath_animated({0, 3}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());
}

TEST_F(TableViewTest, MultipleSelectionTogglesRows) {
    auto table = makeTable(std::make_shared<Rows>(std::vector<int>{5}));
    table->setAllowsMultipleSelection(true);
    ui::testing::tapTableRow(*table, {0, 0});
    ui::testing::tapTableRow(*table, {0, 2});
    // In multiple-selection mode, tapping a selected row again deselects it, leaving only row 2.
    ui::testing::tapTableRow(*table, {0, 0});
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{IndexPath{0, 2}}));
    EXPECT_EQ(data->events.back(), "didDeselect 0.0");
}

TEST_F(TableViewTest, DraggingDoesNotSelect) {
    auto table = makeTable(std::make_shared<Rows>(std::vector<int>{50}));
    // A 60-point drag starts on a row but must neither select it nor leave it highlighted.
    ui::testing::dragScrollView(*table, {0, -60});
    EXPECT_TRUE(data->events.empty());
    for (const auto& cell : table->visibleCells())
        EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(TableViewTest, ReloadAsksAgainAndClearsTheSelection) {
    auto table = makeTable(std::make_shared<Rows>(std::vector<int>{5}));
    table->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 2}, false,
                                                        ui::TableViewScrollPosition::None);
    data->asked.clear();
    data->sections[0][2] = "changed";
    // Reloading one row asks only for that row again, and the new text reaches the visible cell.
    table->reloadRowsAtIndexPaths_withRowAnimation({{0, 2}}, ui::TableViewRowAnimation::None);
    EXPECT_EQ(rowsOf(data->asked), std::vector<int>{2});
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "changed");

    data->asked.clear();
    data->sections[0].resize(3);
    // A full reload after shrinking to three rows asks again for every visible row and drops the
    // selection, even though row 2 still exists.
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), range(0, 2));
    EXPECT_EQ(rowsOf(data->asked), range(0, 2));
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewTest, DeletingRowsKeepsTheOtherCellsAndMovesThem) {
    auto table = makeTable(std::make_shared<Rows>(std::vector<int>{5}));
    auto third = table->cellForRowAtIndexPath({0, 3});
    table->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 4}, false,
                                                        ui::TableViewScrollPosition::None);
    data->asked.clear();
    // The model changes before each table call, so the counts the table reads agree with the edit.
    data->sections[0].erase(data->sections[0].begin() + 1);
    // Deleting row 1 needs no new cell. The cell that showed row 3 moves up to row 2 at y = 2 × 44
    // = 88, and the selection on row 4 follows its row to 3.
    table->deleteRowsAtIndexPaths_withRowAnimation({{0, 1}}, ui::TableViewRowAnimation::Fade);
    EXPECT_TRUE(data->asked.empty());
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), third);
    EXPECT_EQ(third->frame().y(), 88);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_EQ(table->contentSize().height, 4 * 44);

    data->sections[0].insert(data->sections[0].begin(), "new");
    // Inserting at the top asks only for the new row and pushes the same cell back down to row 3.
    table->insertRowsAtIndexPaths_withRowAnimation({{0, 0}}, ui::TableViewRowAnimation::Fade);
    EXPECT_EQ(rowsOf(data->asked), std::vector<int>{0});
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), third);
}

TEST_F(TableViewTest, EditingDeletesThroughTheConfirmationButton) {
    auto table = makeTable(std::make_shared<Rows>(std::vector<int>{3}));
    table->setEditing(true);
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell->isEditing());
    // In editing mode the content view starts 38 points in, leaving room for the round control.
    EXPECT_EQ(cell->contentView()->frame().x(), 38);
    // The round control on the left, then the delete button on the right.
    ui::Button* control = nullptr;
    for (const auto& v : cell->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v.get()); b && b->frame().x() < 20) control = b;
    ASSERT_TRUE(control);
    ASSERT_TRUE(ui::testing::tap(*control));
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    ui::Button* confirm = nullptr;
    for (const auto& v : cell->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v.get()); b && b->currentTitle() == "Delete")
            confirm = b;
    ASSERT_TRUE(confirm);
    // Tapping Delete commits row 1; Rows removes it from the model and the table, so the former
    // row 2 now shows at row 1.
    ASSERT_TRUE(ui::testing::tap(*confirm));
    EXPECT_EQ(data->committed, (std::vector<IndexPath>{IndexPath{0, 1}}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "0.2");
}

TEST_F(TableViewTest, SwipeDeleteOutsideEditing) {
    auto table = makeTable(std::make_shared<Rows>(std::vector<int>{3}));
    ASSERT_TRUE(table->showDeleteConfirmationForRowAtIndexPath({0, 0}));
    // Touching another row only puts the button away.
    ui::testing::tapTableRow(*table, {0, 2});
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->showingDeleteConfirmation());
    EXPECT_TRUE(data->events.empty());
}

TEST_F(TableViewTest, ScrollToRowPositions) {
    auto table = makeTable(std::make_shared<Rows>(std::vector<int>{100}));
    struct Case {
        int row;
        ui::TableViewScrollPosition position;
        float offset;
    };
    // Row 20 spans 880 to 924. Top puts 880 at the top, Bottom puts 924 at the bottom edge (924 -
    // 480 = 444), and Middle centres 902 (902 - 240 = 662). Row 99 at Top would need 4356, past
    // the largest offset 4400 - 480 = 3920. Row 0 at Bottom would need a negative offset, so it is
    // clamped to 0.
    const std::vector<Case> cases = {
        {20, ui::TableViewScrollPosition::Top, 880},
        {20, ui::TableViewScrollPosition::Bottom, 924 - 480},
        {20, ui::TableViewScrollPosition::Middle, 902 - 240},
        {99, ui::TableViewScrollPosition::Top, 4400 - 480},  // not past the end
        {0, ui::TableViewScrollPosition::Bottom, 0},
    };
    for (const auto& c : cases) {
        table->scrollToRowAtIndexPath_atScrollPosition_animated({0, c.row}, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset) << c.row << " " << int(c.position);
    }
    table->setContentOffset({0, 0});
    table->scrollToRowAtIndexPath_atScrollPosition_animated({0, 50},
                                                            ui::TableViewScrollPosition::Top, true);
    // Half a second lets the animated scroll finish at 50 × 44 = 2200, and row 50 has a cell by
    // then.
    clock().advance(0.5);
    EXPECT_EQ(table->contentOffset().y, 2200);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 50}));
}

TEST_F(TableViewTest, SectionIndexJumpsToTheSection) {
    auto rows = std::make_shared<Rows>(std::vector<int>{10, 10, 10});
    rows->headers = {"A", "B", "C"};
    rows->indexTitles = {"A", "B", "C"};
    auto table = makeTable(rows);
    table->setSectionIndexColor(gfx::Color::redColor());
    EXPECT_EQ(table->sectionIndexTitles(), rows->indexTitles);
    // Cells leave room for the index.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->contentView()->frame().width(), 305);
    // The index column is the topmost view at the right edge; a touch there jumps.
    auto hit = table->hitTest_withEvent({315, 240}, nullptr);
    ASSERT_TRUE(hit && hit.get() != table.get());
    // The point is one below the middle of the index column and lands on the second of the three
    // titles, as the expected offset of section 1 shows.
    ASSERT_TRUE(ui::testing::tap(*hit, {7, hit->bounds().height() / 2 + 1}));
    EXPECT_EQ(table->contentOffset().y, table->rectForSection(1).y());
    table->selectSectionIndexTitleAtIndex(2);
    // Section C would start at 2 × (22 + 440) = 924, past the largest offset 1386 - 480 = 906, so
    // the jump stops at the maximum.
    EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
}

TEST_F(TableViewTest, TableHeaderAndFooterViewsFrameTheRows) {
    auto rows = std::make_shared<Rows>(std::vector<int>{3});
    // Only the data source is set here; data is filled so the fixture holds the Rows too.
    data = rows;
    auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 480});
    table->setTableHeaderView(std::make_shared<ui::View>(gfx::Rect{0, 0, 10, 60}));
    table->setTableFooterView(std::make_shared<ui::View>(gfx::Rect{0, 0, 10, 30}));
    table->setDataSource(rows);
    window().addSubview(table);
    table->layoutIfNeeded();
    // The header and footer keep their heights but are stretched to the table's width.
    EXPECT_EQ(table->tableHeaderView()->frame(), gfx::Rect(0, 0, 320, 60));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 60);
    EXPECT_EQ(table->tableFooterView()->frame(), gfx::Rect(0, 60 + 3 * 44, 320, 30));
    // 60 for the header, 3 × 44 = 132 for the rows and 30 for the footer give 222.
    EXPECT_EQ(table->contentSize().height, 60 + 3 * 44 + 30);
}

TEST_F(TableViewTest, GroupedSectionsAreSpacedWithoutTitles) {
    auto table =
        makeTable(std::make_shared<Rows>(std::vector<int>{1, 1}), ui::TableViewStyle::Grouped);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 10);
    // Grouped style puts 10 points above the first section and 10 + 10 between sections, with no
    // titles.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).y(), 10 + 44 + 10 + 10);
}

TEST_F(TableViewTest, CellStylesPlaceTheirLabels) {
    struct Case {
        ui::TableViewCellStyle style;
        gfx::Rect text;
        gfx::Rect detail;
    };
    // Fixed metrics: 18-point text is 9 wide per letter and 21.6 (22 rounded up) high, 12-point
    // text 14.4 (15) high. Outside a table the cell has no separator.
    const std::vector<Case> cases = {
        {ui::TableViewCellStyle::Subtitle, {15, 6.5f, 290, 22}, {15, 28.5f, 290, 15}},
        {ui::TableViewCellStyle::Value1, {15, 14, 235, 22}, {260, 14, 45, 22}},
    };
    for (const auto& c : cases) {
        auto cell = ui::TableViewCell::create(c.style, "x");
        cell->setFrame({0, 0, 320, 50});
        cell->textLabel()->setText("Title");
        cell->detailTextLabel()->setText("Value");
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->textLabel()->frame(), c.text) << int(c.style);
        EXPECT_EQ(cell->detailTextLabel()->frame(), c.detail) << int(c.style);
    }
    // Default style creates no detail label.
    EXPECT_EQ(ui::TableViewCell::create(ui::TableViewCellStyle::Default, "")->detailTextLabel(),
              nullptr);
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->layoutIfNeeded();
    // The disclosure indicator takes 33 points off the 320-point content view.
    EXPECT_EQ(cell->contentView()->frame().width(), 287);
}

}  // namespace
