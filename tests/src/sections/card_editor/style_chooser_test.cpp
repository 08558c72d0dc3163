/*
 * Tests the style selector sheet, which is built from four inputs. These are the offered styles,
 * the styles used by other items, the current space-separated choice, and whether this is the main
 * style list. Sheets go into the test window with a StyleOpener delegate that records each
 * reported string and closes the sheet. Tests hold only weak pointers and check expiry to show the
 * sheet is released after save or back. The cases cover tap rules and the limit alert, back, chip
 * layout, scrolling, and a screenshot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "sections/card_editor/StyleSelectorController.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/scroll_view.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"
#include "ui/testing_scroll.h"

namespace {

using zorvan::StyleSelectorController;
using zorvan::StyleSelectorData;
using zorvan::StyleSelectorIcon;
using Strings = std::vector<std::string>;

// The style-price item editor's side: takes the styles and dismisses the sheet.
class StyleOpener : public zorvan::StyleSelectorDelegate {
  public:
    // Calling close_view here is what lets the table test expect the sheet to expire after save.
    void styleSelector_selectStyle(StyleSelectorController& sheet,
                                   const std::string& styles) override {
        reports.push_back(styles);
        sheet.close_view();
    }
    Strings reports;
};

// The order of these seven names is the chip order, and also the index order of each case's types
// vector.
const Strings kOfferedStyles = {"清新", "复古", "日系", "街拍", "婚纱", "古风", "私房"};

std::shared_ptr<StyleSelectorData> styleData(Strings offered, Strings usedElsewhere,
                                             std::string mine, bool main) {
    auto data = fnd::make<StyleSelectorData>();
    data->setStyleForSelectArr(std::move(offered));
    data->setStyleBeSelectedArr(std::move(usedElsewhere));
    data->setMyStyle(std::move(mine));
    data->setIsMainStyle(main);
    return data;
}

class StyleChooserTest : public zorvan::testing::UiTest {
  protected:
    // Only a weak pointer is returned, so expired() can show the sheet was released; callers
    // lock() it for each use.
    std::weak_ptr<StyleSelectorController> open(std::shared_ptr<StyleSelectorData> data) {
        auto sheet = StyleSelectorController::create(std::move(data));
        sheet->setDelegate(opener_);
        window().addSubview(sheet->view());
        return sheet;  // the sheet keeps itself alive while shown
    }
    // Looks a chip up by its label text; nullptr when none matches, which the tests turn into a
    // failed ASSERT.
    static std::shared_ptr<StyleSelectorIcon> chip(const StyleSelectorController& sheet,
                                                   const std::string& name) {
        for (const auto& icon : sheet.icons())
            if (icon->textLabel()->text() == name) return icon;
        return nullptr;
    }
    // Types are read in icons() order. In the cases, 0 is free, 1 is chosen and 2 is used by
    // another item.
    static std::vector<int> types(const StyleSelectorController& sheet) {
        std::vector<int> out;
        for (const auto& icon : sheet.icons())
            out.push_back(icon->type());
        return out;
    }
    std::shared_ptr<StyleOpener> opener_ = std::make_shared<StyleOpener>();
};

TEST_F(StyleChooserTest, TapsLimitAndResult) {
    struct Case {
        const char* what;
        std::shared_ptr<StyleSelectorData> data;
        Strings taps;
        std::size_t notices;
        std::vector<int> types;  // per offered style after the taps
        const char* saved;
    };
    // The main list holds at most three: a fourth tap raises one alert and changes nothing.
    // Tapping a chosen chip frees it, and a new choice is appended, so freeing 清新 then choosing 古风
    // saves "复古 街拍 古风". A style also in mine starts chosen even when used elsewhere. A word that
    // is not offered is kept, counts toward the limit, and is saved with spaces collapsed.
    const std::vector<Case> cases = {
        {"two on an empty list, in tap order",
         styleData(kOfferedStyles, {}, "", true),
         {"日系", "清新"},
         0,
         {1, 0, 1, 0, 0, 0, 0},
         "日系 清新"},
        {"nothing chosen",
         styleData(kOfferedStyles, {}, "", true),
         {},
         0,
         {0, 0, 0, 0, 0, 0, 0},
         ""},
        {"main list full",
         styleData(kOfferedStyles, {}, "复古 清新 街拍", true),
         {"古风"},
         1,
         {1, 1, 0, 1, 0, 0, 0},
         "复古 清新 街拍"},
        {"main list: free one, then choose",
         styleData(kOfferedStyles, {}, "复古 清新 街拍", true),
         {"清新", "古风"},
         0,
         {0, 1, 0, 1, 0, 1, 0},
         "复古 街拍 古风"},
        {"further items have no limit",
         styleData(kOfferedStyles, {}, "复古 清新 街拍", false),
         {"古风", "私房"},
         0,
         {1, 1, 0, 1, 0, 1, 1},
         "复古 清新 街拍 古风 私房"},
        {"used elsewhere and mine: chosen, can be freed",
         styleData(kOfferedStyles, {"婚纱", "日系"}, "日系", false),
         {"日系"},
         0,
         {0, 0, 0, 0, 2, 0, 0},
         ""},
        {"used elsewhere takes no taps",
         styleData(kOfferedStyles, {"婚纱"}, "", true),
         {"婚纱"},
         0,
         {0, 0, 0, 0, 2, 0, 0},
         ""},
        {"a word not offered stays and counts",
         styleData(kOfferedStyles, {}, " 水下  清新 复古 ", true),
         {"私房"},
         1,
         {1, 1, 0, 0, 0, 0, 0},
         "水下 清新 复古"},
    };
    for (const auto& c : cases) {
        opener_->reports.clear();
        auto sheet = open(c.data);
        for (const auto& name : c.taps) {
            auto icon = chip(*sheet.lock(), name);
            ASSERT_TRUE(icon) << c.what;
            ui::testing::tap(*icon);
        }
        EXPECT_EQ(ui::AlertView::visibleAlertViews().size(), c.notices) << c.what;
        // The limit alert is dismissed with its first button, and the clock is moved on, before
        // the types are read and save is tapped.
        if (c.notices) {
            EXPECT_EQ(ui::AlertView::visibleAlertViews().front()->message(),
                      StyleSelectorController::kLimitNotice);
            ASSERT_TRUE(ui::testing::pressAlertButton(0));
            clock().advance(1);
        }
        EXPECT_EQ(types(*sheet.lock()), c.types) << c.what;
        ASSERT_TRUE(ui::testing::tap(*sheet.lock()->saveButton())) << c.what;
        EXPECT_EQ(opener_->reports, Strings{c.saved}) << c.what;
        // Settling the clock lets the close finish so the weak pointer expires.
        clock().settle();
        EXPECT_TRUE(sheet.expired()) << c.what;
    }
}

TEST_F(StyleChooserTest, BackReportsNothing) {
    auto sheet = open(styleData(kOfferedStyles, {}, "清新", true));
    // A choice made before back is dropped: nothing is reported and the window is left empty.
    ui::testing::tap(*chip(*sheet.lock(), "复古"));
    ASSERT_TRUE(ui::testing::tap(*sheet.lock()->backButton()));
    EXPECT_TRUE(window().subviews().empty());
    clock().settle();
    EXPECT_TRUE(sheet.expired());
    EXPECT_TRUE(opener_->reports.empty());
}

TEST_F(StyleChooserTest, ChipsThreeToARow) {
    auto sheet = open(styleData(kOfferedStyles, {"街拍"}, "复古", false)).lock();
    ASSERT_EQ(sheet->icons().size(), 7u);
    // 15+290+15 = 320, so the panel has 15-point side margins.
    EXPECT_EQ(sheet->panel()->frame(), gfx::Rect(15, 79, 290, 489));
    // Chips are 90×34 on a 100 by 44 grid, leaving 10-point gaps. The seventh chip wraps to the
    // third row.
    const std::vector<gfx::Point> origins = {{0, 0},    {100, 0},  {200, 0}, {0, 44},
                                             {100, 44}, {200, 44}, {0, 88}};
    for (std::size_t j = 0; j < origins.size(); ++j)
        EXPECT_EQ(sheet->icons()[j]->frame(), gfx::Rect(origins[j], {90, 34})) << j;
    const auto& chosen = *chip(*sheet, "复古");
    // The 13-point mark sits in the chip's bottom-right corner: 77+13 = 90 and 21+13 = 34.
    EXPECT_EQ(chosen.beSelectedIconView()->frame(), gfx::Rect(77, 21, 13, 13));
    EXPECT_FALSE(chosen.beSelectedIconView()->isHidden());
    EXPECT_EQ(chosen.layer().borderWidth(), 1.f);
    EXPECT_EQ(chosen.textLabel()->textColor(), gfx::Color::rgb255(255, 73, 120));
    const auto& blocked = *chip(*sheet, "街拍");
    // A style used elsewhere cannot be tapped and shows grey text.
    EXPECT_FALSE(blocked.tapBtn()->isUserInteractionEnabled());
    EXPECT_EQ(blocked.textLabel()->textColor(), gfx::Color::white(170.f / 255));
    sheet->close_view();

    auto empty = open(styleData({}, {}, "", true)).lock();
    EXPECT_TRUE(empty->icons().empty());
    empty->close_view();
}

// More chips than the screen holds: the panel scrolls and the last chip can be chosen.
TEST_F(StyleChooserTest, ManyStylesScrollIntoReach) {
    // Forty chips at three to a row make 14 rows, deeper than the panel is tall.
    Strings many;
    for (int i = 0; i < 40; ++i)
        many.push_back("风格" + std::to_string(i));
    auto sheet = open(styleData(many, {}, "", false)).lock();
    auto& panel = *sheet->panel();
    const auto& last = *sheet->icons().back();
    EXPECT_GE(panel.contentSize().height, last.frame().maxY());
    EXPECT_GT(last.frame().maxY(), panel.bounds().height());
    // Drags up to three times, stopping once the last chip's bottom is in view, with a clock step
    // after each drag to let the scroll settle.
    for (int i = 0;
         i < 3 && panel.contentOffset().y + panel.bounds().height() < last.frame().maxY(); ++i) {
        EXPECT_TRUE(ui::testing::dragScrollView(panel, {0, -300}));
        clock().advance(1);
    }
    ASSERT_TRUE(ui::testing::tap(last));
    ASSERT_TRUE(ui::testing::tap(*sheet->saveButton()));
    // Nothing was chosen before and the list is not main, so only the last chip is reported.
    EXPECT_EQ(opener_->reports, Strings{"风格39"});
}

TEST_F(StyleChooserTest, DrawsTheSheet) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // One style used elsewhere and two chosen, so the screenshot shows all three chip looks.
    auto sheet = open(styleData(kOfferedStyles, {"婚纱"}, "清新 日系", true)).lock();
    window().layoutIfNeeded();
    auto image = ui::render(window());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePNG(zorvan::testing::screenPath("style_chooser.png")));
    sheet->close_view();
}

}  // namespace
