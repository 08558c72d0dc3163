/*
 * Checks the credit grade sheet, which has one row per grade: a tap marks a single row, save
 * reports the marked grade to the delegate, and back reports nothing. The sheet keeps itself alive
 * while shown, so the tests hold only weak pointers and check that it is released after the clock
 * settles. They also pin the row layout on a 320-point screen and render a screenshot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "sections/card_editor/CreditReqEditorController.h"
#include "sections/card_editor/CreditReqGradeCell.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace {

using zorvan::CreditReqEditorController;
using zorvan::CreditRequestObject;

// The model card editor's side: stores the reported grade and dismisses the sheet.
class CreditOpener : public zorvan::CreditReqEditorDelegate {
  public:
    // The tests' expectation that the sheet is gone after a save rests on this close_view call.
    void creditReqEditor_selectCreditGrade(CreditReqEditorController& sheet, int grade) override {
        reports.push_back(grade);
        sheet.close_view();
    }
    std::vector<int> reports;
};

// Builds count grade texts in grade order from the table; callers pass 2 or 3.
CreditReqEditorController::Texts gradeTexts(int count) {
    static const char* const texts[][2] = {{"一级信用", "注册认证用户即可预约"},
                                           {"二级信用", "完成三次以上拍摄且无投诉"},
                                           {"三级信用", "完成十次以上拍摄且好评率九成以上"}};
    CreditReqEditorController::Texts out;
    for (int i = 0; i < count; ++i) {
        auto text = fnd::make<CreditRequestObject>();
        text->setTitle(texts[i][0]);
        text->setSubTitle(texts[i][1]);
        out.push_back(text);
    }
    return out;
}

class CreditChooserTest : public zorvan::testing::UiTest {
  protected:
    std::weak_ptr<CreditReqEditorController> open(int grade, int texts = 3) {
        auto sheet = CreditReqEditorController::create(gradeTexts(texts), grade);
        sheet->setDelegate(opener_);
        window().addSubview(sheet->view());
        return sheet;  // the sheet keeps itself alive while shown
    }
    // One flag per row, true where the row's check image is visible.
    static std::vector<bool> marks(const CreditReqEditorController& sheet) {
        std::vector<bool> out;
        for (const auto& row : sheet.rows())
            out.push_back(!row->selectImgView()->isHidden());
        return out;
    }
    std::shared_ptr<CreditOpener> opener_ = std::make_shared<CreditOpener>();
};

TEST_F(CreditChooserTest, TapsMarkOneRowAndSaveReportsIt) {
    struct Case {
        const char* what;
        int opened;
        std::vector<int> taps;  // grades tapped
        std::vector<bool> marks;
        int reported;
    };
    // Rows are indexed by grade minus one. In "3 then 1" the second tap moves the mark from row 2
    // to row 0 and save reports 1. Tapping an already marked row keeps it marked. Grade 0 marks
    // nothing, yet save still reports 0.
    const std::vector<Case> cases = {
        {"opened on 2", 2, {}, {false, true, false}, 2},
        {"nothing chosen yet", 0, {}, {false, false, false}, 0},
        {"3 then 1", 0, {3, 1}, {true, false, false}, 1},
        {"the marked row again", 2, {2}, {false, true, false}, 2},
        {"another row", 1, {2, 2}, {false, true, false}, 2},
    };
    for (const auto& c : cases) {
        opener_->reports.clear();
        auto sheet = open(c.opened);
        for (int grade : c.taps)
            ASSERT_TRUE(ui::testing::tap(*sheet.lock()->rows()[std::size_t(grade - 1)])) << c.what;
        EXPECT_EQ(marks(*sheet.lock()), c.marks) << c.what;
        ASSERT_TRUE(ui::testing::tap(*sheet.lock()->saveButton())) << c.what;
        EXPECT_EQ(opener_->reports, std::vector<int>{c.reported}) << c.what;
        clock().settle();
        EXPECT_TRUE(sheet.expired()) << c.what;
        EXPECT_TRUE(window().subviews().empty()) << c.what;
    }
}

TEST_F(CreditChooserTest, BackReportsNothingAndReleasesTheSheet) {
    auto sheet = open(1);
    ASSERT_TRUE(ui::testing::tap(*sheet.lock()->rows()[2]));
    ASSERT_TRUE(ui::testing::tap(*sheet.lock()->backButton()));
    EXPECT_TRUE(window().subviews().empty());
    // The view has already left the window, but the sheet is released only once the clock settles.
    clock().settle();
    EXPECT_TRUE(sheet.expired());
    EXPECT_TRUE(opener_->reports.empty());
    // Rows of a closed sheet no longer hear taps of the next one.
    auto next = open(2);
    // Only grade 1 arrives, and only once, so the closed sheet's choice of grade 3 does not carry
    // over.
    ASSERT_TRUE(ui::testing::tap(*next.lock()->rows()[0]));
    ASSERT_TRUE(ui::testing::tap(*next.lock()->saveButton()));
    EXPECT_EQ(opener_->reports, std::vector<int>{1});
}

TEST_F(CreditChooserTest, RowsOnA320PointScreen) {
    // Two texts for three grades: all three rows still appear, and grade 3 is marked.
    auto sheet = open(3, 2).lock();
    ASSERT_EQ(sheet->rows().size(), 3u);
    EXPECT_EQ(sheet->view()->frame(), gfx::Rect(0, 0, 320, 568));
    EXPECT_EQ(sheet->topBarView()->frame(), gfx::Rect(0, 20, 320, 44));
    EXPECT_EQ(sheet->saveButton()->frame(), gfx::Rect(270, 0, 50, 44));
    // The rows' container holds three 65-point rows, 195 tall, and starts 15 points below the
    // 44-point bar that ends at y 64.
    EXPECT_EQ(sheet->rows()[0]->superview()->frame(), gfx::Rect(0, 79, 320, 195));
    for (int i = 0; i < 3; ++i) {
        const auto& row = *sheet->rows()[std::size_t(i)];
        EXPECT_EQ(row.frame(), gfx::Rect(0, 65.f * float(i), 320, 65));
        EXPECT_EQ(row.grade(), i + 1);
        EXPECT_EQ(row.titleLabel()->frame(), gfx::Rect(15, 15, 250, 17.5f));
        EXPECT_EQ(row.subTitleLabel()->frame(), gfx::Rect(15, 37.5f, 300, 12.5f));
        // The 16-point check image sits 15 points from the right edge (289 + 16 = 305) and is
        // centred vertically: (65 − 16) / 2 = 24.5.
        EXPECT_EQ(row.selectImgView()->frame(), gfx::Rect(289, 24.5f, 16, 16));
    }
    EXPECT_EQ(sheet->rows()[1]->titleLabel()->text(), "二级信用");
    // A grade the service sent no text for stays blank but can still be chosen.
    EXPECT_EQ(sheet->rows()[2]->titleLabel()->text(), "");
    EXPECT_EQ(marks(*sheet), (std::vector<bool>{false, false, true}));
    // Closes the sheet directly, since no tap in this test does.
    sheet->close_view();
}

TEST_F(CreditChooserTest, DrawsTheSheet) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto sheet = open(2).lock();
    window().layoutIfNeeded();
    auto image = ui::render(window());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePNG(zorvan::testing::screenPath("credit_chooser.png")));
    sheet->close_view();
}

}  // namespace
