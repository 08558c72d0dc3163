/*
 * Opens the discover screen against a stub that answers the found request with fixture files or a
 * server error. The tests check which sections are built and in what order, their row heights, and
 * which tagged views each cell holds. A failed refresh must keep the sections and the cached
 * plist, while a good pull must rebuild them. Advertisement slots, topics, the more links and
 * style pages open through the router and record their events or ids, with topic links depending
 * on the network state. Picture arrival and a full-screen render close the file.
 */
#include "sections/lists/GRFoundController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "gfx/pango_text_measurer.h"
#include "hot_found_screen_test.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/create_active_factory.h"
#include "net/reachability.h"
#include "sections/lists/GRAdvertiseIcon.h"
#include "sections/lists/GRCellHeaderView.h"
#include "sections/lists/GRFoundAdvertiseIcon.h"
#include "sections/lists/GRStyleCategoryData.h"
#include "sections/lists/GRStyleIcon.h"
#include "sections/lists/hot_found_pictures.h"
#include "service/GRFoundRequestObject.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

using Section = GRFoundController::Section;

class DiscoverTest : public HotFoundScreenTest {
  protected:
    // The screen opened by the fixture, cast back to the discover controller.
    std::shared_ptr<GRFoundController> found() const {
        return std::static_pointer_cast<GRFoundController>(screen_);
    }
    // The answer is registered before opening so the screen's first request gets it. `settle` lets
    // the request and the rebuild it causes finish.
    std::shared_ptr<GRFoundController> openWith(const std::string& answer) {
        stub_->answer(kFoundPath, StubAnswer::fixture(answer));
        auto screen = open<GRFoundController>();
        settle();
        return screen;
    }
    float rowHeight(int section, int row) {
        return screen_->tableView()->rectForRowAtIndexPath({section, row}).height();
    }
    // The text the reporting singleton has gathered; event ids are searched for in it.
    std::string reported() const { return CLReporting::sharedInstance()->writefilestring(); }
};

TEST_F(DiscoverTest, EachSectionIsBuiltByWhatItHolds) {
    struct Case {
        const char* answer;
        std::vector<Section> kinds;
        std::vector<std::string> titles;
        std::vector<float> topicRows;  // points: 400, 300, 390 units and 490 alone
    };
    // The full answer builds three sections. Without advertisements the Ads section is dropped and
    // topics move to index 1. Topic rows are half their design units: 400 → 200, 300 → 150 and 390
    // → 195, while a single topic is 490 → 245. The styles row is 162 in both cases.
    for (const auto& c : std::vector<Case>{{"found_full.json",
                                            {Section::Styles, Section::Ads, Section::Topics},
                                            {"风格显示", "广告位", "火热专题"},
                                            {200, 150, 195}},
                                           {"found_no_ads.json",
                                            {Section::Styles, Section::Topics},
                                            {"风格显示", "火热专题"},
                                            {245}}}) {
        SCOPED_TRACE(c.answer);
        auto screen = openWith(c.answer);
        EXPECT_EQ(screen->sections(), c.kinds);
        EXPECT_EQ(screen->sectionArr(), c.titles);
        // Topics are always the last section, so their index is the section count minus one.
        const int topics = static_cast<int>(c.kinds.size()) - 1;
        ASSERT_EQ(screen->tableView()->numberOfRowsInSection(topics),
                  static_cast<int>(c.topicRows.size()));
        for (std::size_t r = 0; r < c.topicRows.size(); ++r)
            EXPECT_FLOAT_EQ(rowHeight(topics, static_cast<int>(r)), c.topicRows[r]);
        EXPECT_FLOAT_EQ(rowHeight(0, 0), 162);

        // Whatever its position, the topics section holds topics and no advertisement slot.
        auto topic = cell(topics, 0);
        EXPECT_TRUE(viewIn<GRAdvertiseIcon>(topic, GRFoundController::kTopicPictureTag));
        EXPECT_FALSE(viewIn<GRFoundAdvertiseIcon>(topic, GRFoundController::kFirstAdSlotTag));
        EXPECT_FALSE(
            viewIn<GRCellHeaderView>(topic, GRFoundController::kTopicHeaderTag)->isHidden());
        EXPECT_TRUE(viewIn<ui::View>(cell(0, 0), GRFoundController::kGridTag));
        // The view-all line only under the last topic, the header only above the first.
        const int last = static_cast<int>(c.topicRows.size()) - 1;
        EXPECT_FALSE(
            viewIn<ui::Label>(cell(topics, last), GRFoundController::kViewAllTag)->isHidden());
        if (last > 0) {
            EXPECT_TRUE(
                viewIn<ui::Label>(cell(topics, 0), GRFoundController::kViewAllTag)->isHidden());
            EXPECT_TRUE(
                viewIn<GRCellHeaderView>(cell(topics, 1), GRFoundController::kTopicHeaderTag)
                    ->isHidden());
        }
        // Drops the window and screen and drains queued tasks, so the next case opens a fresh
        // screen.
        window_.reset();
        screen_.reset();
        drain();
    }
}

TEST_F(DiscoverTest, AFailingRefreshKeepsTheSectionsAndASucceedingOneRebuildsThem) {
    auto screen = openWith("found_full.json");
    auto grid = viewIn<ui::View>(cell(0, 0), GRFoundController::kGridTag);
    ASSERT_TRUE(grid);

    // A 500 answer shows the status tip but keeps all three sections. The cache file still holds
    // the first answer's two advertisements.
    stub_->answer(kFoundPath, StubAnswer::http(500));
    screen->requestDataNotify();
    settle();
    EXPECT_FALSE(screen->msgStatusTipView()->isHidden());
    EXPECT_EQ(screen->sections().size(), 3u);
    auto cached = fnd::plist::unarchive(fnd::Sandbox::cachesPath(GRFoundController::kCacheFile));
    ASSERT_TRUE(cached);
    EXPECT_EQ((*cached)[GRFoundController::kCacheKey]["adReqObjectArr"].size(), 2u)
        << cached->dump();

    // A pull that succeeds builds every section again, the grid with the new styles.
    stub_->answer(kFoundPath, StubAnswer::fixture("found_no_ads.json"));
    screen->scrollToPageUp();
    settle();
    EXPECT_TRUE(screen->msgStatusTipView()->isHidden());
    EXPECT_EQ(screen->sections(), (std::vector<Section>{Section::Styles, Section::Topics}));
    auto shown = screen->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(shown);
    auto rebuilt = std::dynamic_pointer_cast<GRStyleCategoryView>(
        shown->viewWithTag(GRFoundController::kGridTag));
    ASSERT_TRUE(rebuilt);
    // A new grid object shows the styles were rebuilt from the new answer rather than the old view
    // being kept.
    EXPECT_NE(rebuilt, grid);
    EXPECT_EQ(rebuilt->data()->styleNameArray(), std::vector<std::string>{"汉服"});
}

TEST_F(DiscoverTest, AdvertisementSlotsReportTheirEventAndOpenTheirLink) {
    openWith("found_full.json");
    auto ads = cell(1, 0);
    struct Case {
        int slot;
        const char* event;
        std::vector<std::string> opened;
    };
    // Every slot reports its own event id, but only slots 0 and 1 have links in the full answer,
    // so slots 2 and 3 open nothing.
    for (const auto& c :
         std::vector<Case>{{0, "event_id=1220017&", {"https://m.zorvan.example/a/f1"}},
                           {1, "event_id=1220019&", {"https://m.zorvan.example/a/f2"}},
                           {2, "event_id=1220018&", {}},
                           {3, "event_id=1220020&", {}}}) {
        SCOPED_TRACE(c.slot);
        router_->urls.clear();
        auto slot = viewIn<GRFoundAdvertiseIcon>(ads, GRFoundController::kFirstAdSlotTag + c.slot);
        ASSERT_TRUE(slot);
        found()->tag_found_ad_icon(*slot->iconBtn());
        EXPECT_EQ(router_->urls, c.opened);
        EXPECT_NE(reported().find(c.event), std::string::npos) << reported();
    }
    // Through the screen: the slot's ids become the pending click.
    router_->urls.clear();
    auto shown = screen_->tableView()->cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(shown);
    auto first = viewIn<GRFoundAdvertiseIcon>(shown, GRFoundController::kFirstAdSlotTag);
    // Sent through the button itself, so the slot's id "fa1" becomes the pending click id.
    ASSERT_TRUE(ui::testing::sendControlEvent(*first->iconBtn(), ui::ControlEvent::TouchUpInside));
    EXPECT_EQ(router_->urls, std::vector<std::string>{"https://m.zorvan.example/a/f1"});
    EXPECT_EQ(QVStatisticsDataCenter::shareInstance()->dmid(), "fa1");
}

TEST_F(DiscoverTest, TopicsStylesAndMoreLinksOpenThroughTheRouter) {
    openWith("found_full.json");
    struct Case {
        net::NetworkState network;
        int row;
        std::vector<std::string> opened;
    };
    // On WiFi, row 0 opens its `w.` address and on mobile its `m.` address. Row 1 opens the `m.`
    // address even on WiFi. With no network, nothing opens.
    for (const auto& c :
         std::vector<Case>{{net::NetworkState::WiFi, 0, {"https://w.zorvan.example/p/1"}},
                           {net::NetworkState::Mobile, 0, {"https://m.zorvan.example/p/1"}},
                           {net::NetworkState::WiFi, 1, {"https://m.zorvan.example/p/2"}},
                           {net::NetworkState::None, 2, {}}}) {
        net::Reachability::setOverride(c.network);
        router_->urls.clear();
        auto topic = cell(2, c.row);
        ASSERT_FALSE(topic->contentView()->gestureRecognizers().empty());
        found()->tap_topic(*topic->contentView()->gestureRecognizers().front());
        EXPECT_EQ(router_->urls, c.opened);
    }
    // Puts the network back to mobile for the rest of the test.
    net::Reachability::setOverride(net::NetworkState::Mobile);

    // The header's more link and the view-all line open every topic, recording the first.
    router_->urls.clear();
    auto header = viewIn<GRCellHeaderView>(shownCell(2, 0), GRFoundController::kTopicHeaderTag);
    ASSERT_TRUE(
        ui::testing::sendControlEvent(*header->moreButton(), ui::ControlEvent::TouchUpInside));
    auto viewAll = viewIn<ui::Label>(cell(2, 2), GRFoundController::kViewAllTag);
    // The view-all line under the last topic opens the same topics page as the header's more
    // button. The recorded id is the first topic's, "p1".
    found()->queryMoreTopic(*viewAll->gestureRecognizers().front());
    EXPECT_EQ(router_->urls, (std::vector<std::string>{"https://m.zorvan.example/topics",
                                                       "https://m.zorvan.example/topics"}));
    EXPECT_EQ(QVStatisticsDataCenter::shareInstance()->dmid(), "p1");

    // A style opens its page in a new web view.
    auto grid = viewIn<GRStyleCategoryView>(shownCell(0, 0), GRFoundController::kGridTag);
    ASSERT_TRUE(grid);
    // Rendering lays out the grid's inner table so its first page cell exists.
    ui::render(*window_);
    auto page = grid->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(page);
    std::shared_ptr<GRStyleIcon> icon;
    for (const auto& sub : page->contentView()->subviews())
        if ((icon = std::dynamic_pointer_cast<GRStyleIcon>(sub))) break;
    ASSERT_TRUE(icon);
    // Through the window: the page turned back inside the turned strip stands upright in it.
    ASSERT_TRUE(ui::testing::tap(*icon));
    EXPECT_EQ(router_->newViews, std::vector<std::string>{"https://m.zorvan.example/t/7"});
}

// Asked for a row past the three topics, the bar is still built. Its 640-wide design frame and the
// 90×90 more button tagged 103 are scaled by `set_sub_frame`. The bar is attached to the window
// before its event is sent.
TEST_F(DiscoverTest, TheTopicsTitleBarTagsItsMoreButtonByRowAndOpensEveryTopic) {
    openWith("found_full.json");
    auto bar = found()->styleTopBarViewAtIndexPath({2, 3});
    EXPECT_EQ(bar->frame(), create_active_factory::set_sub_frame({0, 0, 640, 110}));
    auto more = std::dynamic_pointer_cast<ui::Button>(bar->viewWithTag(103));
    ASSERT_TRUE(more);
    EXPECT_EQ(more->frame(), create_active_factory::set_sub_frame({520, 20, 90, 90}));
    window_->addSubview(bar);
    router_->urls.clear();
    ASSERT_TRUE(ui::testing::sendControlEvent(*more, ui::ControlEvent::TouchUpInside));
    EXPECT_EQ(router_->urls, std::vector<std::string>{"https://m.zorvan.example/topics"});
}

// The slot starts without a picture. Writing the file and announcing its address fills it after
// `settle`, with a single decode.
TEST_F(DiscoverTest, APictureThatArrivesShowsInItsSlot) {
    openWith("found_full.json");
    auto slot = viewIn<GRFoundAdvertiseIcon>(cell(1, 0), GRFoundController::kFirstAdSlotTag);
    EXPECT_FALSE(slot->iconBtn()->imageForState(ui::ControlState::Normal));
    putPicture("https://img.zorvan.example/a/f1.jpg");
    announce("https://img.zorvan.example/a/f1.jpg");
    settle();
    slot = viewIn<GRFoundAdvertiseIcon>(cell(1, 0), GRFoundController::kFirstAdSlotTag);
    EXPECT_TRUE(slot->iconBtn()->imageForState(ui::ControlState::Normal));
    EXPECT_EQ(screen_->pictures()->decodes(), 1);
}

// The pictures are written before the screen opens so the first render shows every slot filled.
// The render must cover a 640×1136 screen.
TEST_F(DiscoverTest, LooksRight) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // Every slot filled, as the demo's discover page is.
    for (int ad = 1; ad <= 4; ++ad)
        putFixturePicture("https://img.zorvan.example/a/f" + std::to_string(ad) + ".jpg",
                          "advert-" + std::to_string(ad) + ".jpg", 300, 160);
    putFixturePicture("https://img.zorvan.example/c/1.jpg", "event-503.jpg", 620, 290);
    putFixturePicture("https://img.zorvan.example/c/2.jpg", "work-2001-2.jpg", 620, 290);
    putFixturePicture("https://img.zorvan.example/c/3.jpg", "work-1003-1.jpg", 620, 290);
    openWith("found_four_ads.json");
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_EQ(picture->pixelHeight(), 1136);
    EXPECT_TRUE(picture->writePNG(screenPath("discover.png")));
}

}  // namespace
}  // namespace zorvan::testing
