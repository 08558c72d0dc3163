/*
 * Tests the hot-lists screen against a stubbed server. Each test answers the advert path and the
 * list path with fixture files, opens the screen and lets the run loop settle. It then checks the
 * controller's arrays, the table rows, the tiles found by tag, the cache file and the URLs the
 * router recorded. Tests that open the screen more than once reset window_ and screen_ and drain
 * before the next open, so that the cache file is all that carries over. Stub hold and release
 * keep the list answer back, so the tests can see the screen while a pass is still waiting.
 */
#include "sections/lists/GRHotController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "gfx/pango_text_measurer.h"
#include "hot_found_screen_test.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/general_fun.h"
#include "net/reachability.h"
#include "sections/lists/GRCellHeaderView.h"
#include "sections/lists/GRHotIconView.h"
#include "sections/lists/hot_found_pictures.h"
#include "service/GRAdRequestObject.h"
#include "service/GRRequestUserObject.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

class HotListsTest : public HotFoundScreenTest {
  protected:
    // Both paths must be answered before open, because each pass asks for the adverts and then the
    // lists.
    void answerWith(const std::string& ads, const std::string& lists) {
        stub_->answer(kHotAdPath, StubAnswer::fixture(ads));
        stub_->answer(kHotDataPath, StubAnswer::fixture(lists));
    }
    // static_pointer_cast does no check, so this is only valid after open<GRHotController>().
    std::shared_ptr<GRHotController> hot() const {
        return std::static_pointer_cast<GRHotController>(screen_);
    }
    // An earlier run of the screen leaves its cache behind.
    void leaveCache(const std::string& ads, const std::string& lists) {
        answerWith(ads, lists);
        open<GRHotController>();
        settle();
        // Dropping the window and the screen and then draining lets the first controller finish
        // and go away, so the next opening starts with only the cache file.
        window_.reset();
        screen_.reset();
        drain();
    }
    // A missing or unreadable file gives a null Json, and a ["request"] lookup on it has size 0,
    // so a missing cache fails the size checks instead of throwing.
    static Json cacheFile() {
        return fnd::plist::unarchive(fnd::Sandbox::cachesPath(GRHotController::kCacheFile))
            .value_or(Json());
    }
    // The loading overlay is found by its tag anywhere under the screen's view.
    bool overlayShown() const {
        return screen_->view()->viewWithTag(general_fun::kInlineOverlayTag) != nullptr;
    }
    bool noticeShown() const { return !screen_->msgStatusTipView()->isHidden(); }
    // Tiles are looked up in section 0 at the given row, with tags counting up from kFirstTileTag,
    // so k runs from 0 to 3 for the four tiles of a row.
    std::shared_ptr<GRHotIconView> tile(int row, int k) {
        return viewIn<GRHotIconView>(cell(0, row), GRHotController::kFirstTileTag + k);
    }
};

TEST_F(HotListsTest, FirstOpeningWaitsBehindTheOverlayThenTheCacheShowsAtOnce) {
    answerWith("hot_ads_two.json", "hot_lists_one.json");
    auto screen = open<GRHotController>();
    EXPECT_TRUE(overlayShown());
    settle();
    EXPECT_FALSE(overlayShown());
    ASSERT_EQ(screen->rankNameArr(), std::vector<std::string>{"上周热门"});
    EXPECT_EQ(screen->adDataArr().size(), 2u);
    window_.reset();
    screen_.reset();
    drain();

    // The next opening shows the cached list before the fresh answer comes.
    answerWith("hot_ads_two.json", "hot_lists_three.json");
    // Holding the list answer means the single row seen next can only come from the cache that the
    // first opening wrote.
    stub_->hold(kHotDataPath);
    screen = open<GRHotController>();
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    stub_->release(kHotDataPath);
    settle();
    EXPECT_EQ(screen->rankNameArr(),
              (std::vector<std::string>{"人气模特", "新人摄影师", "本周之星"}));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_FLOAT_EQ(screen->tableView()->rectForRowAtIndexPath({0, 1}).height(), 522);
    // The fresh answer replaces the cached single list with the three new ones.
    EXPECT_EQ(cacheFile()["request"].size(), 3u);
    EXPECT_FALSE(noticeShown());
}

// Each case starts from a cache of one list and the two adverts of hot_ads_two, then gets fresh
// fixtures with one or both calls failing. The advert call fails with HTTP 500; the list call
// fails with a "500" code in its body. The part that failed keeps its older data in memory and in
// the cache, and the part that succeeded is replaced.
TEST_F(HotListsTest, AFailingCallShowsTheNoticeAndKeepsOlderDataAndCache) {
    struct Case {
        const char* name;
        bool adsFail;
        bool listsFail;
    };
    for (const auto& c : std::vector<Case>{
             {"advertisements", true, false}, {"lists", false, true}, {"both", true, true}}) {
        SCOPED_TRACE(c.name);
        leaveCache("hot_ads_two.json", "hot_lists_one.json");
        answerWith("get_hot_ad.json", "hot_lists_three.json");
        if (c.adsFail) stub_->answer(kHotAdPath, StubAnswer::http(500));
        if (c.listsFail) stub_->answer(kHotDataPath, StubAnswer::code("500"));
        auto screen = open<GRHotController>();
        settle();
        EXPECT_TRUE(noticeShown());
        EXPECT_FALSE(screen->isRefreshSuccess());
        // When the lists fail, the one cached list stays; otherwise the three fresh lists arrive.
        EXPECT_EQ(screen->rankNameArr().size(), c.listsFail ? 1u : 3u);
        ASSERT_FALSE(screen->adDataArr().empty());
        EXPECT_EQ(screen->adDataArr()[0]->adImageStr(), c.adsFail
                                                            ? "https://img.zorvan.example/a/h1.jpg"
                                                            : "https://img.zorvan.example/ad1.jpg");
        const Json cache = cacheFile();
        EXPECT_EQ(cache["request"].size(), c.listsFail ? 1u : 3u);
        ASSERT_TRUE(cache.contains("ad_data"));
        EXPECT_EQ(cache["ad_data"][0]["ad_image_str"], c.adsFail
                                                           ? "https://img.zorvan.example/a/h1.jpg"
                                                           : "https://img.zorvan.example/ad1.jpg");

        // A tap on the bar puts it away.
        ASSERT_TRUE(ui::testing::tap(*screen->msgStatusTipView()));
        EXPECT_FALSE(noticeShown());
        window_.reset();
        screen_.reset();
        drain();
        // Removing the cache lets the next case's leaveCache start from nothing.
        fnd::file::removeAll(fnd::Sandbox::cachesPath(GRHotController::kCacheFile));
    }
}

TEST_F(HotListsTest, PassesRunOneAtATime) {
    answerWith("hot_ads_two.json", "hot_lists_one.json");
    stub_->hold(kHotDataPath);
    auto screen = open<GRHotController>();
    // The test waits until the first pass's list request is really outstanding before it queues
    // more work.
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kHotDataPath) == 1; }, 10));
    // A change of city while the first pass waits for its answer, then a pull.
    fnd::NotificationCenter::defaultCenter().post("SWITCH_QIV_CITY_NOTIFY");
    // runOnce(0) handles everything already pending without waiting, so the city change is
    // processed before the pull.
    while (fnd::RunLoop::main().runOnce(0)) {
    }
    screen->scrollToPageUp();
    // Three passes are counted while the first is still held: the opening, the city change and the
    // pull.
    EXPECT_EQ(screen->passes(), 3);
    answerWith("hot_ads_two.json", "hot_lists_three.json");
    stub_->release(kHotDataPath);
    settle();
    EXPECT_EQ(screen->passes(), 0);

    std::vector<std::string> order;
    for (const auto& call : stub_->calls())
        if (call.path == kHotAdPath || call.path == kHotDataPath)
            order.push_back(call.path == kHotAdPath ? "ad" : "data");
    // The strict ad, data order shows that each pass finished before the next began; interleaved
    // passes would show two ad calls in a row.
    EXPECT_EQ(order, (std::vector<std::string>{"ad", "data", "ad", "data", "ad", "data"}));
    EXPECT_EQ(screen->rankNameArr().size(), 3u);
}

TEST_F(HotListsTest, ClosingDuringAPassReturnsAtOnceAndDropsItsResult) {
    answerWith("hot_ads_two.json", "hot_lists_three.json");
    stub_->hold(kHotDataPath);
    open<GRHotController>();
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kHotDataPath) == 1; }, 10));
    // A weak pointer lets the test check that the screen is gone while its pass is still waiting.
    std::weak_ptr<hot_found_list_base> weak = screen_;
    window_.reset();
    screen_.reset();
    // Nothing but the pass referred to the screen, and the pass holds it only weakly.
    EXPECT_TRUE(weak.expired());
    stub_->release(kHotDataPath);
    drain();
    drain();
    // The pass still ended its work: the cache holds the answer for the next opening.
    EXPECT_EQ(cacheFile()["request"].size(), 3u);
}

// In hot_lists_three, row 1 has only three people, so its fourth tile is hidden; rows 0 and 2 fill
// all four.
TEST_F(HotListsTest, AListOfFewerThanFourHidesTheTilesItCannotFill) {
    answerWith("hot_ads_two.json", "hot_lists_three.json");
    open<GRHotController>();
    settle();
    struct Case {
        int row;
        std::vector<bool> shown;
        std::string firstName;
    };
    for (const auto& c : std::vector<Case>{{0, {true, true, true, true}, "林小雨"},
                                           {1, {true, true, true, false}, "阿杰"},
                                           {2, {true, true, true, true}, "许嘉树"}}) {
        SCOPED_TRACE(c.row);
        for (int k = 0; k < 4; ++k) {
            auto t = tile(c.row, k);
            ASSERT_TRUE(t);
            EXPECT_EQ(!t->isHidden(), c.shown[k]) << "tile " << k;
        }
        EXPECT_EQ(tile(c.row, 0)->nameLabel()->text(), c.firstName);
        auto header = viewIn<GRCellHeaderView>(cell(0, c.row), GRHotController::kHeaderTag);
        ASSERT_TRUE(header);
        // Each row's header title is the rank name at the same index.
        EXPECT_EQ(header->titleLabel()->text(), hot()->rankNameArr()[c.row]);
    }
}

TEST_F(HotListsTest, APersonWithoutANameOrPictureShowsTheirNumberAndTheDefaultHead) {
    // get_hot_data.json: 1002 comes with a null nickname and no head picture.
    answerWith("hot_ads_two.json", "get_hot_data.json");
    open<GRHotController>();
    settle();
    auto named = tile(0, 0), bare = tile(0, 1);
    ASSERT_TRUE(named && bare);
    EXPECT_EQ(named->nameLabel()->text(), "小蓝");
    EXPECT_FALSE(bare->isHidden());
    // A missing nickname falls back to a name built from the person's number.
    EXPECT_EQ(bare->nameLabel()->text(), "用户1002");
    EXPECT_FALSE(bare->pictureImgView()->image());
    EXPECT_FALSE(bare->defaultImgView()->isHidden());
}

// Tile 0 has no template of its own and carries its list's "m1"; tile 1 keeps its own "own2"; the
// header shows the list's template.
TEST_F(HotListsTest, TilesCountUnderTheirListWhenTheyHaveNoTemplateOfTheirOwn) {
    answerWith("hot_ads_two.json", "hot_lists_three.json");
    open<GRHotController>();
    settle();
    auto row = cell(0, 0);
    EXPECT_EQ(viewIn<GRHotIconView>(row, GRHotController::kFirstTileTag)->templateId(), "m1");
    EXPECT_EQ(viewIn<GRHotIconView>(row, GRHotController::kFirstTileTag + 1)->templateId(), "own2");
    EXPECT_EQ(viewIn<GRCellHeaderView>(row, GRHotController::kHeaderTag)->templateId(), "m1");
}

TEST_F(HotListsTest, ATileOpensTheLinkOfItsNetworkThroughTheController) {
    answerWith("hot_ads_two.json", "hot_lists_three.json");
    open<GRHotController>();
    settle();
    struct Case {
        net::NetworkState network;
        int k;
        std::vector<std::string> opened;
    };
    for (const auto& c :
         std::vector<Case>{{net::NetworkState::WiFi, 0, {"https://w.zorvan.example/u/1001"}},
                           {net::NetworkState::Mobile, 0, {"https://m.zorvan.example/u/1001"}},
                           // Without a Wi-Fi address the normal one serves on Wi-Fi.
                           {net::NetworkState::WiFi, 1, {"https://m.zorvan.example/u/1002"}},
                           {net::NetworkState::None, 0, {}}}) {
        // The network state is forced for each case; with no network the tap opens nothing.
        net::Reachability::setOverride(c.network);
        // The recorded URLs are cleared for each case, so each case sees only the link it opened.
        router_->urls.clear();
        auto t = tile(0, c.k);
        ASSERT_TRUE(t);
        // Calling tapHotIcon directly tests the controller's link choice apart from the tile's own
        // tap handling.
        hot()->tapHotIcon(*t->tapRecognizer());
        EXPECT_EQ(router_->urls, c.opened);
    }
    // The tap through the screen records the tile's ids as the pending click.
    net::Reachability::setOverride(net::NetworkState::Mobile);
    router_->urls.clear();
    auto shown = viewIn<GRHotIconView>(shownCell(0, 0), GRHotController::kFirstTileTag + 1);
    ASSERT_TRUE(shown);
    // This half taps the tile through the UI, so the tile's statistics recording runs as well.
    ASSERT_TRUE(ui::testing::tap(*shown));
    EXPECT_EQ(router_->urls, std::vector<std::string>{"https://m.zorvan.example/u/1002"});
    auto dto = QVStatisticsDataCenter::shareInstance()->dto();
    ASSERT_TRUE(dto);
    EXPECT_EQ(dto->templateId(), "own2");
}

TEST_F(HotListsTest, TheMoreLinkOpensTheRankListOrElseTheLinkThroughTheRouter) {
    answerWith("hot_ads_two.json", "hot_lists_three.json");
    auto more = std::make_shared<HotMoreRouter>();
    struct Case {
        std::shared_ptr<HotFoundRouter> router;
        std::vector<std::string> queries;
        std::vector<std::string> urls;
    };
    for (const auto& c : std::vector<Case>{
             {more, {"https://m.zorvan.example/rank?s=model"}, {}},
             {std::make_shared<HotFoundRouter>(), {}, {"https://m.zorvan.example/rank?s=model"}}}) {
        // The router is replaced before open so that the screen uses this case's router.
        router_ = c.router;
        open<GRHotController>();
        settle();
        auto header = viewIn<GRCellHeaderView>(shownCell(0, 0), GRHotController::kHeaderTag);
        ASSERT_TRUE(header);
        ASSERT_TRUE(
            ui::testing::sendControlEvent(*header->moreButton(), ui::ControlEvent::TouchUpInside));
        EXPECT_EQ(more->queries, c.queries);
        EXPECT_EQ(router_->urls, c.urls);
        // The shared HotMoreRouter is reused by both cases, so its queries are cleared after each
        // one.
        more->queries.clear();
    }
}

TEST_F(HotListsTest, APictureIsDecodedOnceWhenItArrives) {
    answerWith("hot_ads_two.json", "hot_lists_three.json");
    const std::string there = "https://img.zorvan.example/p/1002.jpg";
    const std::string later = "https://img.zorvan.example/p/1001.jpg";
    // The picture for 1002 is stored before opening, so the first build decodes it once, while
    // 1001 has no picture yet.
    putPicture(there);
    open<GRHotController>();
    settle();
    EXPECT_TRUE(tile(0, 1)->pictureImgView()->image());
    EXPECT_FALSE(tile(0, 0)->pictureImgView()->image());
    EXPECT_EQ(screen_->pictures()->decodes(), 1);

    putPicture(later, gfx::Color::rgb255(200, 60, 60));
    announce(later);
    // An announcement for an unrelated URL must not cause a decode; only the announcement for 1001
    // adds one, which makes two.
    announce("https://img.zorvan.example/elsewhere.jpg");
    settle();
    auto shown = tile(0, 0)->pictureImgView()->image();
    ASSERT_TRUE(shown);
    // Reduced once to the tile's size, not kept at the file's.
    EXPECT_EQ(shown->pixelWidth(), 275);
    // 275 pixels over 137.5 points is a scale of 2.
    EXPECT_FLOAT_EQ(shown->size().width, 137.5f);
    // Building the cells again reads no file.
    for (int i = 0; i < 3; ++i)
        screen_->tableView()->reloadData();
    settle();
    // Reloading the table three times reuses the decoded images, so the count stays at 2.
    EXPECT_EQ(screen_->pictures()->decodes(), 2);
}

TEST_F(HotListsTest, LooksRight) {
    // Pango measuring gives real glyph widths for the rendered screenshot instead of the fixed
    // test metrics.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    answerWith("hot_ads_two.json", "hot_lists_three.json");
    // Every person of the lists and both adverts get a picture of the shared fixtures, at the
    // pixels their frames take at 2x so none is blown up.
    for (const char* id : {"1001", "1002", "1003", "1004", "2001", "2002", "2003"})
        putFixturePicture(std::string("https://img.zorvan.example/p/") + id + ".jpg",
                          std::string("person-") + id + ".jpg", 275, 367);
    // The people 3001 to 3004 reuse the fixture pictures of other people.
    const char* others[] = {"1004", "2004", "1002", "2003"};
    for (int i = 0; i < 4; ++i)
        putFixturePicture("https://img.zorvan.example/p/300" + std::to_string(i + 1) + ".jpg",
                          std::string("person-") + others[i] + ".jpg", 275, 367);
    putFixturePicture("https://img.zorvan.example/a/h1.jpg", "home-advert-1.jpg", 620, 290);
    putFixturePicture("https://img.zorvan.example/a/h2.jpg", "home-advert-2.jpg", 620, 290);
    open<GRHotController>();
    settle();
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    // 640 by 1136 pixels is a 320 by 568 point window at 2x.
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_EQ(picture->pixelHeight(), 1136);
    EXPECT_TRUE(picture->writePNG(screenPath("hot_lists.png")));
}

}  // namespace
}  // namespace zorvan::testing
