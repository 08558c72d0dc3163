/*
 * Tests the ranking list controller against the stubbed server of ResultsTest. open() builds query
 * data and a fresh controller, wires the recording navigation as its nav and web delegate, adds
 * the view to the window and lets requests settle. The helpers then read sections, rows, cells and
 * the top three cards straight through the table data source. A ranking shows its first three
 * people as cards in section 0 and the rest as numbered rows in section 1, while a plain list puts
 * everyone in rows. The cases cover paging windows, failed and cancelled pages, the readme button,
 * the empty tip, addresses chosen by network, picture downloads and rendered screenshots.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "gfx/context.h"
#include "gfx/pango_text_measurer.h"
#include "kit/GRMsgStatusTipView.h"
#include "results_fixture.h"
#include "sections/lists/GRHotRankCell.h"
#include "sections/lists/GRHotRankController.h"
#include "sections/lists/GRHotRankTopIcon.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/table_view.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// One answer of the ranking list with `count` people.
StubAnswer rankAnswer(const std::string& mid, int count, const std::string& about = "") {
    // Users are numbered from 1, each with an id, a nickname "P<n>", a vote count, a unit and its
    // own address. They are wrapped in a single list object carrying mid, name and about, under
    // code "200".
    Json users = Json::array();
    for (int n = 1; n <= count; ++n)
        users.push_back({{"user_id", std::to_string(n)},
                         {"nickname", "P" + std::to_string(n)},
                         {"num", "9"},
                         {"unit", "票"},
                         {"url", "https://m.zorvan.example/u/" + std::to_string(n)}});
    return StubAnswer::code(
        "200",
        Json::array({{{"mid", mid}, {"name", "榜"}, {"about", about}, {"user_list", users}}}));
}

class RankListTest : public ResultsTest {
  protected:
    void TearDown() override {
        rank_.reset();
        ResultsTest::TearDown();
    }
    // Each call replaces rank_ with a new controller. Tests that open several times remove the
    // previous view from the window first.
    void open(const std::string& query) {
        auto data = fnd::make<GRHotRankData>();
        data->setQueryStyleStr(query);
        rank_ = fnd::make<GRHotRankController>();
        rank_->initWithData(data);
        rank_->setNav_delegate(nav_);
        rank_->setWeb_delegate(nav_);
        window_->addSubview(rank_->view());
        settle(*rank_);
    }
    void pageDown() {
        rank_->scrollToPageDown();
        settle(*rank_);
    }
    int rows(int section) {
        return rank_->tableView_numberOfRowsInSection(*rank_->tableView(), section);
    }
    // When the data source gives no section count, one section is assumed.
    int sections() { return rank_->numberOfSectionsInTableView(*rank_->tableView()).value_or(1); }
    template <class Cell = GRHotRankCell>
    std::shared_ptr<Cell> cell(int section, int row) {
        return std::dynamic_pointer_cast<Cell>(rank_->tableView_cellForRowAtIndexPath(
            *rank_->tableView(), ui::IndexPath::indexPathForRow_inSection(row, section)));
    }
    // The cards sit in the single row of section 0 and are found by tag, kFirstCardTag plus the
    // card index.
    std::shared_ptr<GRHotRankTopIcon> card(int i) {
        auto row = cell<ui::TableViewCell>(0, 0);
        return std::dynamic_pointer_cast<GRHotRankTopIcon>(
            row->contentView()->viewWithTag(GRHotRankController::kFirstCardTag + i));
    }
    std::shared_ptr<GRHotRankController> rank_;
};

TEST_F(RankListTest, TwentyThreePeopleOfARankingShowThreeCardsAndNumberedRows) {
    open("00");
    EXPECT_TRUE(rank_->isKindOfRank());
    EXPECT_EQ(rank_->topicLabel()->text(), "本周人气榜");
    EXPECT_EQ(rank_->mid(), std::optional<std::string>("122LT01003"));
    pageDown();
    // The first load asked for window "0,20" and the page-down asked for "20,20".
    EXPECT_EQ(windows(kRank), (std::vector<std::string>{"0,20", "20,20"}));
    EXPECT_EQ(stub_->calls(kRank).front().text("query"), "00");
    ASSERT_EQ(sections(), 2);
    EXPECT_EQ(rows(0), 1);
    // With 23 people, three go to the cards and twenty fill section 1.
    ASSERT_EQ(rows(1), 20);
    EXPECT_EQ(card(0)->nameLabel()->text(), PeopleLists::rankName(false, 1));
    EXPECT_EQ(card(2)->nameLabel()->text(), PeopleLists::rankName(false, 3));
    EXPECT_FALSE(card(2)->isHidden());

    // Row 0 of section 1 is the fourth person, so row 19 is the 23rd.
    EXPECT_EQ(cell(1, 0)->rankNumberLable()->text(), "4");
    EXPECT_EQ(cell(1, 0)->nameLabel()->text(), PeopleLists::rankName(false, 4));
    // The footer removed here is not restored by a middle row. Asking for the last row rebuilds
    // it.
    rank_->deleteScrollFooter();
    cell(1, 18);
    EXPECT_FALSE(rank_->footerView());
    EXPECT_EQ(cell(1, 19)->rankNumberLable()->text(), "23");
    EXPECT_TRUE(rank_->footerView());
}

TEST_F(RankListTest, APlainListShowsEveryPersonAsARowWithoutNumbers) {
    open("plain");
    EXPECT_FALSE(rank_->isKindOfRank());
    ASSERT_EQ(sections(), 1);
    // With no ranking, the eight people are all rows and none goes to a card.
    EXPECT_EQ(rows(0), 8);
    auto first = cell(0, 0);
    EXPECT_EQ(first->nameLabel()->text(), PeopleLists::rankName(true, 1));
    EXPECT_EQ(first->rankNumberLable()->text(), "");
    EXPECT_TRUE(rank_->readmeBtn()->isHidden());  // no about link
}

TEST_F(RankListTest, TheReadmeButtonNeedsAnAboutLinkOfSixCharacters) {
    struct Case {
        std::string about;
        bool hidden;
    };
    // An about of five characters keeps the button hidden and six shows it. Even so, clickReadme
    // opens a page for any non-empty about, hidden button or not.
    for (const Case& c : std::vector<Case>{{"abcde", true}, {"abcdef", false}, {"", true}}) {
        stub_->script(kRank, {rankAnswer("122LT01003", 3, c.about)});
        open("00");
        EXPECT_EQ(rank_->readmeBtn()->isHidden(), c.hidden) << c.about;
        nav_->opened.clear();
        rank_->clickReadme();
        EXPECT_EQ(nav_->opened.size(), c.about.empty() ? 0u : 1u);
        // Removed so that the next open starts with a single list view in the window.
        rank_->view()->removeFromSuperview();
    }
}

TEST_F(RankListTest, AFailedPageKeepsTheRankingAndIsAskedForAgain) {
    open("00");
    // Only the next request fails with HTTP 500. Later requests get the fixture's normal answer.
    stub_->script(kRank, {StubAnswer::http(500)});
    pageDown();
    EXPECT_TRUE(rank_->isKindOfRank());
    EXPECT_EQ(sections(), 2);
    // The first page's 20 people are still shown, as three cards and 17 rows.
    EXPECT_EQ(rows(1), 17);
    EXPECT_EQ(cell(1, 0)->rankNumberLable()->text(), "4");
    pageDown();
    // The failed window is not skipped. The next page-down asks for "20,20" again, and that answer
    // fills section 1 to 20 rows.
    EXPECT_EQ(windows(kRank), (std::vector<std::string>{"0,20", "20,20", "20,20"}));
    EXPECT_EQ(rows(1), 20);
}

TEST_F(RankListTest, APullDownDropsThePageStillRunningAndStartsAgain) {
    open("00");
    // The reply to the second page is held, so the page-down stays running.
    holdWindow(kRank, "20,20");
    rank_->scrollToPageDown();  // answered last
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return windowsWaiting() == 1; }));
    rank_->scrollToPageUp();
    // After the pull-down only one request is in flight, so the held page was dropped and a new
    // first page started.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return rank_->requestsInFlight() == 1; }));
    releaseWindow();
    settle(*rank_);
    // The late reply is not applied: rows stay at the first page's 17 and the limit is back to
    // "0,20".
    EXPECT_EQ(rows(1), 17);
    EXPECT_EQ(rank_->data()->queryLimitStr(), "0,20");
}

TEST_F(RankListTest, ARankingOfFewerThanThreeShowsOnlyTheCardsItHas) {
    struct Case {
        int people;
        std::vector<bool> hidden;
    };
    // Two people fill the first two cards and hide the third. None hides all three, and section 1
    // keeps no rows in either case.
    for (const Case& c : std::vector<Case>{{2, {false, false, true}}, {0, {true, true, true}}}) {
        stub_->script(kRank, {rankAnswer("122LT01003", c.people)});
        open("00");
        ASSERT_EQ(sections(), 2);
        EXPECT_EQ(rows(1), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(card(i)->isHidden(), c.hidden[i]) << c.people << " people, card " << i;
        rank_->view()->removeFromSuperview();
    }
}

TEST_F(RankListTest, AnEmptyFirstAnswerShowsTheTipOfTheConnection) {
    struct Case {
        net::NetworkState network;
        int tip;
    };
    for (const Case& c :
         std::vector<Case>{{net::NetworkState::Mobile, GRMsgStatusTipView::NoContent},
                           {net::NetworkState::None, GRMsgStatusTipView::NoNetwork}}) {
        net::Reachability::setOverride(c.network);
        stub_->script(kRank, {rankAnswer("122LT01002", 0)});
        open("00");
        // An empty first answer shows the tip view. Its type depends on the connection, NoContent
        // on mobile and NoNetwork with no network.
        EXPECT_FALSE(rank_->msgStatusTipView()->isHidden());
        EXPECT_EQ(rank_->msgStatusTipView()->tipType(), c.tip);
        rank_->view()->removeFromSuperview();
    }
}

TEST_F(RankListTest, APersonOpensTheWifiAddressWheneverItHasOne) {
    open("00");
    struct Case {
        net::NetworkState network;
        std::string url, wifi;
        std::optional<std::string> opened;
    };
    // On any connection a non-empty wifi address wins, otherwise the plain address is used. With
    // both empty, or with no network at all, nothing opens.
    const std::vector<Case> cases = {
        {net::NetworkState::Mobile, "u", "w", "w"},
        {net::NetworkState::Mobile, "u", "", "u"},
        {net::NetworkState::WiFi, "u", "", "u"},
        {net::NetworkState::WiFi, "", "", std::nullopt},
        {net::NetworkState::None, "u", "w", std::nullopt},
    };
    for (const auto& c : cases) {
        net::Reachability::setOverride(c.network);
        nav_->opened.clear();
        rank_->call_url_wifi_url(c.url, c.wifi);
        EXPECT_EQ(nav_->opened.empty() ? std::nullopt : std::optional(nav_->opened[0]), c.opened)
            << c.url << " " << c.wifi;
    }
    // A row of the numbered section opens the person three places further down.
    net::Reachability::setOverride(net::NetworkState::Mobile);
    nav_->opened.clear();
    rank_->tableView_didSelectRowAtIndexPath(*rank_->tableView(),
                                             ui::IndexPath::indexPathForRow_inSection(0, 1));
    EXPECT_EQ(nav_->opened, (std::vector<std::string>{"https://m.zorvan.example/u/2004"}));
    rank_->close_view();
    // close_view goes through the nav delegate exactly once.
    EXPECT_EQ(nav_->closes, 1);
}

class RankPicturesTest : public RankListTest {
  protected:
    // Head pictures point at the stub server so that their downloads can be routed and counted.
    std::string picture(int n) override {
        return stub_->server().baseUrl() + "/pics/r" + std::to_string(n) + ".png";
    }
    // The local file that a downloaded picture n is written to in the web folder.
    std::string file(int n) {
        return *local_picture::path(local_picture::web_folder(), picture(n));
    }
    // Counts the server requests for picture n's path.
    std::size_t asked(int n) {
        std::size_t count = 0;
        for (const auto& request : stub_->server().requests())
            count += request.path == "/pics/r" + std::to_string(n) + ".png";
        return count;
    }
};

TEST_F(RankPicturesTest, MissingPicturesAreAskedForAgainAtEachAppearance) {
    // A 30 by 40 solid PNG is served for every picture path of the ranking.
    gfx::Context c({30, 40}, 1, true);
    c.setFillColor(gfx::Color::rgb255(200, 80, 80));
    c.fillRect({0, 0, 30, 40});
    const std::string png = c.makeImage()->encodePNG();
    for (int n = 1; n <= PeopleLists::kRankTotal; ++n) {
        Reply reply = Reply::text(png);
        reply.contentType = "image/png";
        stub_->server().route("GET", "/pics/r" + std::to_string(n) + ".png", reply);
    }
    open("00");
    auto allWritten = [&] {
        for (int n = 1; n <= 20; ++n)
            if (!fnd::file::exists(file(n))) return false;
        return true;
    };
    // Waits until the first page's 20 heads are all on disk, matching the 20 addresses the
    // controller tracks.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(allWritten));
    EXPECT_EQ(rank_->downloadImgUrlArr().size(), 20u);

    // Two pictures went from the disk; the next appearance asks for those two only.
    fnd::file::removeAll(file(1));
    fnd::file::removeAll(file(2));
    // The request count for picture 3 is taken before the reappearance, to show later that a
    // picture still on disk is not fetched again.
    const std::size_t third = asked(3);
    rank_->viewDidAppear(false);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(allWritten));
    // Pictures 1 and 2 are each asked for once at load and once more after their files went.
    EXPECT_EQ(asked(1), 2u);
    EXPECT_EQ(asked(2), 2u);
    EXPECT_EQ(asked(3), third);
}

class RankListLookTest : public RankListTest {
  protected:
    // The list name is part of the address, so the ranking and the plain list get different
    // pictures for the same person.
    std::string picture(int n) override {
        return stub_->server().baseUrl() + "/pics/" + list_ + "-" + std::to_string(n) + ".jpg";
    }
    // Before the list opens, so no download is asked for the pictures shown. A ranking names
    // models and the plain list photographers who are men, so each head is a fixture person
    // of that role and look.
    void placeRankPictures() {
        // Each picture() call reads list_, so it is set before each placement. The loop ends with
        // list_ set to "plain", which is why the test sets it again before opening.
        for (int n = 1; n <= PeopleLists::kRankTotal; ++n) {
            list_ = "rank";
            placePicture(picture(n), fixtureModel(n).headFile);
            list_ = "plain";
            placePicture(picture(n), fixtureManPhotographer(n).headFile);
        }
    }
    void draw(const std::string& name) {
        window_->layoutIfNeeded();
        auto image = ui::render(*window_);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->writePNG(screenPath(name)));
    }
    // Real text metrics for every render of this fixture.
    gfx::ScopedTextMeasurer pango_{std::make_shared<gfx::PangoTextMeasurer>()};
    std::string list_ = "rank";
};

TEST_F(RankListLookTest, DrawsARankingAndAPlainList) {
    placeRankPictures();
    list_ = "rank";
    open("00");
    draw("rank_list.png");
    rank_->view()->removeFromSuperview();
    list_ = "plain";
    open("plain");
    draw("rank_plain.png");
}

}  // namespace
}  // namespace zorvan::testing
