/*
 * Tests GRPageNumControl, a label that shows the current page as "n/total". Setting the page count
 * alone leaves the text empty. Setting the page stores it clamped to [0, pages − 1] and shows it
 * one-based. With no pages the stored page is 0 and the text reads "1/0". White, 18-point, centred
 * text is checked as the default.
 */
#include "kit/GRPageNumControl.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_test.h"

namespace {

using zorvan::GRPageNumControl;

class GRPageNumControlTest : public zorvan::testing::UiTest {};

TEST_F(GRPageNumControlTest, ShowsThePageWithinTheRange) {
    struct Case {
        int pages, page;
        const char* text;
        int stored;
    };
    const std::vector<Case> cases = {
        {5, 0, "1/5", 0},  {5, 4, "5/5", 4}, {5, 7, "5/5", 4},
        {5, -1, "1/5", 0}, {1, 3, "1/1", 0}, {0, 2, "1/0", 0},
    };
    for (const auto& c : cases) {
        auto label = GRPageNumControl::create({0, 0, 50, 50});
        label->setNumberOfPages(c.pages);
        EXPECT_EQ(label->text(), "");  // storing the pages shows nothing yet
        label->setCurrentPage(c.page);
        EXPECT_EQ(label->text(), c.text) << c.pages << " " << c.page;
        EXPECT_EQ(label->currentPage(), c.stored);
    }
    auto label = GRPageNumControl::create({0, 0, 50, 50});
    EXPECT_EQ(label->textColor(), gfx::Color::whiteColor());
    EXPECT_EQ(label->font().pointSize(), 18);
    EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::Center);
}

}  // namespace
