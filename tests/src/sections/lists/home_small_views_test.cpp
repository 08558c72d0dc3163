/*
 * Tests the small views of the home lists: the section header with its title, link text and arrow,
 * and two advert icons. Each test builds a view directly, adds it to the fixture's window when a
 * tap must reach it, and checks frames, hidden states, pictures or what a tap reports. The
 * header's tap writes into the shared statistics singleton, so the fixture releases that singleton
 * before and after every test.
 */
#include <gtest/gtest.h>

#include "gfx/context.h"
#include "kit/QVStatisticsDataCenter.h"
#include "platform/ui/ui_test.h"
#include "sections/lists/GRAdvertiseIcon.h"
#include "sections/lists/GRCellHeaderView.h"
#include "sections/lists/GRFoundAdvertiseIcon.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace {

using zorvan::GRAdvertiseIcon;
using zorvan::GRCellHeaderView;
using zorvan::GRFoundAdvertiseIcon;
using zorvan::QVStatisticsDataCenter;

// A 4 by 4 gray picture at scale 1, enough to compare pictures by identity without reading a file.
gfx::ImagePtr adPicture() {
    gfx::Context c({4, 4}, 1, true);
    c.setFillColor(gfx::Color::grayColor());
    c.fillRect({0, 0, 4, 4});
    return c.makeImage();
}

class HomeSmallViewsTest : public zorvan::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Releasing here means a dmid recorded by an earlier test cannot satisfy this test's
        // checks.
        QVStatisticsDataCenter::release_instance();
    }
    void TearDown() override {
        QVStatisticsDataCenter::release_instance();
        UiTest::TearDown();
    }
};

TEST_F(HomeSmallViewsTest, HeaderLaysOutTitleLinkAndArrow) {
    auto header = GRCellHeaderView::create({0, 0, 320, 55}, {});
    // In a 320-point header the right label spans x 160 to 289, which leaves 10 points before the
    // 6-point arrow at x 299. The arrow's top sits at 27.5, half the 55-point height.
    EXPECT_EQ(header->titleLabel()->frame(), gfx::Rect(15, 10, 200, 45));
    EXPECT_EQ(header->rightTitleLabel()->frame(), gfx::Rect(160, 10, 129, 45));
    EXPECT_EQ(header->arrowImgView()->frame(), gfx::Rect(299, 27.5f, 6, 10));
    // The more button sits inside the right label, so hiding the label also takes the button off
    // screen.
    EXPECT_EQ(header->moreButton()->superview(), header->rightTitleLabel());
}

TEST_F(HomeSmallViewsTest, HeaderLinkShowsForAnyTextButTheEmptyOne) {
    auto header = GRCellHeaderView::create({0, 0, 320, 55}, {});
    struct Case {
        const char* text;
        bool hidden;
    };
    // The empty text hides both the label and the arrow. Any other text shows both and is kept as
    // given.
    for (const Case& c : std::vector<Case>{{"更多", false}, {"", true}, {"查看全部", false}}) {
        SCOPED_TRACE(c.text);
        header->setRightTitleStr(c.text);
        EXPECT_EQ(header->rightTitleLabel()->isHidden(), c.hidden);
        EXPECT_EQ(header->arrowImgView()->isHidden(), c.hidden);
        EXPECT_EQ(header->rightTitleLabel()->text(), c.text);
    }
}

TEST_F(HomeSmallViewsTest, HeaderTapRecordsTheClickAndReportsTheQuery) {
    std::vector<std::string> reported;
    struct Case {
        const char* name;
        GRCellHeaderView::Action action;
        std::size_t reports;
    };
    const std::vector<Case> cases = {
        {"owner answering", [&](const std::string& q) { reported.push_back(q); }, 1},
        {"owner not answering", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        // Each case starts from a fresh singleton, so the dmid it checks comes from this case's
        // tap.
        QVStatisticsDataCenter::release_instance();
        auto header = GRCellHeaderView::create({0, 0, 320, 55}, c.action);
        window_->addSubview(header);
        header->setRightTitleStr("更多");
        header->setQueryStyleStr("zorvan://rank?query=07");
        header->setDmId("dm-7");
        ASSERT_TRUE(ui::testing::tap(*header->moreButton()));
        // The dmid is recorded on every tap, whether or not an action was given. Only the report
        // depends on the action.
        EXPECT_EQ(QVStatisticsDataCenter::shareInstance()->dmid(), "dm-7");
        ASSERT_EQ(reported.size(), c.reports);
        if (c.reports) {
            EXPECT_EQ(reported[0], "zorvan://rank?query=07");
        }
        // Removing the header keeps the next case's header the only one in the window.
        header->removeFromSuperview();
    }
    // An empty link leaves nothing to tap.
    auto header = GRCellHeaderView::create({0, 0, 320, 55},
                                           [&](const std::string& q) { reported.push_back(q); });
    window_->addSubview(header);
    header->setRightTitleStr("");
    reported.clear();
    // The point (250, 30) lies inside the right label's frame (x 160 to 289, y 10 to 55), where
    // the button would be if the link were shown.
    ui::testing::tap(*header, {250, 30});
    EXPECT_TRUE(reported.empty());
}

TEST_F(HomeSmallViewsTest, AdvertiseIconKeepsItsCreationSize) {
    auto icon = GRAdvertiseIcon::create({5, 0, 310, 145});
    EXPECT_EQ(icon->iconImageView()->frame(), gfx::Rect(0, 0, 310, 145));
    // Resizing the icon later leaves the image view at its creation size of 310 by 145, placed at
    // 0,0 rather than at the icon's x of 5.
    icon->setFrame({0, 0, 100, 50});
    EXPECT_EQ(icon->iconImageView()->frame(), gfx::Rect(0, 0, 310, 145));
    auto picture = adPicture();
    icon->setIconImage(picture);
    EXPECT_EQ(icon->iconImageView()->image(), picture);
    icon->setIconImage(nullptr);
    EXPECT_EQ(icon->iconImageView()->image(), nullptr);
}

TEST_F(HomeSmallViewsTest, FoundAdvertiseIconReportsItsButtonWithItsTag) {
    std::vector<std::pair<int, const ui::View*>> taps;
    auto icon = GRFoundAdvertiseIcon::create(
        {10, 10, 150, 80},
        [&](ui::Button& button) { taps.emplace_back(button.tag(), button.superview().get()); }, 2);
    window_->addSubview(icon);
    EXPECT_EQ(icon->iconBtn()->frame(), gfx::Rect(0, 0, 150, 80));
    // Without pictures the button is empty and still reports.
    EXPECT_EQ(icon->iconBtn()->imageForState(ui::ControlState::Normal), nullptr);
    // The button fills the icon's 150 by 80 bounds, so a tap on the icon lands on it.
    ASSERT_TRUE(ui::testing::tap(*icon));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].first, 2);
    EXPECT_EQ(taps[0].second, icon.get());

    auto picture = adPicture();
    icon->setIconImgNormal(picture);
    icon->setIconImgHighlighted(picture);
    EXPECT_EQ(icon->iconBtn()->imageForState(ui::ControlState::Normal), picture);
    EXPECT_EQ(icon->iconBtn()->imageForState(ui::ControlState::Highlighted), picture);
    icon->setIconImgNormal(nullptr);
    EXPECT_EQ(icon->iconBtn()->imageForState(ui::ControlState::Normal), nullptr);
}

}  // namespace
