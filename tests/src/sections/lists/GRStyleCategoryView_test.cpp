/*
 * Tests GRStyleCategoryView, a grid of style icons laid out over two pages that are the rows of
 * its table and counted by a page control, and tests GRStyleIcon on its own. styleGridData fills
 * the parallel name, id, dmid, template and URL arrays for a given number of styles; stylePage
 * splits one page's cell content into icons and every other direct subview, which the tests treat
 * as placeholders. The fixture releases the CLReporting and QVStatisticsDataCenter singletons
 * before and after each test, so events and dmids recorded in one test cannot show in another. A
 * DiscoverScreen is set as the tag delegate on every grid and records each search handed to it.
 */
#include "sections/lists/GRStyleCategoryView.h"

#include <gtest/gtest.h>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "kit/GRPageControl.h"
#include "kit/QVStatisticsDataCenter.h"
#include "kit/QVUIButton.h"
#include "platform/ui/ui_test.h"
#include "sections/lists/GRSearchSortData.h"
#include "sections/lists/GRStyleCategoryData.h"
#include "sections/lists/GRStyleIcon.h"
#include "ui/index_path.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"
#include "ui/tap_gesture_recognizer.h"
#include "ui/testing.h"

namespace {

using zorvan::GRSearchSortData;
using zorvan::GRStyleCategoryData;
using zorvan::GRStyleCategoryView;
using zorvan::GRStyleIcon;

// Delegate that keeps each GRSearchSortData it receives, in order, so the tests can count taps.
class DiscoverScreen : public fnd::Object, public zorvan::tag_style_delegate {
  public:
    void tag_style_icon_by_data(const std::shared_ptr<GRSearchSortData>& data) override {
        searches.push_back(data);
    }
    std::vector<std::shared_ptr<GRSearchSortData>> searches;
};

// Style i is named "s<i>", with ids "id<i>" and "dm<i>". Template ids cycle on i % 10, so style 13
// gets "122LT01003".
std::shared_ptr<GRStyleCategoryData> styleGridData(int count) {
    auto data = fnd::make<GRStyleCategoryData>();
    GRStyleCategoryData::Texts names, ids, dmids, templates, urls;
    for (int i = 0; i < count; ++i) {
        names.push_back("s" + std::to_string(i));
        ids.push_back("id" + std::to_string(i));
        dmids.push_back("dm" + std::to_string(i));
        templates.push_back("122LT0100" + std::to_string(i % 10));
        // Style 1 has an empty URL, which ATapHandsTheStyleToTheDelegateOnce relies on.
        urls.push_back(i == 1 ? "" : "https://example.test/style/" + std::to_string(i));
    }
    data->setStyleNameArray(names);
    data->setStyleIdArray(ids);
    data->setStyleDmidArr(dmids);
    data->setStyleTemplateIdArr(templates);
    data->setStyle_url_array(urls);
    return data;
}

struct StylePageContent {
    std::vector<std::shared_ptr<GRStyleIcon>> icons;
    std::vector<std::shared_ptr<ui::View>> placeholders;
};

// The page number is used as the table row. Only direct subviews of the content view are looked
// at, and anything that is not a GRStyleIcon counts as a placeholder.
StylePageContent stylePage(GRStyleCategoryView& grid, int page) {
    auto cell = grid.tableView_cellForRowAtIndexPath(
        *grid.tableView(), ui::IndexPath::indexPathForRow_inSection(page, 0));
    StylePageContent content;
    for (const auto& view : cell->contentView()->subviews()) {
        if (auto icon = std::dynamic_pointer_cast<GRStyleIcon>(view))
            content.icons.push_back(icon);
        else
            content.placeholders.push_back(view);
    }
    return content;
}

std::vector<std::string> iconNames(const StylePageContent& content) {
    std::vector<std::string> out;
    for (const auto& icon : content.icons)
        out.push_back(icon->styleNameStr());
    return out;
}

class GRStyleCategoryViewTest : public zorvan::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Released at the start as well as at the end, so even the first test sees fresh
        // singletons.
        zorvan::CLReporting::release_instance();
        zorvan::QVStatisticsDataCenter::release_instance();
    }
    void TearDown() override {
        zorvan::CLReporting::release_instance();
        zorvan::QVStatisticsDataCenter::release_instance();
        UiTest::TearDown();
    }
    // Each call adds a new 320 × 162 grid to the window; looping callers remove it themselves
    // afterwards.
    std::shared_ptr<GRStyleCategoryView> grid(int count) {
        auto view = GRStyleCategoryView::create({0, 0, 320, 162}, styleGridData(count));
        view->setTag_delegate(screen_);
        window_->addSubview(view);
        return view;
    }
    std::shared_ptr<DiscoverScreen> screen_ = fnd::make<DiscoverScreen>();
};

// The table always has two rows. Page 0 takes the first eight styles. Page 1 is filled only once
// there are at least eight styles: 3 styles leave it empty, 8 give eight placeholders, 9 give one
// icon and seven placeholders, 14 give six and two, and 20 show only sixteen styles. The page
// control shows one dot up to eight styles and two after that, and always starts on page 0.
TEST_F(GRStyleCategoryViewTest, PagesFillFromTheFirstPlaceWithPlaceholdersOnPageTwo) {
    struct Case {
        int styles;
        std::size_t page0Icons, page0Placeholders, page1Icons, page1Placeholders;
        int dots;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 0, 1},  {3, 3, 0, 0, 0, 1},  {8, 8, 0, 0, 8, 1},  {9, 8, 0, 1, 7, 2},
        {14, 8, 0, 6, 2, 2}, {16, 8, 0, 8, 0, 2}, {20, 8, 0, 8, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.styles);
        auto view = grid(c.styles);
        EXPECT_EQ(view->tableView_numberOfRowsInSection(*view->tableView(), 0), 2);
        auto page0 = stylePage(*view, 0);
        auto page1 = stylePage(*view, 1);
        EXPECT_EQ(page0.icons.size(), c.page0Icons);
        EXPECT_EQ(page0.placeholders.size(), c.page0Placeholders);
        EXPECT_EQ(page1.icons.size(), c.page1Icons);
        EXPECT_EQ(page1.placeholders.size(), c.page1Placeholders);
        EXPECT_EQ(view->pageControl()->numberOfPages(), c.dots);
        EXPECT_EQ(view->pageControl()->currentPage(), 0);
        // Removed so that grids from earlier cases do not pile up in the window.
        view->removeFromSuperview();
    }
}

// Four places fit on a line, each 55 points square at x 20 + 75k (20, 95, 170, 245), on lines at y
// 15 and 80. The two placeholders therefore take places 6 and 7, and their corner radius of 27.5,
// half their side, makes them round.
TEST_F(GRStyleCategoryViewTest, FourteenStylesPlaceTheirIconsAndPlaceholders) {
    auto view = grid(14);
    auto page0 = stylePage(*view, 0);
    EXPECT_EQ(iconNames(page0),
              std::vector<std::string>({"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7"}));
    auto page1 = stylePage(*view, 1);
    EXPECT_EQ(iconNames(page1), std::vector<std::string>({"s8", "s9", "s10", "s11", "s12", "s13"}));
    // Screen 320 wide: half a point per unit. Place 4 starts the second line.
    EXPECT_EQ(page1.icons[0]->frame(), gfx::Rect(20, 15, 55, 55));
    EXPECT_EQ(page1.icons[3]->frame(), gfx::Rect(245, 15, 55, 55));
    EXPECT_EQ(page1.icons[4]->frame(), gfx::Rect(20, 80, 55, 55));
    EXPECT_EQ(page1.placeholders[0]->frame(), gfx::Rect(170, 80, 55, 55));
    EXPECT_EQ(page1.placeholders[1]->frame(), gfx::Rect(245, 80, 55, 55));
    EXPECT_FLOAT_EQ(page1.placeholders[0]->layer().cornerRadius(), 27.5f);
    auto label = std::dynamic_pointer_cast<ui::Label>(page1.placeholders[0]->subviews().at(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "即将开启");

    const auto& icon = page1.icons[5];
    EXPECT_EQ(icon->styleIdStr(), "id13");
    EXPECT_EQ(icon->dmId(), "dm13");
    EXPECT_EQ(icon->templateId(), "122LT01003");
    EXPECT_EQ(icon->style_url(), "https://example.test/style/13");
    EXPECT_EQ(icon->iconLabel()->textColor(), gfx::Color::rgb255(255, 73, 120));

    // A page is built once and then handed out again.
    EXPECT_EQ(stylePage(*view, 1).icons.size(), 6u);
}

// The icon is lifted out of the table and placed in the window at (100, 300) so the tap lands on
// it. The tap is expected to give the delegate the style's name, an empty keyword, the style's URL
// (empty for style 1) and type 0, to store the style's dmid and to write a report with the event
// id and the name. A TouchUpInside sent to the inner button alone is expected to reach the
// delegate as well.
TEST_F(GRStyleCategoryViewTest, ATapHandsTheStyleToTheDelegateOnce) {
    auto view = grid(3);
    // Style 1 has no link.
    auto icon = stylePage(*view, 0).icons.at(1);
    icon->setFrame({100, 300, 55, 55});
    window_->addSubview(icon);
    ASSERT_TRUE(ui::testing::tap(*icon));
    ASSERT_EQ(screen_->searches.size(), 1u);
    const auto& search = screen_->searches[0];
    EXPECT_EQ(search->foundStyleStr(), "s1");
    EXPECT_EQ(search->keyWord(), "");
    EXPECT_EQ(search->foundStyleUrl(), "");
    EXPECT_EQ(search->searchSortCtlType(), 0);
    EXPECT_EQ(zorvan::QVStatisticsDataCenter::shareInstance()->dmid(), "dm1");
    const std::string reported = zorvan::CLReporting::sharedInstance()->writefilestring();
    EXPECT_NE(reported.find("event_id=1220007&"), std::string::npos) << reported;
    EXPECT_NE(reported.find("&str=s1"), std::string::npos) << reported;

    // Through the button alone, as the button reports a tap.
    ASSERT_TRUE(ui::testing::sendControlEvent(*icon->iconBtn(), ui::ControlEvent::TouchUpInside));
    ASSERT_EQ(screen_->searches.size(), 2u);
    EXPECT_EQ(screen_->searches[1]->foundStyleStr(), "s1");
}

// A GRStyleIcon created with 1 is a plain tag: its button has no normal image, its background is
// light grey while pressed and white again on release, and the action runs only on TouchUpInside.
// One created with 0 has normal and highlighted images, and pressing it does not turn it grey.
TEST_F(GRStyleCategoryViewTest, PlainTagGreysWhilePressed) {
    int actions = 0;
    auto icon = GRStyleIcon::create(
        {0, 0, 60, 30}, [&](ui::TapGestureRecognizer&) { ++actions; }, 1);
    window_->addSubview(icon);
    EXPECT_EQ(icon->iconBtn()->imageForState(ui::ControlState::Normal), nullptr);
    struct Step {
        ui::ControlEvent event;
        gfx::Color background;
        int actions;
    };
    const std::vector<Step> steps = {
        {ui::ControlEvent::TouchDown, gfx::Color::rgb255(245, 245, 245), 0},
        {ui::ControlEvent::TouchUpOutside, gfx::Color::whiteColor(), 0},
        {ui::ControlEvent::TouchDown, gfx::Color::rgb255(245, 245, 245), 0},
        {ui::ControlEvent::TouchUpInside, gfx::Color::whiteColor(), 1},
    };
    for (const auto& s : steps) {
        ui::testing::sendControlEvent(*icon->iconBtn(), s.event);
        EXPECT_EQ(icon->backgroundColor(), s.background);
        EXPECT_EQ(actions, s.actions);
    }

    auto picture = GRStyleIcon::create({0, 0, 55, 55}, {}, 0);
    EXPECT_NE(picture->iconBtn()->imageForState(ui::ControlState::Normal), nullptr);
    EXPECT_NE(picture->iconBtn()->imageForState(ui::ControlState::Highlighted), nullptr);
    ui::testing::sendControlEvent(*picture->iconBtn(), ui::ControlEvent::TouchDown);
    EXPECT_NE(picture->backgroundColor(), gfx::Color::rgb255(245, 245, 245));
}

}  // namespace
