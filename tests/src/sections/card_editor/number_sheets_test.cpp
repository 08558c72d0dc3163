/*
 * Tests the card editor's two number-entry sheets. One is a single-field sheet whose type picks
 * its title, its unit and its checks. The other is a three-field sheet for chest, waist and hip.
 * Each test opens a sheet through a fixture helper, which makes a shared NumberOpener the delegate
 * and adds the sheet's view to the test window. The test then types or taps, reads the notice the
 * tap raised, and compares the field text with what the opener recorded. On every answer the
 * opener removes the sheet's view, so a sheet still in its superview after a tap means nothing was
 * handed over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "sections/card_editor/BWHEditorViewController.h"
#include "sections/card_editor/GREditorViewController.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/keyboard.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"
#include "ui/testing_text.h"

namespace {

using zorvan::BWHEditorObject;
using zorvan::BWHEditorViewController;
using zorvan::GREditorViewController;
using zorvan::GREditorViewData;

// The card editor's side: records the answers and takes the sheet away.
class NumberOpener : public zorvan::GREditorViewDelegate, public zorvan::BWHEditorDelegate {
  public:
    // Counting cancels apart from numbers lets a test tell a cancel from a refused save, since
    // neither adds to numbers.
    void editorControllerDidCancel(GREditorViewController& sheet) override {
        ++cancels;
        sheet.view()->removeFromSuperview();
    }
    void editorController_editorString(GREditorViewController& sheet,
                                       const std::string& text) override {
        numbers.push_back(text);
        sheet.view()->removeFromSuperview();
    }
    void bwhEditorViewDidCancel(BWHEditorViewController& sheet) override {
        ++cancels;
        sheet.view()->removeFromSuperview();
    }
    void bwhEditorView_editBWH(BWHEditorViewController& sheet,
                               std::shared_ptr<BWHEditorObject> bwh) override {
        // The three strings are joined with commas so one vector entry holds the whole triple; 86,
        // 61 and 90 give "86,61,90".
        numbers.push_back(bwh->chestStr() + "," + bwh->waistStr() + "," + bwh->hipStr());
        sheet.view()->removeFromSuperview();
    }
    // Answers are kept in arrival order, and each table-driven case clears the list first because
    // one opener serves every sheet a test opens.
    std::vector<std::string> numbers;
    int cancels = 0;
};

class NumberSheetTest : public zorvan::testing::UiTest {
  protected:
    // The type and the starting text go into the data before the controller is created, and the
    // delegate is set before the view enters the window, so the first tap already reaches the
    // opener.
    std::shared_ptr<GREditorViewController> openNumber(int type, const std::string& shown) {
        auto data = fnd::make<GREditorViewData>();
        data->setEditorType(type);
        data->setDefaultValue(shown);
        auto sheet = GREditorViewController::create(data);
        sheet->setDelegate(opener_);
        window().addSubview(sheet->view());
        return sheet;
    }
    std::shared_ptr<BWHEditorViewController> openBWH(const std::string& chest,
                                                     const std::string& waist,
                                                     const std::string& hip) {
        auto bwh = fnd::make<BWHEditorObject>();
        bwh->setChestStr(chest);
        bwh->setWaistStr(waist);
        bwh->setHipStr(hip);
        auto sheet = BWHEditorViewController::create(bwh);
        sheet->setDelegate(opener_);
        window().addSubview(sheet->view());
        return sheet;
    }
    // The tests compare this with "" for an accepted value, so it yields an empty string when no
    // notice was raised.
    std::string notice() { return zorvan::testing::takeNotice(clock()); }
    std::shared_ptr<NumberOpener> opener_ = std::make_shared<NumberOpener>();
};

TEST_F(NumberSheetTest, HeightAndWeightChecks) {
    const std::string height = "请输入您的正确身高，以CM计算";
    const std::string weight = "请输入您的正确体重，以KG计算";
    struct Case {
        int type;
        const char* typed;
        const char* notice;  // "" when accepted
        const char* field;   // the field afterwards (the text handed over when accepted)
    };
    // The cases show the rules. Leading zeros are stripped, so "0170" becomes "170". An empty
    // field is rewritten to "0". Height passes from 1 to 220, so 0 and 221 fail, and weight fails
    // at 151. For height, "-5" gets the range notice but "17a" gets the digit notice.
    const std::vector<Case> cases = {
        {0, "0170", "", "170"},
        {0, "220", "", "220"},
        {0, "1", "", "1"},
        {0, "221", height.c_str(), "221"},
        {0, "0", height.c_str(), "0"},
        {0, "", height.c_str(), "0"},
        {0, "-5", height.c_str(), "-5"},
        {0, "17a", GREditorViewController::kDigitsOnlyNotice, "17a"},
        {1, "150", "", "150"},
        {1, "151", weight.c_str(), "151"},
        {1, "007", "", "7"},
        // Another kind has no range and no digit rule.
        {5, "abc", "", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " '" + c.typed + "'");
        opener_->numbers.clear();
        // The default is empty so that the typed characters are the whole field.
        auto sheet = openNumber(c.type, "");
        // An empty typed string skips typing; the tap then turns the empty field into "0", which
        // fails the height range.
        if (*c.typed) {
            ASSERT_TRUE(ui::testing::typeText(*sheet->textField(), c.typed));
        }
        ASSERT_TRUE(ui::testing::tap(*sheet->sureButton()));
        EXPECT_EQ(notice(), c.notice);
        EXPECT_EQ(sheet->textField()->text(), c.field);
        // A refused sheet hands nothing over and stays on screen, so the test removes it to keep
        // the next case's window empty.
        if (*c.notice) {
            EXPECT_TRUE(opener_->numbers.empty());
            EXPECT_TRUE(sheet->view()->superview());
            sheet->view()->removeFromSuperview();
        } else {
            // Exactly one entry, equal to the rewritten field; "007" for weight hands over "7".
            EXPECT_EQ(opener_->numbers, std::vector<std::string>{c.field});
        }
        // Ends editing so no field keeps focus into the next case.
        sheet->textField()->resignFirstResponder();
    }
}

TEST_F(NumberSheetTest, HeightSheetOpensWithItsValueAndCancelHandsNothingBack) {
    auto sheet = openNumber(0, "165");
    EXPECT_EQ(sheet->titleLabel()->text(), "请输入身高");
    EXPECT_EQ(sheet->unitLabel()->text(), "CM");
    EXPECT_EQ(sheet->textField()->text(), "165");
    // Height entry uses the number pad; the default "165" is shown as given.
    EXPECT_EQ(sheet->textField()->keyboardType(), ui::KeyboardType::NumberPad);
    ASSERT_TRUE(ui::testing::tap(*sheet->cancelButton()));
    EXPECT_EQ(opener_->cancels, 1);
    EXPECT_TRUE(opener_->numbers.empty());

    // With an empty default the weight field stays empty when it opens; only a tap on the sure
    // button rewrites it to "0".
    auto weight = openNumber(1, "");
    EXPECT_EQ(weight->titleLabel()->text(), "请输入体重");
    EXPECT_EQ(weight->unitLabel()->text(), "KG");
    EXPECT_EQ(weight->textField()->text(), "");
}

// The panel rises above the keyboard while it shows and comes back when it hides.
TEST_F(NumberSheetTest, PanelMovesWithTheKeyboard) {
    auto sheet = openNumber(0, "");
    const gfx::Rect origin = sheet->bgView()->frame();
    // The panel is centred in a 320 by 568 area: 25+270+25 = 320 and 195.25+177.5+195.25 = 568.
    EXPECT_EQ(origin, gfx::Rect(25, 195.25f, 270, 177.5f));
    ASSERT_TRUE(ui::testing::tap(*sheet->textField()));
    // Focusing the field raises the panel by exactly 100 points.
    EXPECT_EQ(sheet->bgView()->frame().y(), origin.y() - 100);
    ASSERT_TRUE(ui::testing::pressReturn(*sheet->textField()));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    // After return hides the keyboard, the frame is back to the exact starting rectangle.
    EXPECT_EQ(sheet->bgView()->frame(), origin);
}

TEST_F(NumberSheetTest, MeasurementsChecks) {
    const std::string range = BWHEditorViewController::kRangeNotice;
    const std::string digits = BWHEditorViewController::kDigitsOnlyNotice;
    struct Case {
        std::vector<const char*> typed;  // bust, waist, hip
        std::string notice;
        std::vector<std::string> fields;  // afterwards
    };
    // Each measurement passes from 1 to 200 after leading zeros are stripped ("085" becomes "85").
    // An empty waist becomes "0" and fails the range. A decimal point, a minus sign or an inner
    // space fails the digit rule.
    const std::vector<Case> cases = {
        {{"85", "60", "88"}, "", {"85", "60", "88"}},
        {{"085", "60", "88"}, "", {"85", "60", "88"}},
        {{"200", "1", "200"}, "", {"200", "1", "200"}},
        {{"201", "60", "88"}, range, {"201", "60", "88"}},
        {{"85", "", "88"}, range, {"85", "0", "88"}},
        {{"85.5", "60", "88"}, digits, {"85.5", "60", "88"}},
        {{"85", "-60", "88"}, digits, {"85", "-60", "88"}},
        {{"85", "60", "6 0"}, digits, {"85", "60", "6 0"}},
        // Both faults: the digit rule speaks first.
        {{"0", "6x", "88"}, digits, {"0", "6x", "88"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed[0]) + "/" + c.typed[1] + "/" + c.typed[2]);
        opener_->numbers.clear();
        // The values go into the BWHEditorObject before the sheet is created, so the fields open
        // filled and no typing is needed.
        auto sheet = openBWH(c.typed[0], c.typed[1], c.typed[2]);
        ASSERT_TRUE(ui::testing::tap(*sheet->sureButton()));
        EXPECT_EQ(notice(), c.notice);
        EXPECT_EQ(sheet->chestTextField()->text(), c.fields[0]);
        EXPECT_EQ(sheet->waistTextField()->text(), c.fields[1]);
        EXPECT_EQ(sheet->hipTextField()->text(), c.fields[2]);
        if (c.notice.empty())
            EXPECT_EQ(opener_->numbers, std::vector<std::string>{c.fields[0] + "," + c.fields[1] +
                                                                 "," + c.fields[2]});
        else
            EXPECT_TRUE(opener_->numbers.empty());
        // Removed in both branches so that no sheet is left in the window for the next case.
        sheet->view()->removeFromSuperview();
    }
}

TEST_F(NumberSheetTest, MeasurementsTypedAndCancelled) {
    auto sheet = openBWH("", "", "");
    ASSERT_TRUE(ui::testing::typeText(*sheet->chestTextField(), "86"));
    ASSERT_TRUE(ui::testing::typeText(*sheet->waistTextField(), " 61 "));
    ASSERT_TRUE(ui::testing::typeText(*sheet->hipTextField(), "90"));
    ASSERT_TRUE(ui::testing::tap(*sheet->sureButton()));
    EXPECT_EQ(notice(), "");
    // Spaces around a number are trimmed from what is handed over.
    EXPECT_EQ(opener_->numbers, std::vector<std::string>{"86,61,90"});

    // Cancel runs no check, even with "abc" in the chest field: no notice, the field is untouched,
    // and cancels is 1 because the first sheet ended with a save.
    auto other = openBWH("abc", "", "");
    ASSERT_TRUE(ui::testing::tap(*other->cancelButton()));
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(opener_->cancels, 1);
    EXPECT_EQ(other->chestTextField()->text(), "abc");
}

TEST_F(NumberSheetTest, DrawsTheSheets) {
    // The Pango measurer is installed for this scope so that the rendered text has real glyph
    // metrics.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto height = openNumber(0, "168");
    window().layoutIfNeeded();
    auto image = ui::render(window());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePNG(zorvan::testing::screenPath("sheet_height.png")));
    // The height sheet is taken away before the next one opens, so the second image shows only the
    // measurements sheet.
    height->view()->removeFromSuperview();

    auto bwh = openBWH("86", "61", "90");
    window().layoutIfNeeded();
    image = ui::render(window());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePNG(zorvan::testing::screenPath("sheet_measurements.png")));
}

}  // namespace
