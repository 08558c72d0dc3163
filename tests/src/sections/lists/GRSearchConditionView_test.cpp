/*
 * Tests GRSearchConditionView, a bar of three condition buttons tagged 101, 102 and 103 that opens
 * a table of options below itself and posts a notification when a row is chosen. The fixture
 * builds one bar at y 64 with a style string set and an empty key, adds it to the test window and
 * registers a ConditionListener with the default notification center so that every posting is
 * captured. The helpers call the bar's table data-source and delegate methods directly instead of
 * touching the table, then read back check marks and arrow highlights. Together the tests cover
 * the open, switch and close sequence, the values posted for each choice, how a GRConditionCell
 * filters postings by bar id, the cell's geometry and a rendered picture of the open bar.
 */
#include "sections/lists/GRSearchConditionView.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "sections/lists/GRConditionCell.h"
#include "service/GRSearchConditionData.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/index_path.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/table_view.h"
#include "ui/testing.h"

namespace {

using zorvan::GRConditionCell;
using zorvan::GRSearchConditionData;
using zorvan::GRSearchConditionView;

// Expected title colour of a button whose list is not showing.
const gfx::Color kConditionGrey = gfx::Color::grayColor();
// Expected colour of the open button's title, and of the chosen row's title in the list.
const gfx::Color kConditionChosen = gfx::Color::rgb255(255, 73, 120);

// Records every posting of a new condition.
class ConditionListener : public fnd::Object {
  public:
    // One captured notification; data is null whenever the posted object is not a
    // GRSearchConditionData, because dynamic_pointer_cast yields null on a failed cast.
    struct Posting {
        std::shared_ptr<GRSearchConditionData> data;
        nlohmann::json userInfo;
    };
    // Passes shared_from_this() as the observer, so it is called only after fnd::make has produced
    // the owning pointer. The lambda captures the raw this, and TearDown removes the observer
    // before the listener goes away.
    void listen() {
        fnd::NotificationCenter::defaultCenter().addObserver(
            shared_from_this(), GRSearchConditionView::kNotificationName,
            [this](const fnd::Notification& note) {
                postings.push_back(
                    {std::dynamic_pointer_cast<GRSearchConditionData>(note.object), note.userInfo});
            });
    }
    // Appended to on each posting and never cleared here; the tests clear it themselves when they
    // need to count the postings of a single step.
    std::vector<Posting> postings;
};

class GRSearchConditionViewTest : public zorvan::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Every posting in ChoicesPostTheValuesOfAllThreeConditions is expected to carry this
        // style and key unchanged, whichever condition was chosen.
        auto data = fnd::make<GRSearchConditionData>();
        data->setStyleStr("人像");
        data->setKeyStr("");
        // Created 500 high, yet StartsClosedWithTheDefaultTitles expects a 40-high frame at (0,
        // 64), so the bar starts in its collapsed height.
        bar_ = GRSearchConditionView::create({0, 64, 320, 500}, data);
        window_->addSubview(bar_);
        listener_ = fnd::make<ConditionListener>();
        listener_->listen();
    }
    void TearDown() override {
        // Removes the observer before the base teardown, so that no later posting reaches a lambda
        // holding this test's listener.
        fnd::NotificationCenter::defaultCenter().removeObserver(listener_.get());
        UiTest::TearDown();
    }

    // A failed ASSERT here returns only from this helper, and the calling test goes on running.
    void tapButton(const std::shared_ptr<ui::Button>& button) {
        ASSERT_TRUE(ui::testing::sendControlEvent(*button, ui::ControlEvent::TouchUpInside));
    }
    // Selects a row of whichever list is open at the moment, so the caller must first tap the
    // button whose options it wants.
    void choose(int row) {
        bar_->tableView_didSelectRowAtIndexPath(*bar_->tableView(),
                                                ui::IndexPath::indexPathForRow_inSection(row, 0));
    }
    // Asks the data source for the cell of a row in section 0; the result is null if that cell is
    // not a GRConditionCell.
    std::shared_ptr<GRConditionCell> row(int index) {
        return std::dynamic_pointer_cast<GRConditionCell>(bar_->tableView_cellForRowAtIndexPath(
            *bar_->tableView(), ui::IndexPath::indexPathForRow_inSection(index, 0)));
    }
    // One entry per row of the open list, true where the row's check image is visible. For
    // example, price's five rows give five entries.
    std::vector<bool> checkMarks() {
        std::vector<bool> shown;
        const int rows = bar_->tableView_numberOfRowsInSection(*bar_->tableView(), 0);
        for (int i = 0; i < rows; ++i)
            shown.push_back(!row(i)->selectImgView()->isHidden());
        return shown;
    }
    // Highlight state of the arrows in the order price, time, order, looked up by the tags 101 to
    // 103.
    std::vector<bool> highlightedArrows() {
        return {bar_->arrowForTag(101)->isHighlighted(), bar_->arrowForTag(102)->isHighlighted(),
                bar_->arrowForTag(103)->isHighlighted()};
    }

    std::shared_ptr<GRSearchConditionView> bar_;
    std::shared_ptr<ConditionListener> listener_;
};

// A new bar is closed, has no selected tag (-1), shows the three default titles and has an empty
// table frame.
TEST_F(GRSearchConditionViewTest, StartsClosedWithTheDefaultTitles) {
    EXPECT_EQ(bar_->frame(), gfx::Rect(0, 64, 320, 40));
    EXPECT_FALSE(bar_->isOpen());
    EXPECT_EQ(bar_->selectConditionTag(), -1);
    EXPECT_EQ(bar_->priceBtn()->currentTitle(), "价格不限");
    EXPECT_EQ(bar_->timeBtn()->currentTitle(), "时间不限");
    EXPECT_EQ(bar_->orderBtn()->currentTitle(), "默认排序");
    EXPECT_EQ(bar_->priceBtn()->tag(), 101);
    EXPECT_EQ(bar_->orderBtn()->tag(), 103);
    EXPECT_EQ(bar_->tableView()->frame(), gfx::Rect());
    EXPECT_EQ(highlightedArrows(), std::vector<bool>({false, false, false}));
}

// The steps share one bar, so each step starts from the state the previous one left. Tapping a
// different button switches the list and keeps it open, while tapping the button that is already
// open closes it.
TEST_F(GRSearchConditionViewTest, ButtonsOpenSwitchAndCloseTheList) {
    struct Step {
        const char* name;
        std::shared_ptr<ui::Button> button;
        bool open;
        int rows;
        std::vector<bool> arrows;
        std::vector<gfx::Color> titles;  // price, time, order
    };
    const std::vector<Step> steps = {
        {"price opens five rows",
         bar_->priceBtn(),
         true,
         5,
         {true, false, false},
         {kConditionChosen, kConditionGrey, kConditionGrey}},
        {"time switches and stays open",
         bar_->timeBtn(),
         true,
         3,
         {false, true, false},
         {kConditionGrey, kConditionChosen, kConditionGrey}},
        {"time again closes",
         bar_->timeBtn(),
         false,
         0,
         {false, false, false},
         {kConditionGrey, kConditionGrey, kConditionGrey}},
        {"order opens again",
         bar_->orderBtn(),
         true,
         3,
         {false, false, true},
         {kConditionGrey, kConditionGrey, kConditionChosen}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        tapButton(s.button);
        EXPECT_EQ(bar_->isOpen(), s.open);
        // 512 high while open and 40 while closed; the origin never moves from (0, 64).
        EXPECT_FLOAT_EQ(bar_->frame().height(), s.open ? 512 : 40);
        EXPECT_EQ(bar_->frame().origin, gfx::Point(0, 64));
        // The table sits under the 40-high buttons with 45 points per row, so price's five rows
        // give Rect(0, 40, 320, 225) and three rows give a height of 135.
        EXPECT_EQ(bar_->tableView()->frame(),
                  s.open ? gfx::Rect(0, 40, 320, 45.0f * static_cast<float>(s.rows)) : gfx::Rect());
        EXPECT_EQ(highlightedArrows(), s.arrows);
        EXPECT_EQ(bar_->priceBtn()->currentTitleColor(), s.titles[0]);
        EXPECT_EQ(bar_->timeBtn()->currentTitleColor(), s.titles[1]);
        EXPECT_EQ(bar_->orderBtn()->currentTitleColor(), s.titles[2]);
        if (s.open) {
            EXPECT_EQ(bar_->tableView_numberOfRowsInSection(*bar_->tableView(), 0), s.rows);
        }
    }
    // Opening, switching and closing alone post nothing; only choosing a row posts.
    EXPECT_TRUE(listener_->postings.empty());
}

// Before any choice, row 0 of the price list carries the check mark and the chosen colour, the
// other rows are dark grey (53, 53, 53), and every row is 45 high. cellRow matches the row index.
TEST_F(GRSearchConditionViewTest, FirstOpeningChecksTheDefaultOption) {
    tapButton(bar_->priceBtn());
    EXPECT_EQ(checkMarks(), std::vector<bool>({true, false, false, false, false}));
    EXPECT_EQ(row(3)->titleLabel()->text(), "501-800元");
    EXPECT_EQ(row(3)->cellRow(), 3);
    EXPECT_EQ(row(0)->titleLabel()->textColor(), kConditionChosen);
    EXPECT_EQ(row(1)->titleLabel()->textColor(), gfx::Color::rgb255(53, 53, 53));
    EXPECT_EQ(*bar_->tableView_heightForRowAtIndexPath(*bar_->tableView(), {0, 0}), 45);
}

// Each step opens one button and picks a row. Exactly one posting is expected, and it holds the
// current values of all three conditions, a limit of "0,20" and the bar's id in userInfo. After
// each choice the bar closes, its table frame is emptied and no arrow stays highlighted. For
// example, price row 4 gives "801-10000000" while time and order are still empty, and price row 0
// later gives "".
TEST_F(GRSearchConditionViewTest, ChoicesPostTheValuesOfAllThreeConditions) {
    struct Choice {
        const char* name;
        std::shared_ptr<ui::Button> button;
        int row;
        const char* title;
        const char* price;
        const char* time;
        const char* order;
    };
    // Each choice keeps the earlier ones.
    const std::vector<Choice> choices = {
        {"top price is a range", bar_->priceBtn(), 4, "800元以上", "801-10000000", "", ""},
        {"four hours", bar_->timeBtn(), 2, "4小时", "801-10000000", "4", ""},
        {"best rated", bar_->orderBtn(), 1, "评价最好", "801-10000000", "4", "comment"},
        {"price back to any", bar_->priceBtn(), 0, "价格不限", "", "4", "comment"},
        {"most shoots", bar_->orderBtn(), 2, "拍摄最多", "", "4", "number"},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.name);
        // Cleared before every step so that the size check counts only this step's posting.
        listener_->postings.clear();
        tapButton(c.button);
        choose(c.row);
        ASSERT_EQ(listener_->postings.size(), 1u);
        const auto& posted = listener_->postings[0];
        ASSERT_TRUE(posted.data);
        EXPECT_EQ(posted.data->styleStr(), "人像");
        EXPECT_EQ(posted.data->keyStr(), "");
        EXPECT_EQ(posted.data->priceStr(), c.price);
        EXPECT_EQ(posted.data->timeStr(), c.time);
        EXPECT_EQ(posted.data->orderStr(), c.order);
        EXPECT_EQ(posted.data->limitStr(), "0,20");
        // value() falls back to -1 when kBarKey is missing, so a posting without the bar id fails
        // this comparison.
        EXPECT_EQ(posted.userInfo.value(GRSearchConditionView::kBarKey, -1LL), bar_->barId());
        EXPECT_EQ(c.button->currentTitle(), c.title);
        EXPECT_FALSE(bar_->isOpen());
        EXPECT_EQ(bar_->tableView()->frame(), gfx::Rect());
        EXPECT_EQ(highlightedArrows(), std::vector<bool>({false, false, false}));
    }
    EXPECT_EQ(bar_->priceBtn()->currentTitle(), "价格不限");
    EXPECT_EQ(bar_->timeBtn()->currentTitle(), "4小时");
    // Reopening checks the chosen option.
    tapButton(bar_->timeBtn());
    // Time row 2 was chosen earlier, so the list reopens with its mark on row 2 and not on the
    // default row 0.
    EXPECT_EQ(checkMarks(), std::vector<bool>({false, false, true}));
}

// A cell is expected to react only to a posting whose kBarKey equals its own conditionBarId.
// Postings from another bar, or with no bar named, leave its check mark alone. A posting of the
// cell's own record keeps the mark, and any other record from its own bar hides it.
TEST_F(GRSearchConditionViewTest, RowsTakeOnlyTheirOwnBarsPostings) {
    auto other =
        GRSearchConditionView::create({0, 64, 320, 40}, fnd::make<GRSearchConditionData>());
    ASSERT_NE(other->barId(), bar_->barId());
    auto cell = GRConditionCell::create("searchCondition_0");
    cell->setConditionBarId(bar_->barId());
    auto own = fnd::make<GRSearchConditionData>();

    struct Case {
        const char* name;
        long long poster;
        std::shared_ptr<GRSearchConditionData> object;
        bool hiddenAfter;
    };
    const std::vector<Case> cases = {
        {"another bar's posting", other->barId(), fnd::make<GRSearchConditionData>(), false},
        {"a posting naming no bar", -1, fnd::make<GRSearchConditionData>(), false},
        {"the row's own record", bar_->barId(), nullptr, false},
        {"its own bar's posting", bar_->barId(), fnd::make<GRSearchConditionData>(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is shown again before each case, so hiddenAfter shows that case's effect alone.
        cell->set_select_img_view_hidden(false);
        nlohmann::json info = nlohmann::json::object();
        // A negative poster leaves kBarKey out of userInfo entirely.
        if (c.poster >= 0) info[GRSearchConditionView::kBarKey] = c.poster;
        // A null object in a case means the cell's own record is what gets posted, so the record
        // is set on the cell first.
        if (!c.object) cell->setConditionData(own);
        fnd::NotificationCenter::defaultCenter().post(GRSearchConditionView::kNotificationName,
                                                      c.object ? c.object : own, info);
        EXPECT_EQ(cell->selectImgView()->isHidden(), c.hiddenAfter);
        // The record is cleared so that the next case's posting is not matched against it.
        cell->setConditionData(nullptr);
    }
    // Hiding the mark in the last case does not change the title's dark grey colour.
    EXPECT_EQ(cell->titleLabel()->textColor(), gfx::Color::rgb255(53, 53, 53));

    // A choice on the other bar leaves this bar's check marks as they are.
    tapButton(bar_->priceBtn());
    auto shown = row(0);
    ASSERT_FALSE(shown->selectImgView()->isHidden());
    // The second bar is put in the same window before its time button is tapped.
    window_->addSubview(other);
    ASSERT_TRUE(ui::testing::sendControlEvent(*other->timeBtn(), ui::ControlEvent::TouchUpInside));
    other->tableView_didSelectRowAtIndexPath(*other->tableView(),
                                             ui::IndexPath::indexPathForRow_inSection(1, 0));
    // The other bar's posting carries its own barId, so row 0 of this bar keeps its mark.
    EXPECT_FALSE(shown->selectImgView()->isHidden());
}

// The mark's frame traced through the units: 36 × 28 at x 588 halve to 18 × 14 at x 294, and
// centring 14 in a 45-point row gives (45 − 14) / 2 = 15.5.
TEST_F(GRSearchConditionViewTest, ARowMarksItselfForItsOwnRecordAtTheRightEdge) {
    auto cell = GRConditionCell::create("searchCondition_0");
    cell->setConditionBarId(bar_->barId());
    // 36 by 28 units at x 588, centred in the 90-unit row; half a point per unit.
    EXPECT_EQ(cell->selectImgView()->frame(), gfx::Rect(294, 15.5f, 18, 14));
    auto own = fnd::make<GRSearchConditionData>();
    cell->setConditionData(own);
    // A new cell with a record shows no mark until a posting arrives.
    ASSERT_TRUE(cell->selectImgView()->isHidden());
    fnd::NotificationCenter::defaultCenter().post(
        GRSearchConditionView::kNotificationName, own,
        {{GRSearchConditionView::kBarKey, bar_->barId()}});
    // Posting the cell's own record under its own bar id shows the mark and turns the title to the
    // chosen colour.
    EXPECT_FALSE(cell->selectImgView()->isHidden());
    EXPECT_EQ(cell->titleLabel()->textColor(), gfx::Color::rgb255(255, 73, 120));
}

// Renders the whole window with text measured by Pango. A white view is placed at y 104, just
// under the closed bar (64 + 40), and the bar is kept above it. Price row 2 is chosen and the list
// reopened, so the picture shows the mark moved to row 2. The test checks only that rendering and
// writing the PNG succeed, not the pixels.
TEST_F(GRSearchConditionViewTest, OpenBarLooksRight) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    window_->setBackgroundColor(gfx::Color::rgb255(234, 234, 234));
    auto list = fnd::make<ui::View>(gfx::Rect(0, 104, 320, 464));
    list->setBackgroundColor(gfx::Color::whiteColor());
    window_->insertSubview_belowSubview(list, bar_.get());
    tapButton(bar_->priceBtn());
    choose(2);
    tapButton(bar_->priceBtn());
    // Lays out the table before drawing so its rows are placed in the picture.
    bar_->tableView()->layoutIfNeeded();
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(zorvan::testing::screenPath("condition_bar_open.png")));
}

}  // namespace
