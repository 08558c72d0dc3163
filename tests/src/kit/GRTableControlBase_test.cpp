// The list screen's pull-down and pull-up state machine, driven by simulated drags.
#include "kit/GRTableControlBase.h"

#include <gtest/gtest.h>

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "platform/ui/ui_test.h"
#include "ui/activity_indicator_view.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing_scroll.h"

namespace {

using namespace zorvan;

constexpr float kRowHeight = 44;

// A list of plain rows that records its hooks and what the prompts said at each release.
class PagedList : public GRTableControlBase {
  public:
    int rows = 0;
    int ups = 0;
    int downs = 0;
    std::string headerAtRelease;
    std::string footerAtRelease;
    bool footerShownAtRelease = false;
    gfx::AffineTransform headerArrowAtRelease;
    gfx::AffineTransform footerArrowAtRelease;

    void scrollToPageUp() override { ++ups; }
    void scrollToPageDown() override { ++downs; }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return rows; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath&) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
        return cell;
    }
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scrollView,
                                                 bool decelerate) override {
        headerAtRelease = headerLabel()->text();
        headerArrowAtRelease = headerArrowImgView()->transform();
        footerShownAtRelease = footerView() && !footerView()->isHidden();
        if (footerView()) {
            footerAtRelease = footerLabel()->text();
            footerArrowAtRelease = footerArrowImgView()->transform();
        }
        GRTableControlBase::scrollViewDidEndDragging_willDecelerate(scrollView, decelerate);
    }
};

// The arrow points as drawn after a full turn, the other way after half a turn.
bool turnedHalf(const gfx::AffineTransform& t) {
    return t.a < -0.99f && t.d < -0.99f;
}
bool turnedFull(const gfx::AffineTransform& t) {
    return t.a > 0.99f && t.d > 0.99f;
}

class GRTableControlBaseTest : public zorvan::testing::UiTest {
  protected:
    // A list as the window's screen, on a fresh window of the given screen.
    std::shared_ptr<PagedList> show(
        int rows, const ui::Screen::Profile& profile = ui::Screen::Profile::iPhone5) {
        ui::Screen::setProfile(profile);
        window_ = fnd::make<ui::Window>();
        window_->makeKeyAndVisible();
        auto list = fnd::make<PagedList>();
        list->rows = rows;
        window_->setRootViewController(list);
        list->tableView()->reloadData();
        list->tableView()->layoutIfNeeded();
        return list;
    }
    // Finger moves down by `dy` (negative: up) and lifts.
    static void drag(GRTableControlBase& list, float dy) {
        ASSERT_TRUE(ui::testing::dragScrollView(*list.tableView(), {0, dy}));
    }
    static void toBottom(GRTableControlBase& list) {
        auto& table = *list.tableView();
        table.setContentOffset({0, table.contentSize().height - table.frame().height()});
    }
    // Lets the bounce and the arrow turns end and the main queue run.
    void settle() {
        clock().advance(1);
        clock().settle();
    }
};

TEST_F(GRTableControlBaseTest, PullDownLoadsOnlyPastTheThreshold) {
    struct Case {
        const char* screen;
        ui::Screen::Profile profile;
        float pull;
        bool loads;
    };
    // 120 design units: 60 points on a 320-point screen, 70.3125 on a 375-point one.
    const std::vector<Case> cases = {
        {"320", ui::Screen::Profile::iPhone5, 59, false},
        {"320", ui::Screen::Profile::iPhone5, 60, true},
        {"320", ui::Screen::Profile::iPhone5, 150, true},
        {"375", ui::Screen::Profile::iPhone6, 70, false},
        {"375", ui::Screen::Profile::iPhone6, 71, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " pull " + std::to_string(c.pull));
        auto list = show(30, c.profile);
        EXPECT_EQ(list->headerView()->frame().minY(), -GRTableControlBase::pullThreshold());
        drag(*list, c.pull);
        EXPECT_EQ(list->headerAtRelease, c.loads ? "松开刷新..." : "下拉刷新...");
        EXPECT_TRUE(c.loads ? turnedHalf(list->headerArrowAtRelease)
                            : turnedFull(list->headerArrowAtRelease));
        EXPECT_EQ(list->ups, c.loads ? 1 : 0);
        EXPECT_EQ(list->downs, 0);
        EXPECT_EQ(list->isLoading(), c.loads);
        EXPECT_EQ(list->headerLabel()->text(), c.loads ? "正在刷新..." : "下拉刷新...");
        EXPECT_EQ(list->headerActivityIndicatiorView()->isAnimating(), c.loads);
        settle();
        // A load keeps the header in view; otherwise the list bounces back to its top.
        EXPECT_EQ(list->tableView()->contentOffset().y,
                  c.loads ? -GRTableControlBase::pullThreshold() : 0);
    }
}

TEST_F(GRTableControlBaseTest, NoSecondLoadWhileOneRunsAndStopLoadingWorksFromAnyThread) {
    auto list = show(30);
    list->createScrollFooter();
    drag(*list, 80);
    settle();
    ASSERT_EQ(list->ups, 1);

    // Neither a second pull-down nor a pull-up past the footer starts anything.
    drag(*list, 80);
    settle();
    toBottom(*list);
    drag(*list, -100);
    settle();
    EXPECT_EQ(list->ups, 1);
    EXPECT_EQ(list->downs, 0);
    EXPECT_TRUE(list->isLoading());
    EXPECT_EQ(list->headerLabel()->text(), "正在刷新...");

    fnd::dispatch::async_global([list] { list->stopLoading(); });
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !list->isLoading(); }, 5));
    EXPECT_EQ(list->tableView()->contentOffset().y, 0);
    EXPECT_EQ(list->headerLabel()->text(), "下拉刷新...");
    EXPECT_FALSE(list->headerActivityIndicatiorView()->isAnimating());
    EXPECT_TRUE(turnedFull(list->headerArrowImgView()->transform()));

    drag(*list, 80);
    EXPECT_EQ(list->ups, 2);
}

TEST_F(GRTableControlBaseTest, PullUpPastTheFooterLoadsTheNextPage) {
    struct Case {
        float pull;
        bool loads;
    };
    for (const auto& c : std::vector<Case>{{59, false}, {60, true}}) {
        SCOPED_TRACE(c.pull);
        auto list = show(30);
        list->createScrollFooter();
        ASSERT_TRUE(list->footerView()->isHidden());
        toBottom(*list);
        drag(*list, -c.pull);
        EXPECT_TRUE(list->footerShownAtRelease);
        EXPECT_EQ(list->footerAtRelease, c.loads ? "松开翻页..." : "上拉翻页...");
        EXPECT_TRUE(c.loads ? turnedHalf(list->footerArrowAtRelease)
                            : turnedFull(list->footerArrowAtRelease));
        EXPECT_EQ(list->downs, c.loads ? 1 : 0);
        EXPECT_EQ(list->ups, 0);
        EXPECT_EQ(list->footerView()->isHidden(), !c.loads);
        if (!c.loads) continue;
        EXPECT_EQ(list->footerLabel()->text(), "正在翻页...");
        EXPECT_TRUE(list->footerActivityIndicatiorView()->isAnimating());

        list->stopLoading();
        settle();
        EXPECT_FALSE(list->isLoading());
        EXPECT_TRUE(list->footerView()->isHidden());
        EXPECT_EQ(list->footerLabel()->text(), "上拉翻页...");
        EXPECT_FALSE(list->footerActivityIndicatiorView()->isAnimating());
    }
}

// Whether any pixel of the picture's rows [top, bottom) is drawn.
bool drawnBetween(const gfx::Image& picture, int top, int bottom) {
    for (int y = std::max(top, 0); y < std::min(bottom, picture.pixelHeight()); ++y) {
        const std::uint8_t* row = picture.data() + static_cast<std::size_t>(y) * picture.stride();
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            if (row[x * 4] || row[x * 4 + 1] || row[x * 4 + 2] || row[x * 4 + 3]) return true;
        }
    }
    return false;
}

TEST_F(GRTableControlBaseTest, TheLoadingFooterRestsAtTheBottomOfTheView) {
    struct Case {
        int rows;
        float offset;  // at rest while loading: content + footer − view, at least 0
    };
    // 320 × 568 screen, rows of 44 points, T = 60.
    const std::vector<Case> cases = {
        {30, 30 * kRowHeight + 60 - 568},  // a long list
        {12, 12 * kRowHeight + 60 - 568},  // the footer just below the content, partly hidden
        {2, 0},                            // the footer already on screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        auto list = show(c.rows);
        auto& table = *list->tableView();
        list->createScrollFooter();
        if (table.contentSize().height > table.frame().height()) toBottom(*list);
        drag(*list, -80);
        ASSERT_EQ(list->downs, 1);
        settle();

        EXPECT_EQ(table.contentOffset().y, c.offset);
        EXPECT_EQ(table.contentInset().bottom, GRTableControlBase::pullThreshold());
        const auto& footer = list->footerView();
        EXPECT_FALSE(footer->isHidden());
        // The footer lies wholly in the visible part of the table, at its bottom when the
        // list had to scroll for it.
        const gfx::Rect visible = table.bounds();
        const gfx::Rect shown = footer->frame();
        EXPECT_GE(shown.minY(), visible.minY());
        EXPECT_LE(shown.maxY(), visible.maxY());
        if (c.offset > 0) {
            EXPECT_EQ(shown.maxY(), visible.maxY());
        }
        // What is drawn there is the footer.
        auto picture = ui::render(table, 1);
        ASSERT_TRUE(picture);
        const int top = static_cast<int>(shown.minY() - visible.minY());
        const int bottom = static_cast<int>(shown.maxY() - visible.minY());
        EXPECT_TRUE(drawnBetween(*picture, top, bottom));
        footer->setHidden(true);
        EXPECT_FALSE(drawnBetween(*ui::render(table, 1), top, bottom));
        footer->setHidden(false);

        // The end of the load takes the inset away; with no new rows the list comes back
        // within its content.
        list->stopLoading();
        settle();
        EXPECT_EQ(table.contentInset(), gfx::EdgeInsets());
        EXPECT_EQ(table.contentOffset().y, table.maximumContentOffset().y);
        EXPECT_TRUE(footer->isHidden());
    }
}

TEST_F(GRTableControlBaseTest, WithoutAFooterTheBottomShowsNothingAndLoadsNothing) {
    for (bool createdThenDeleted : {false, true}) {
        SCOPED_TRACE(createdThenDeleted);
        auto list = show(30);
        if (createdThenDeleted) {
            list->createScrollFooter();
            list->deleteScrollFooter();
        }
        toBottom(*list);
        drag(*list, -120);
        settle();
        EXPECT_EQ(list->downs, 0);
        EXPECT_FALSE(list->isLoading());
        EXPECT_EQ(list->footerView(), nullptr);
        // Nothing but the rows lies at the end of the content.
        const float end = list->tableView()->contentSize().height;
        for (const auto& view : list->tableView()->subviews()) {
            if (!std::dynamic_pointer_cast<ui::TableViewCell>(view)) {
                EXPECT_LT(view->frame().minY(), end);
            }
        }
    }
}

TEST_F(GRTableControlBaseTest, FooterSitsBelowTheContentOrHighOnAShortList) {
    struct Case {
        int rows;
        float y;
    };
    // 320 × 568 screen, T = 60: content under 568 − 60 = 508 points puts the footer at
    // 568 − 60 − 60 = 448.
    const std::vector<Case> cases = {
        {0, 448}, {2, 448}, {11, 448}, {12, 12 * kRowHeight}, {30, 30 * kRowHeight}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        auto list = show(c.rows);
        list->createScrollFooter();
        EXPECT_EQ(list->footerView()->frame(), gfx::Rect(0, c.y, 320, 60));
        EXPECT_TRUE(list->footerView()->isHidden());
        EXPECT_EQ(list->footerView()->superview(), list->tableView());
    }
}

TEST_F(GRTableControlBaseTest, OnAShortListOneReleaseStartsOneLoad) {
    auto list = show(2);
    list->createScrollFooter();
    // The footer is on screen, so the pull-down is past its threshold as well.
    drag(*list, 60);
    EXPECT_EQ(list->ups, 1);
    EXPECT_EQ(list->downs, 0);
    EXPECT_TRUE(list->footerView()->isHidden());
    list->stopLoading();
    settle();
    ASSERT_FALSE(list->isLoading());

    // Any pull-up reaches past the footer there; the list then comes back to its top, not
    // onto the idle header.
    drag(*list, -20);
    EXPECT_EQ(list->downs, 1);
    EXPECT_EQ(list->ups, 1);
    settle();
    EXPECT_EQ(list->tableView()->contentOffset().y, 0);
    EXPECT_EQ(list->headerLabel()->text(), "下拉刷新...");
    list->stopLoading();
    settle();
    EXPECT_TRUE(list->footerView()->isHidden());
    EXPECT_FALSE(list->isLoading());
}

TEST_F(GRTableControlBaseTest, TheBaseHooksEndTheirOwnLoads) {
    auto list = fnd::make<GRTableControlBase>();
    window().setRootViewController(list);
    list->setPage(3);
    drag(*list, 80);
    EXPECT_TRUE(list->isLoading());
    settle();
    EXPECT_FALSE(list->isLoading());
    EXPECT_EQ(list->page(), 0);
    EXPECT_EQ(list->tableView()->contentOffset().y, 0);
    EXPECT_EQ(list->headerLabel()->text(), "下拉刷新...");
}

}  // namespace
