/*
 * Tests the search result lists against the paged people rules of the loopback service. Keyword
 * lists load 20 people per window, page down on pull, and show a footer while more remain. The
 * tests also cover condition-bar changes, status tips on empty or failed loads, and opening a
 * person's address through the navigation recorder. The fixture opens a list, adds its view to the
 * window and settles it. SearchResultLookTest adds head pictures copied into the local picture
 * folder and renders screens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fnd/notification_center.h"
#include "gfx/pango_text_measurer.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/GRPageControl.h"
#include "results_fixture.h"
#include "sections/lists/FoundSearchSortController.h"
#include "sections/lists/GRSearchConditionView.h"
#include "sections/lists/GRSearchSortCell.h"
#include "sections/lists/KeySearchSortController.h"
#include "sections/lists/SearchRecommendView.h"
#include "service/net_word_img_down_load.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/table_view.h"

namespace zorvan::testing {
namespace {

class SearchResultListTest : public ResultsTest {
  protected:
    void TearDown() override {
        // Lists are released before the base TearDown, which then releases any held window and
        // drains the main run loop with them gone.
        lists_.clear();
        ResultsTest::TearDown();
    }

    template <class List = KeySearchSortController>
    std::shared_ptr<List> open(const std::string& keyword, const std::string& style = "") {
        auto data = fnd::make<GRSearchSortData>();
        data->setKeyWord(keyword);
        data->setFoundStyleStr(style);
        auto list = fnd::make<List>();
        list->initWithData(data);
        list->setNav_delegate(nav_);
        list->setWeb_delegate(nav_);
        window_->addSubview(list->view());
        // Waits for the first window's answer, so the first 20 people, or the tip, are in place
        // when the test starts. lists_ keeps the list alive until TearDown.
        settle(*list);
        lists_.push_back(list);
        return list;
    }
    // The pull-up as the table base runs it.
    void pageDown(SearchSortControllerBase& list) {
        list.scrollToPageDown();
        settle(list);
    }
    // Picks an option of the list's own condition bar.
    void pick(SearchSortControllerBase& list, int tag, int row) {
        const auto& bar = list.searchConditionView();
        auto button = std::dynamic_pointer_cast<ui::Button>(bar->viewWithTag(tag));
        ASSERT_TRUE(button);
        // Opens the drop-down of the tagged condition button, then selects a row as a tap on the
        // bar's table would; rows count from 0.
        bar->changeCondition(*button);
        bar->tableView_didSelectRowAtIndexPath(*bar->tableView(),
                                               ui::IndexPath::indexPathForRow_inSection(row, 0));
    }
    // Builds the last row, as scrolling to it does.
    void showLastRow(SearchSortControllerBase& list) {
        const auto& table = list.tableView();
        const int rows = static_cast<int>(list.searchSortUserArr().size());
        ASSERT_GT(rows, 0);
        // Scrolls without animation and then lays out, so the last cell and the footer state are
        // current when checked.
        table->scrollToRowAtIndexPath_atScrollPosition_animated(
            ui::IndexPath::indexPathForRow_inSection(rows - 1, 0),
            ui::TableViewScrollPosition::Bottom, false);
        table->layoutIfNeeded();
    }
    std::vector<std::string> names(const SearchSortControllerBase& list) {
        std::vector<std::string> shown;
        for (const auto& person : list.searchSortUserArr())
            shown.push_back(person->userName());
        return shown;
    }

    std::vector<std::shared_ptr<SearchSortControllerBase>> lists_;
};

TEST_F(SearchResultListTest, FortyFivePeopleComeInWindowsOfTwentyWithAFooterBelowTheTotal) {
    // 45 people arrive in windows "0,20", "20,20" and "40,20". The footer shows after 20 and after
    // 40 people, but not once the list reaches the total.
    auto list = open("小雨");
    EXPECT_EQ(list->searchSortUserArr().size(), 20u);
    EXPECT_EQ(list->totalCount(), 45);
    showLastRow(*list);
    EXPECT_TRUE(list->footerView());

    pageDown(*list);
    EXPECT_EQ(list->searchSortUserArr().size(), 40u);
    showLastRow(*list);
    EXPECT_TRUE(list->footerView());

    pageDown(*list);
    ASSERT_EQ(list->searchSortUserArr().size(), 45u);
    EXPECT_EQ(list->searchSortUserArr()[44]->userName(), PeopleLists::searchName("小雨", 45));
    showLastRow(*list);
    EXPECT_FALSE(list->footerView());

    // Everything is shown: a further pull only stops loading.
    pageDown(*list);
    // The fourth pull sends no request, since 45 of 45 are already shown.
    EXPECT_EQ(windows(kSearch), (std::vector<std::string>{"0,20", "20,20", "40,20"}));
    EXPECT_EQ(list->searchSortUserArr().size(), 45u);
    EXPECT_FALSE(list->isLoading());
}

TEST_F(SearchResultListTest, NobodyFoundShowsTheTipAndTheRecommendedPeopleWhenThereAreAny) {
    struct Case {
        std::string keyword;
        bool panel;
        int pages;
    };
    // "nobody" has recommended people spread over 2 pages. "nobody-alone" has none, so the panel
    // stays hidden with 0 pages and no mid.
    for (const Case& c : std::vector<Case>{{"nobody", true, 2}, {"nobody-alone", false, 0}}) {
        SCOPED_TRACE(c.keyword);
        auto list = open(c.keyword);
        EXPECT_TRUE(list->searchSortUserArr().empty());
        const auto& tip = list->msgStatusTipView();
        EXPECT_FALSE(tip->isHidden());
        EXPECT_EQ(tip->tipType(), GRMsgStatusTipView::NoContent);
        auto title = std::dynamic_pointer_cast<ui::Label>(
            tip->tipView()->viewWithTag(GRMsgStatusTipView::kNoContentTextTag));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), "未找到符合该条件的模特");
        EXPECT_EQ(list->recommendView()->isHidden(), !c.panel);
        EXPECT_EQ(list->recommendView()->pageControl()->numberOfPages(), c.pages);
        // The ids come from the recommended people when the page is empty.
        EXPECT_EQ(list->mid().value_or(""), c.panel ? "122LT04001" : "");
    }
}

TEST_F(SearchResultListTest, AConditionPickedOnPageThreeReplacesTheListAndKeepsTheKeyword) {
    auto list = open("小雨");
    pageDown(*list);
    pageDown(*list);
    ASSERT_EQ(list->searchSortUserArr().size(), 45u);

    pick(*list, GRSearchConditionView::kPriceTag, 1);  // "10-300元"
    settle(*list);
    // A condition change restarts at the first window even after three pages: 45 people drop to
    // 20, and the request asks "0,20" with the new price.
    ASSERT_EQ(list->searchSortUserArr().size(), 20u);
    for (const auto& person : list->searchSortUserArr())
        EXPECT_EQ(person->priceStr(), "10-300");
    const auto call = stub_->calls(kSearch).back();
    EXPECT_EQ(call.text("limit"), "0,20");
    EXPECT_EQ(call.param["query"]["key"], "%E5%B0%8F%E9%9B%A8");
    EXPECT_EQ(call.param["query"]["price"], "10-300");
    // The condition data keeps the keyword through the change.
    EXPECT_EQ(list->searchConditionData()->keyStr(), "小雨");
}

TEST_F(SearchResultListTest, AListDeeperInTheStackIgnoresTheBarOfTheListAboveIt) {
    auto below = open("小雨");
    auto above = open("阿明");
    // Exactly one more search call means only the top list reloaded. The lower list keeps its
    // empty time and its first person.
    const auto before = stub_->count(kSearch);
    pick(*above, GRSearchConditionView::kTimeTag, 1);
    settle(*above);
    settle(*below);
    EXPECT_EQ(stub_->count(kSearch), before + 1);
    EXPECT_EQ(below->searchConditionData()->timeStr(), "");
    EXPECT_EQ(above->searchConditionData()->timeStr(), "2");
    EXPECT_EQ(names(*below).front(), PeopleLists::searchName("小雨", 1));
}

TEST_F(SearchResultListTest, AFreshListDropsTheAnswersOfRequestsStillRunning) {
    auto list = open("小雨");
    // Only the "20,20" window blocks in the service thread until releaseWindow; every other window
    // answers at once.
    holdWindow(kSearch, "20,20");
    list->scrollToPageDown();  // "20,20" of the old condition, answered last
    // Waits until the old page's request is actually blocked before picking, which fixes the
    // order: the old request is outstanding when the new one goes out.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return windowsWaiting() == 1; }));
    pick(*list, GRSearchConditionView::kPriceTag, 2);  // "0,20" of the new one
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return list->requestsInFlight() == 1; }));
    releaseWindow();
    settle(*list);
    ASSERT_EQ(list->searchSortUserArr().size(), 20u);
    // All 20 people carry the new price and start from the first person, so the held answer for
    // the old condition was neither appended nor applied.
    for (const auto& person : list->searchSortUserArr())
        EXPECT_EQ(person->priceStr(), "301-500");
    EXPECT_EQ(names(*list).front(), PeopleLists::searchName("小雨", 1));
}

TEST_F(SearchResultListTest, AFailedPageKeepsTheListAndItsTotalAndIsAskedForAgain) {
    auto list = open("小雨");
    // Only the next search answers 500; later calls fall back to the people rules.
    stub_->script(kSearch, {StubAnswer::http(500)});
    pageDown(*list);
    EXPECT_EQ(list->searchSortUserArr().size(), 20u);
    // After the failed page the list keeps its 20 people and its total of 45, and shows no tip.
    // The next pull asks "20,20" again because the offset did not advance.
    EXPECT_EQ(list->totalCount(), 45);
    EXPECT_TRUE(list->msgStatusTipView()->isHidden());
    pageDown(*list);
    EXPECT_EQ(windows(kSearch), (std::vector<std::string>{"0,20", "20,20", "20,20"}));
    EXPECT_EQ(list->searchSortUserArr().size(), 40u);
}

TEST_F(SearchResultListTest, AFailedFreshListShowsTheTipAndItsTapRetriesFromTheStart) {
    stub_->script(kSearch, {StubAnswer::http(500)});
    auto list = open("小雨");
    EXPECT_TRUE(list->searchSortUserArr().empty());
    EXPECT_FALSE(list->msgStatusTipView()->isHidden());
    // Tapping the tip reloads from "0,20", and a success hides the tip.
    list->tapTipView();
    settle(*list);
    EXPECT_EQ(list->searchSortUserArr().size(), 20u);
    EXPECT_TRUE(list->msgStatusTipView()->isHidden());
    EXPECT_EQ(windows(kSearch), (std::vector<std::string>{"0,20", "0,20"}));
}

TEST_F(SearchResultListTest, WithoutANetworkTheTipSaysSo) {
    // With reachability forced to none, the tip reports no network and the recommendation panel
    // stays hidden.
    net::Reachability::setOverride(net::NetworkState::None);
    stub_->script(kSearch, {StubAnswer::http(500)});
    auto list = open("小雨");
    EXPECT_TRUE(list->searchSortUserArr().empty());
    EXPECT_FALSE(list->msgStatusTipView()->isHidden());
    EXPECT_EQ(list->msgStatusTipView()->tipType(), GRMsgStatusTipView::NoNetwork);
    EXPECT_TRUE(list->recommendView()->isHidden());
}

TEST_F(SearchResultListTest, TheFirstAnswerSetsThePageIdsAndLaterOnesLeaveThem) {
    auto list = open("小雨");
    // The ids come from the first answer, and dmid stays the same after a further page.
    EXPECT_EQ(list->mid(), std::optional<std::string>("122LT04001"));
    EXPECT_EQ(list->dmid(), std::optional<std::string>("search-0"));
    pageDown(*list);
    EXPECT_EQ(list->dmid(), std::optional<std::string>("search-0"));
}

TEST_F(SearchResultListTest, APersonOpensTheAddressOfTheConnection) {
    auto list = open("小雨");
    struct Case {
        net::NetworkState network;
        std::string url, wifi;
        std::optional<std::string> opened;
    };
    // On WiFi the WiFi address wins when it is not empty, otherwise the plain one is used. On
    // mobile the plain address wins, otherwise the WiFi one is used. Without a network, or with
    // both addresses empty, nothing opens.
    const std::vector<Case> cases = {
        {net::NetworkState::WiFi, "u", "w", "w"},
        {net::NetworkState::WiFi, "u", "", "u"},
        {net::NetworkState::Mobile, "u", "w", "u"},
        {net::NetworkState::Mobile, "", "w", "w"},
        {net::NetworkState::Mobile, "", "", std::nullopt},
        {net::NetworkState::None, "u", "w", std::nullopt},
    };
    for (const auto& c : cases) {
        net::Reachability::setOverride(c.network);
        nav_->opened.clear();
        list->call_url_wifi_url(c.url, c.wifi);
        // Only the first opened address is compared, and nullopt when nothing opened.
        EXPECT_EQ(nav_->opened.empty() ? std::nullopt : std::optional(nav_->opened[0]), c.opened)
            << c.url << " " << c.wifi;
    }
}

TEST_F(SearchResultListTest, ARowShowsItsPersonAndATapOpensIt) {
    auto list = open("小雨");
    // Row 2 holds the third person, so its name uses index 3 and its address ends in /u/3.
    auto cell = std::dynamic_pointer_cast<GRSearchSortCell>(list->tableView_cellForRowAtIndexPath(
        *list->tableView(), ui::IndexPath::indexPathForRow_inSection(2, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), PeopleLists::searchName("小雨", 3));
    EXPECT_EQ(cell->priceLabel()->text(), "￥230(2小时)");
    EXPECT_EQ(cell->commentNumLabel()->text(), "拍摄3次");
    EXPECT_EQ(cell->discountLabel()->text(), "本周末有空");
    list->tableView_didSelectRowAtIndexPath(*list->tableView(),
                                            ui::IndexPath::indexPathForRow_inSection(2, 0));
    EXPECT_EQ(nav_->opened, (std::vector<std::string>{"https://m.zorvan.example/u/3"}));
    list->close_view();
    EXPECT_EQ(nav_->closes, 1);
}

class SearchResultLookTest : public SearchResultListTest {
  protected:
    std::string picture(int n) override {
        // Picture addresses point at /pics on the loopback server, so placePicture can put the
        // file where that address's download would land.
        return stub_->server().baseUrl() + "/pics/person-" + std::to_string(n) + ".jpg";
    }
    // Found and recommended people carry women's names, so their heads are the models'.
    void placeFirstPictures(int count, int base) {
        for (int n = base; n < base + count; ++n)
            placePicture(picture(n), fixtureModel(n).headFile);
    }
    void draw(const std::string& name) {
        window_->layoutIfNeeded();
        auto image = ui::render(*window_);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->writePNG(screenPath(name)));
    }
    gfx::ScopedTextMeasurer pango_{std::make_shared<gfx::PangoTextMeasurer>()};
};

TEST_F(SearchResultLookTest, APictureAnnouncedFromAWorkerIsDrawnOnTheMainThread) {
    auto list = open("小雨");
    list->tableView()->layoutIfNeeded();
    auto row = [&] {
        return std::dynamic_pointer_cast<GRSearchSortCell>(
            list->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    };
    ASSERT_TRUE(row());
    EXPECT_FALSE(row()->headImageView()->image());
    placeFirstPictures(1, 1);
    // The main thread waits for the announcing worker, so no observer may wait for the main one.
    std::thread worker([url = picture(1)] {
        fnd::NotificationCenter::defaultCenter().postValue(
            net_word_img_down_load::kPictureWrittenNotification, url);
    });
    // The notification is posted entirely on the worker. The main loop is then spun until the row
    // shows its image, laying the table out on each pass.
    worker.join();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] {
        list->tableView()->layoutIfNeeded();
        return row() && row()->headImageView()->image();
    }));
}

TEST_F(SearchResultLookTest, DrawsAKeywordResultAndAnEmptyOne) {
    // The first list's rows use pictures 1 to 4.
    placeFirstPictures(4, 1);
    auto list = open("小雨");
    draw("search_keyword.png");

    // The empty page's people use pictures numbered from 901.
    placeFirstPictures(4, 901);
    // Takes the first list's view out of the window so only the empty list is drawn; lists_ still
    // holds the list itself.
    list->view()->removeFromSuperview();
    open("nobody");
    draw("search_empty.png");
}

TEST_F(SearchResultLookTest, DrawsAStyleResult) {
    placeFirstPictures(8, 1);
    // A style list opens with an empty keyword, shows the style as its title, and still loads a
    // window of 20.
    auto list = open<FoundSearchSortController>("", "汉服");
    EXPECT_EQ(list->titleLabel()->text(), "汉服");
    EXPECT_EQ(list->searchSortUserArr().size(), 20u);
    draw("style_results.png");
}

}  // namespace
}  // namespace zorvan::testing
