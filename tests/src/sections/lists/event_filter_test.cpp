// The event filter bar and its popup: opening and closing filters, the titles' placement and
// the popup's rows.
#include <gtest/gtest.h>

#include "platform/ui/ui_test.h"
#include "sections/lists/qiv_list_cell.h"
#include "sections/lists/qiv_list_choice_bar.h"
#include "sections/lists/qiv_list_unit_choice_info.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace {

using zorvan::qiv_list_choice_bar;
using zorvan::qiv_list_unit_choice_info;

// Notes what the bar and the popup report.
class FilterOwner : public fnd::Object,
                    public zorvan::qiv_list_choice_bar_delegate,
                    public zorvan::qiv_list_unit_select_delegate {
  public:
    // The bar's four callbacks are noted by name; the popup's choice is noted as the chosen value
    // itself.
    void qiv_list_choice_time() override { calls.push_back("time"); }
    void qiv_list_choice_money() override { calls.push_back("money"); }
    void qiv_list_choice_start() override { calls.push_back("start"); }
    void qiv_list_choice_cancel() override { calls.push_back("cancel"); }
    // The popup reports the chosen value's text.
    void qiv_list_unit_select_val(const std::string& value) override { calls.push_back(value); }
    void qiv_list_cancel() override { calls.push_back("popup cancel"); }
    std::vector<std::string> calls;
};

const gfx::Color kFilterRed = gfx::Color::rgb255(255, 73, 120);
// Title colour of a filter that is not open.
const gfx::Color kFilterGrey = gfx::Color::white(102.f / 255);

class EventFilterTest : public zorvan::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // 320 × 40 points: the design bar of 640 × 80.
        bar_ = qiv_list_choice_bar::create({0, 0, 320, 40});
        bar_->setChoice_delegate(owner_);
        window().addSubview(bar_);
    }
    // Taps the button of filter 0, 1 or 2 through a touch, not a direct call.
    void tapFilter(int filter) { ASSERT_TRUE(ui::testing::tap(*bar_->button(filter))); }
    // A filter counts as open only when its arrow is highlighted and its title is red at the same
    // time.
    bool isOpen(int filter) const {
        return bar_->arrowView(filter)->isHighlighted() &&
               bar_->titleLabel(filter)->textColor() == kFilterRed;
    }

    std::shared_ptr<FilterOwner> owner_ = fnd::make<FilterOwner>();
    std::shared_ptr<qiv_list_choice_bar> bar_;
};

// Tapping a closed filter reports that filter and closes any other one. Tapping the open filter
// reports cancel and closes it, but get_current_type keeps the last type tapped (step 3 stays 1).
// reset_cond closes an open filter and reports cancel too.
TEST_F(EventFilterTest, ATapOpensAFilterClosingTheOtherAndASecondTapClosesIt) {
    EXPECT_EQ(bar_->titleLabel(0)->text(), "时间");
    EXPECT_EQ(bar_->titleLabel(2)->text(), "发起者");
    struct Step {
        int tap;
        const char* reported;
        int open;  // -1: none
        int type;
    };
    const std::vector<Step> steps = {
        {qiv_list_choice_bar::Time, "time", 0, 0},     {qiv_list_choice_bar::Money, "money", 1, 1},
        {qiv_list_choice_bar::Money, "cancel", -1, 1}, {qiv_list_choice_bar::Start, "start", 2, 2},
        {qiv_list_choice_bar::Time, "time", 0, 0},     {qiv_list_choice_bar::Time, "cancel", -1, 0},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        owner_->calls.clear();
        tapFilter(steps[i].tap);
        EXPECT_EQ(owner_->calls, std::vector<std::string>{steps[i].reported});
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(isOpen(f), f == steps[i].open) << "filter " << f;
            if (f != steps[i].open) {
                EXPECT_EQ(bar_->titleLabel(f)->textColor(), kFilterGrey);
            }
        }
        // The current type follows the last tap, whether that tap opened or closed the filter.
        EXPECT_EQ(bar_->get_current_type(), steps[i].type);
    }
    tapFilter(qiv_list_choice_bar::Start);
    owner_->calls.clear();
    bar_->reset_cond();
    EXPECT_FALSE(isOpen(qiv_list_choice_bar::Start));
    EXPECT_EQ(owner_->calls, std::vector<std::string>{"cancel"});
}

// Bar 320 points wide: the thirds' centres are 53.3, 160 and 266.7; a title is 28 design
// units (14 points) a character plus half a point.
TEST_F(EventFilterTest, ANewTitleIsCentredInItsThirdWithItsArrowAfterIt) {
    // The title is centred in its third and then moved shift/2 points left, with the arrow placed
    // 40 + arrowOffset/2 points after the label's start. Traced for "0-100元" with type 1: the
    // width is (6 × 28 + 1) / 2 = 84.5, the centre is 160, x = 160 − 42.25 − 20 = 97.75 and the
    // arrow sits at 97.75 + 40 + 50 = 187.75.
    struct Case {
        std::string value;
        int type;
        float shift;        // design units left of centred
        float arrowOffset;  // design units from the label's start past its height
    };
    const std::vector<Case> cases = {
        {"今天", 0, 15, -5},       {"活动回顾", 0, 10, 45},    {"0-100元", 1, 40, 100},
        {"201-500元", 1, 60, 158}, {"501-1000元", 1, 70, 185}, {"网友", 2, 15, -5},
        {"官方", 9, 15, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        bar_->change_word_type(c.value, c.type);
        // Types above 1, such as 2 and 9, all go to the third filter.
        const int filter = c.type > 1 ? 2 : c.type;
        // The centre of third f: for example, f = 0 gives 320 / 6 ≈ 53.3.
        const float centre = 320.f * (2 * filter + 1) / 6;
        // Characters are counted by hand for each value, because std::string size counts UTF-8
        // bytes and not the characters on screen.
        const float chars = c.value == "0-100元"      ? 6
                            : c.value == "201-500元"  ? 8
                            : c.value == "501-1000元" ? 9
                            : c.value == "活动回顾"   ? 4
                                                      : 2;
        const float width = (chars * 28 + 1) / 2;
        auto label = bar_->titleLabel(filter)->frame();
        EXPECT_EQ(bar_->titleLabel(filter)->text(), c.value);
        EXPECT_NEAR(label.width(), width, 0.01f);
        EXPECT_NEAR(label.x(), centre - width / 2 - c.shift / 2, 0.01f);
        EXPECT_NEAR(bar_->arrowView(filter)->frame().x(), label.x() + 40 + c.arrowOffset / 2,
                    0.01f);
    }
    // The example of the first third: 57 design units wide, the arrow 75 after its start.
    bar_->change_word_type("今天", 0);
    EXPECT_FLOAT_EQ(bar_->titleLabel(0)->frame().width(), 28.5f);
    EXPECT_FLOAT_EQ(bar_->arrowView(0)->frame().x() - bar_->titleLabel(0)->frame().x(), 37.5f);
}

// The popup's table is 90 design units per choice plus 40 for the closing row, halved to points:
// five choices give 245 and three give 155. It holds one row per choice plus a 20-point closing
// row. The current value is checked and red, the others are dark grey at 51/255, and the closing
// row shows only its closing view.
TEST_F(EventFilterTest, ThePopupListsTheChoicesWithTheCurrentOneChecked) {
    auto popup = qiv_list_unit_choice_info::create({0, 84, 320, 400});
    popup->setList_unit_delegate(owner_);
    window().addSubview(popup);
    const std::vector<std::string> prices = {"全部", "0-100元", "101-200元", "201-500元",
                                             "501-1000元"};
    popup->reload_data_current_val(prices, "101-200元");
    auto table = popup->choiceTable();
    // 5 × 90 + 40 = 490 design units.
    EXPECT_EQ(table->frame(), gfx::Rect(0, 0, 320, 245));
    // Five price rows plus the closing row.
    ASSERT_EQ(table->numberOfRowsInSection(0), 6);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        auto cell = std::dynamic_pointer_cast<zorvan::qiv_list_cell>(
            table->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        const bool current = row == 2;
        EXPECT_EQ(cell->titleLabel()->text(), prices[static_cast<std::size_t>(row)]);
        EXPECT_EQ(cell->checkView()->isHidden(), !current);
        EXPECT_EQ(cell->titleLabel()->textColor(),
                  current ? kFilterRed : gfx::Color::white(51.f / 255));
        EXPECT_TRUE(cell->closingView()->isHidden());
    }
    auto last =
        std::dynamic_pointer_cast<zorvan::qiv_list_cell>(table->cellForRowAtIndexPath({0, 5}));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->titleLabel()->isHidden());
    EXPECT_FALSE(last->closingView()->isHidden());
    EXPECT_FLOAT_EQ(table->rectForRowAtIndexPath({0, 5}).height(), 20);

    // The closing row reports nothing; a choice reports itself; the dimmed area asks to close.
    EXPECT_TRUE(ui::testing::tap(*last));
    EXPECT_TRUE(owner_->calls.empty());
    EXPECT_TRUE(ui::testing::tap(*table->cellForRowAtIndexPath({0, 3})));
    // The point (160, 300) lies below the 245-high table, in the popup's dimmed area.
    EXPECT_TRUE(ui::testing::tap(*popup, {160, 300}));
    EXPECT_EQ(owner_->calls, (std::vector<std::string>{"201-500元", "popup cancel"}));

    // A shorter list shrinks the table.
    popup->reload_data_current_val({"全部", "官方", "网友"}, "全部");
    EXPECT_FLOAT_EQ(table->frame().height(), 155);
}

}  // namespace
