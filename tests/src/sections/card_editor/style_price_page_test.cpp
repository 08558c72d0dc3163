/*
 * Tests the card editor's style-and-price page at three levels: a single block filled from an
 * item, the static helpers for the credit text, forbidden styles and free styles, and the whole
 * page opened on a record. The page tests build a record with record() and open it through
 * openPage. A PageOpener delegate turns each delegate call into one string, so a test can compare
 * the whole sequence of calls. Layout is forced with layoutIfNeeded before frames are read or
 * views are tapped. The last test draws the window with Pango text measurement and writes a PNG.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "sections/card_editor/StylePriceCell.h"
#include "sections/card_editor/StylePriceEditorController.h"
#include "service/ModelCardEditorObject.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/table_view.h"
#include "ui/testing.h"

namespace {

using zorvan::testing::item;

using zorvan::CreditRequestObject;
using zorvan::ModelCardEditorObject;
using zorvan::StylePriceCell;
using zorvan::StylePriceCellData;
using zorvan::StylePriceEditorController;
using zorvan::StylePriceEditorObject;
using Strings = std::vector<std::string>;

// Builds a card from the given main and other items, with credit grade "2" and people count "4".
// The page tests expect "V2实名认证" and "4人" from these two strings.
std::shared_ptr<ModelCardEditorObject> record(std::shared_ptr<StylePriceEditorObject> main,
                                              ModelCardEditorObject::Styles others) {
    auto card = fnd::make<ModelCardEditorObject>();
    card->setMainStyleObj(std::move(main));
    card->setOtherStyleArray(std::move(others));
    card->setCreditReq("2");
    card->setDateNum("4");
    return card;
}

// The model card editor's side: which calls the page made.
class PageOpener : public zorvan::StylePriceEditorDelegate {
  public:
    // Each delegate method appends exactly one line to calls, so the tests check both which calls
    // were made and their order.
    void stylePriceEditor_selectCreditReqGrade(StylePriceEditorController&,
                                               const std::string& grade) override {
        calls.push_back("credit " + grade);
    }
    void stylePriceEditor_selectDateNum(StylePriceEditorController&, int people) override {
        calls.push_back("people " + std::to_string(people));
    }
    void stylePriceEditor_forCell_editStylePrice(
        StylePriceEditorController&, StylePriceCell& cell,
        std::shared_ptr<StylePriceEditorObject> edited) override {
        // The block's tag is its index on the page, with 0 for the main block, so "edit 2 D E"
        // means the third block, whose style is "D E".
        calls.push_back("edit " + std::to_string(cell.tag()) + " " + edited->style());
    }
    void stylePriceEditor_addMoreWithForbidStyleArr(StylePriceEditorController&,
                                                    const Strings& forbidden) override {
        // Forbidden names are joined after "add" with single spaces, so an empty list records just
        // "add".
        std::string line = "add";
        for (const auto& name : forbidden)
            line += " " + name;
        calls.push_back(line);
    }
    Strings calls;
};

class StylePricePageTest : public zorvan::testing::UiTest {
  protected:
    // The delegate is set and the view is placed in the window before the reload, and layout runs
    // after it. This way labels and frames are ready when the page is returned.
    std::shared_ptr<StylePriceEditorController> openPage(
        std::shared_ptr<ModelCardEditorObject> card) {
        auto page = fnd::make<StylePriceEditorController>();
        page->setDelegate(opener_);
        window().addSubview(page->view());
        page->reloadStylePriceDataWithObject(std::move(card));
        window().layoutIfNeeded();
        return page;
    }
    // A missing view, or one that is not a Label, gives "(none)". The comparison then fails with a
    // readable value instead of dereferencing null.
    static std::string label(const StylePriceEditorController& page, int tag) {
        auto found = std::dynamic_pointer_cast<ui::Label>(page.tableView()->viewWithTag(tag));
        return found ? found->text() : "(none)";
    }
    std::shared_ptr<PageOpener> opener_ = std::make_shared<PageOpener>();
};

// Blank prices and unit take their defaults, written into the record's own item.
TEST_F(StylePricePageTest, BlockDefaultsTextsAndTag) {
    // title is the text handed to the block, rows are its three value labels, held is the item's
    // fields after refresh, and tag is the number the block should take from the title.
    struct Case {
        const char* what;
        std::shared_ptr<StylePriceEditorObject> item;
        std::string title;
        Strings rows;
        Strings held;  // price, hour, follow-on afterwards
        int tag;
    };
    // In the first case the price is a single space, yet it still counts as blank. The defaults
    // 10, 2 and 10 then show as "10元/2小时" and "10元/小时", while the style row stays empty.
    const std::vector<Case> cases = {
        {"all blank",
         item(" ", "", "", ""),
         StylePriceCell::kMainTitle,
         {"10元/2小时", "10元/小时", ""},
         {"10", "2", "10"},
         0},
        {"filled",
         item("300", "4", "80", "日系 街拍"),
         "其它价格及风格3",
         {"300元/4小时", "80元/小时", "日系 街拍"},
         {"300", "4", "80"},
         3},
        {"two-digit number",
         item("200", "2", "50", "古风"),
         "其它价格及风格12",
         {"200元/2小时", "50元/小时", "古风"},
         {"200", "2", "50"},
         12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = fnd::make<StylePriceCellData>();
        // The main block (tag 0) gets cell type 0 and every other block gets type 1.
        data->setSpCellType(c.tag == 0 ? 0 : 1);
        auto block = StylePriceCell::create({0, 0, 320, 200}, data);
        // The tag is set to 95 beforehand so the check below proves that the refresh replaces it.
        // For example, "其它价格及风格12" gives 12, and the main title gives 0.
        block->setTag(95);
        block->refreshDataWithObject_titleBarText(c.item, c.title);
        EXPECT_EQ(block->valueLabel(0)->text(), c.rows[0]);
        EXPECT_EQ(block->valueLabel(1)->text(), c.rows[1]);
        EXPECT_EQ(block->valueLabel(2)->text(), c.rows[2]);
        EXPECT_EQ(block->titleLabel()->text(), c.title);
        // The item itself is read back after the refresh: defaults are written into it, not only
        // shown on the labels.
        EXPECT_EQ((Strings{c.item->price(), c.item->hour(), c.item->continuePrice()}), c.held);
        EXPECT_EQ(block->tag(), c.tag);
        // The block holds the very item it was given, so later edits reach the record.
        EXPECT_EQ(block->data()->spEditorObj(), c.item);
    }
    // A null item leaves the block as the page built it.
    auto block = StylePriceCell::create({0, 0, 320, 200}, fnd::make<StylePriceCellData>());
    // A distinct tag shows that a null item leaves both the tag and the title untouched.
    block->setTag(131);
    block->refreshDataWithObject_titleBarText(nullptr, "其它价格及风格2");
    EXPECT_EQ(block->tag(), 131);
    EXPECT_EQ(block->titleLabel()->text(), StylePriceCell::kMainTitle);
}

TEST_F(StylePricePageTest, CreditText) {
    // Builds the first count titles from three graded names, so count must stay between 0 and 3.
    auto titles = [](int count) {
        ModelCardEditorObject::CreditTexts out;
        const char* names[] = {"一级", "二级", "三级"};
        for (int i = 0; i < count; ++i) {
            auto text = fnd::make<CreditRequestObject>();
            text->setTitle(names[i]);
            out.push_back(text);
        }
        return out;
    };
    struct Case {
        const char* grade;
        int titles;
        const char* shown;
    };
    // With three titles, grade "2" picks the second title. With no titles, the built-in "V2…" and
    // "V3…" texts are used. Grades outside 1 to 3, an empty grade, and grade "3" with only two
    // titles all fall back to "V1手机认证".
    const std::vector<Case> cases = {
        {"2", 3, "二级"},       {"2", 0, "V2实名认证"},  {"3", 0, "V3达人认证"},
        {"3", 2, "V1手机认证"}, {"0", 3, "V1手机认证"},  {"", 3, "V1手机认证"},
        {"7", 3, "V1手机认证"}, {"-1", 3, "V1手机认证"}, {"1", 1, "一级"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StylePriceEditorController::creditText(c.grade, titles(c.titles)), c.shown)
            << "'" << c.grade << "' with " << c.titles;
}

TEST_F(StylePricePageTest, ForbiddenListsAndFreeStyles) {
    // Styles are split on spaces, and leading, trailing and doubled spaces are dropped, so " D  E
    // " gives "D" and "E".
    auto card = record(item("300", "2", "100", "A B"),
                       {item("200", "2", "50", "C"), item("200", "4", "50", " D  E ")});
    // The index names the item to leave out: -1 leaves out the main item, and 0 or 1 leaves out
    // that other item. The rest are listed in record order.
    EXPECT_EQ(StylePriceEditorController::forbiddenStyles(*card, -1), (Strings{"C", "D", "E"}));
    EXPECT_EQ(StylePriceEditorController::forbiddenStyles(*card, 0), (Strings{"A", "B", "D", "E"}));
    EXPECT_EQ(StylePriceEditorController::forbiddenStyles(*card, 1), (Strings{"A", "B", "C"}));

    struct Case {
        Strings offered;
        Strings taken;
        bool free;
    };
    // A style is free when some offered name is missing from taken, whatever the sizes. That is
    // why {"A","B"} against {"A","X"} is free.
    const std::vector<Case> cases = {
        {{"A", "B", "C"}, {"A", "B"}, true},
        {{"A", "B"}, {"A", "B"}, false},
        // As many taken names as offered, yet one offered name is free.
        {{"A", "B"}, {"A", "X"}, true},
        // A name used twice does not use up another.
        {{"A", "B", "C"}, {"A", "A", "B"}, true},
        {{}, {}, false},
        {{"A"}, {}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StylePriceEditorController::hasFreeStyle(c.offered, c.taken), c.free)
            << c.offered.size() << " offered, " << c.taken.size() << " taken";
}

TEST_F(StylePricePageTest, BlocksTagsAndCalls) {
    // The second other item is blank, so opening the page writes defaults into it.
    auto card = record(item("300", "2", "100", "A B"),
                       {item("200", "2", "50", "C"), item("", "", "", "D E")});
    auto page = openPage(card);
    EXPECT_EQ(label(*page, StylePriceEditorController::kCreditLabelTag), "V2实名认证");
    EXPECT_EQ(label(*page, StylePriceEditorController::kPeopleLabelTag), "4人");
    auto blocks = page->blocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0]->tag(), 0);
    EXPECT_EQ(blocks[1]->tag(), 1);
    EXPECT_EQ(blocks[2]->tag(), 2);
    EXPECT_EQ(blocks[2]->titleLabel()->text(), "其它价格及风格2");
    EXPECT_EQ(blocks[1]->forbidStyleArr(), (Strings{"A", "B", "D", "E"}));
    // The add button forbids every style already used by any item.
    EXPECT_EQ(page->addBtnForbidArr(), (Strings{"A", "B", "C", "D", "E"}));
    // The defaults landed in the record's own item.
    EXPECT_EQ(card->otherStyleArray()[1]->price(), "10");
    // The add button is the last entry of allSpCellArr, after all the blocks.
    EXPECT_EQ(page->allSpCellArr().back(), page->addButton());
    // The add button sits at the bar's bottom: 607.5 + 45 = 652.5, the bar's height.
    EXPECT_EQ(page->stylePriceBarView()->frame(), gfx::Rect(0, 157.5f, 320, 652.5f));
    EXPECT_EQ(page->addButton()->frame(), gfx::Rect(0, 607.5f, 320, 45));

    ASSERT_TRUE(ui::testing::tap(*page->creditBarView()));
    ASSERT_TRUE(ui::testing::tap(*page->dateNumBarView()));
    ASSERT_TRUE(ui::testing::tap(*blocks[0]->titleBtn()));
    // The third block lies lower on the page, so the table is scrolled and laid out again before
    // its title button is tapped.
    page->tableView()->setContentOffset({0, 400});
    window().layoutIfNeeded();
    ASSERT_TRUE(ui::testing::tap(*blocks[2]->titleBtn()));
    ASSERT_TRUE(ui::testing::tap(*page->addButton()));
    EXPECT_EQ(opener_->calls,
              (Strings{"credit 2", "people 4", "edit 0 A B", "edit 2 D E", "add A B C D E"}));

    // Deleting the first other item and refreshing renumbers what follows.
    card->otherStyleArray().erase(card->otherStyleArray().begin());
    // The same card object is reloaded after its first other item was erased. The blocks are
    // rebuilt from it, so the old third block becomes block 1.
    page->reloadStylePriceDataWithObject(card);
    window().layoutIfNeeded();
    blocks = page->blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1]->tag(), 1);
    EXPECT_EQ(blocks[1]->titleLabel()->text(), "其它价格及风格1");
    EXPECT_EQ(blocks[1]->forbidStyleArr(), (Strings{"A", "B"}));
    // Three subviews: the two remaining blocks plus the add button.
    EXPECT_EQ(page->stylePriceBarView()->subviews().size(), 3u);
}

// The tenth block reads its number from a two-digit title.
TEST_F(StylePricePageTest, TenthBlockCarriesItsNumber) {
    ModelCardEditorObject::Styles others;
    for (int i = 0; i < 10; ++i)
        others.push_back(item("100", "2", "50", "S" + std::to_string(i)));
    // Ten other items plus the main item make eleven blocks.
    auto page = openPage(record(item("300", "2", "100", "A"), others));
    auto blocks = page->blocks();
    ASSERT_EQ(blocks.size(), 11u);
    EXPECT_EQ(blocks[10]->tag(), 10);
    EXPECT_EQ(blocks[10]->titleLabel()->text(), "其它价格及风格10");
    // The last block shows "S9", so the blocks follow the record's order.
    EXPECT_EQ(blocks[10]->valueLabel(2)->text(), "S9");
}

TEST_F(StylePricePageTest, PeopleText) {
    for (const auto& [people, shown] : std::vector<std::pair<std::string, std::string>>{
             {"4", "4人"}, {"10", "10人"}, {"", "人"}}) {
        auto card = record(item("300", "2", "100", "A"), {});
        card->setDateNum(people);
        auto page = openPage(card);
        EXPECT_EQ(label(*page, StylePriceEditorController::kPeopleLabelTag), shown) << people;
        // Each page is taken out of the window before the next one is opened, so pages do not pile
        // up across cases.
        page->view()->removeFromSuperview();
    }
}

TEST_F(StylePricePageTest, NullRecordAndNoDelegate) {
    auto page = openPage(record(item("300", "2", "100", "A"), {}));
    // A null record leaves the page with the one block it already had.
    page->reloadStylePriceDataWithObject(nullptr);
    EXPECT_EQ(page->blocks().size(), 1u);
    // With no delegate, taps still land but no calls are recorded.
    page->setDelegate({});
    ASSERT_TRUE(ui::testing::tap(*page->creditBarView()));
    ASSERT_TRUE(ui::testing::tap(*page->addButton()));
    EXPECT_TRUE(opener_->calls.empty());
}

TEST_F(StylePricePageTest, DrawsThePage) {
    // Installs the Pango measurer for this test's scope, so text is laid out by Pango when the
    // window is drawn.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto card = record(item("300", "2", "100", "日系 清新"), {item("200", "4", "60", "街拍")});
    auto page = openPage(card);
    window().layoutIfNeeded();
    auto image = ui::render(window());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePNG(zorvan::testing::screenPath("editor_style_price.png")));
}

}  // namespace
