// The evaluations screen against the loopback service: paging by tens, the loading row, the
// tips of an empty list, a failed page and no network, the stars and the row heights.
#include <gtest/gtest.h>

#include "fnd/file.h"
#include "fnd/str.h"
#include "gfx/pango_text_measurer.h"
#include "kit/GRMsgStatusTipView.h"
#include "net/reachability.h"
#include "sections/mine/qiv_model_pj_cell.h"
#include "sections/mine/qiv_model_pj_ctl.h"
#include "src/sections/chat/chat_screen_fixture.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"
#include "ui/testing_scroll.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
// The comment-list endpoint the screen asks. Each test scripts, holds, counts or reads the calls
// on this path through the stub.
constexpr const char* kPjCommentsPath = "/mobile_app/event/get_comment_list.php";

// `count` evaluations numbered from `first`.
Json pjEvaluations(int count, int first = 0) {
    // Names and comments carry the running index, so pages built from consecutive `first` values
    // read as one list. For example, pjEvaluations(1, 10) yields a single record named 用户10, the
    // eleventh evaluation, which follows a first page of ten.
    Json list = Json::array();
    for (int i = first; i < first + count; ++i)
        list.push_back({{"u_name", "用户" + std::to_string(i)},
                        {"time", "2014-05-01 10:00"},
                        {"comment", "第" + std::to_string(i) + "条评价"},
                        {"rating", "4"}});
    return list;
}

// Wraps the records under "data" in a code-200 answer. That is the shape the screen reads a page
// from.
StubAnswer pjPage(const Json& records) {
    return StubAnswer::code("200", {{"data", records}});
}

// Counts close_view calls, so the back-button test can tell the tap from the swipe by the running
// count.
class PjRequests : public nav_request_delegate, public fnd::Object {
  public:
    void close_view() override { ++closes; }
    int closes = 0;
};

class EvaluationsTest : public ChatScreenTest {
  protected:
    // Settling first lets a fetch still in flight report while the screen exists. The screen is
    // then dropped before the base fixture tears down the window and the stub.
    void TearDown() override {
        settle();
        screen_.reset();
        ChatScreenTest::TearDown();
    }
    // Opens the screen for user "77" over the window, as the navigation does.
    std::shared_ptr<qiv_model_pj_ctl> open() {
        screen_ = fnd::make<qiv_model_pj_ctl>();
        screen_->init_with_id_with_frame("77", window_->bounds());
        // The delegate is requests_, so every close the screen asks for lands in
        // requests_->closes.
        screen_->setModel_pj_delegate(requests_);
        window_->addSubview(screen_->view());
        window_->layoutIfNeeded();
        return screen_;
    }
    // Lets the running fetch report.
    void settle() {
        // Returns early when no screen was opened, so TearDown also works for tests that never
        // call open().
        if (!screen_) return;
        // Waits up to 10 on the main run loop until the model stops fetching. Then it drains
        // pending work and lays out, so the row count reflects the answer that just arrived.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil(
            [this] { return !screen_->model()->_is_fetcting(); }, 10));
        drain();
        window_->layoutIfNeeded();
    }
    // From the top to past the end, as a finger flicking up would.
    void scrollToEnd() {
        auto table = screen_->tableView();
        // Jumping to the top first makes the next offset a real change, even when the table
        // already sits at its end. Each call is then a fresh scroll past the bottom.
        table->setContentOffset({0, 0});
        // The end offset is content height minus view height, floored at 0 for a list shorter than
        // the view, plus 10 points beyond. For example, content 600 in a 500-high view gives 110.
        table->setContentOffset(
            {0, std::max(0.0f, table->contentSize().height - table->bounds().height()) + 10});
    }
    // The "limit" parameter of every call to the comments path, in call order. For example, a
    // first page and one more give {"0,10", "10,10"}.
    std::vector<std::string> limits() const {
        std::vector<std::string> out;
        for (const auto& call : stub_->calls(kPjCommentsPath))
            out.push_back(call.text("limit"));
        return out;
    }
    int rows() { return screen_->tableView()->numberOfRowsInSection(0); }
    // Asks the data source directly, so the row need not be on screen. The cast yields null if the
    // cell is of another type.
    std::shared_ptr<qiv_model_pj_cell> cellAt(int row) {
        return std::dynamic_pointer_cast<qiv_model_pj_cell>(
            screen_->tableView_cellForRowAtIndexPath(*screen_->tableView(), {0, row}));
    }

    std::shared_ptr<PjRequests> requests_ = fnd::make<PjRequests>();
    std::shared_ptr<qiv_model_pj_ctl> screen_;
};

TEST_F(EvaluationsTest, PagesByTensUntilAPageIsNotFull) {
    struct Case {
        const char* name;
        std::vector<int> pages;  // records per answer, in order
        std::vector<std::string> limits;
        int records;
    };
    // Only a page of exactly ten asks for more. A page of ten is followed by an empty page, while
    // eleven or three end the list at once, so "records" is simply the sum of the pages.
    const std::vector<Case> cases = {
        {"exactly ten: the second, empty page ends", {10, 0}, {"0,10", "10,10"}, 10},
        {"eleven end at once", {11}, {"0,10"}, 11},
        {"a short page ends", {3}, {"0,10"}, 3},
        {"two full pages, then a short one", {10, 10, 4}, {"0,10", "10,10", "20,10"}, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->clear();
        std::vector<StubAnswer> answers;
        // `first` keeps names continuous across answers. For {10, 10, 4} the pages start at 0, 10
        // and 20, and the last record is 用户23.
        int first = 0;
        for (int n : c.pages) {
            answers.push_back(pjPage(pjEvaluations(n, first)));
            first += n;
        }
        stub_->script(kPjCommentsPath, answers);
        // Opening starts the first fetch. Each later page needs one scroll past the end, hence the
        // loop from 1.
        open();
        settle();
        for (std::size_t i = 1; i < c.pages.size(); ++i) {
            EXPECT_FALSE(screen_->isEnd());
            scrollToEnd();
            settle();
        }
        EXPECT_TRUE(screen_->isEnd());
        // Scrolling an ended list asks for nothing more.
        scrollToEnd();
        settle();
        EXPECT_EQ(limits(), c.limits);
        // The id given to init_with_id_with_frame is sent as v_id.
        EXPECT_EQ(stub_->calls(kPjCommentsPath).at(0).text("v_id"), "77");
        EXPECT_EQ(rows(), c.records);
        // The empty page that ends a list still counts. For {10, 0}, currentPage is 2.
        EXPECT_EQ(screen_->model()->currentPage(), static_cast<int>(c.pages.size()));
        EXPECT_TRUE(screen_->tipContainer()->isHidden());
        // Taking the view out lets the next case's open() put a fresh screen alone in the window.
        screen_->view()->removeFromSuperview();
    }
}

TEST_F(EvaluationsTest, ALoadingRowShowsWhileAPageIsOnItsWayAndScrollingAddsNoRequest) {
    stub_->script(kPjCommentsPath, {pjPage(pjEvaluations(10)), pjPage(pjEvaluations(1, 10))});
    open();
    settle();
    // From here the next call on this path waits in the stub until release(). That keeps the
    // second page in flight while the loading row is checked.
    stub_->hold(kPjCommentsPath);
    scrollToEnd();
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kPjCommentsPath) == 1; }, 10));
    EXPECT_TRUE(screen_->isLoadingRowShown());
    // Ten records plus the loading row make 11, so the loading row sits at index 10.
    ASSERT_EQ(rows(), 11);
    auto loading = cellAt(10);
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->txtLabel()->text(), qiv_model_pj_cell::kLoadingText);
    EXPECT_TRUE(loading->nameLabel()->isHidden());
    EXPECT_TRUE(loading->stars()[0]->isHidden());
    EXPECT_TRUE(loading->viewWithTag(general_fun::kInlineOverlayTag)) << "the turning picture";
    EXPECT_FLOAT_EQ(*screen_->tableView_heightForRowAtIndexPath(*screen_->tableView(), {0, 10}),
                    50);

    // Two more scrolls while the page is held must add no request. The limits check below still
    // shows only two calls.
    scrollToEnd();
    scrollToEnd();
    stub_->release(kPjCommentsPath);
    settle();
    EXPECT_EQ(limits(), (std::vector<std::string>{"0,10", "10,10"}));
    EXPECT_FALSE(screen_->isLoadingRowShown());
    // The one-record second page replaces the loading row, so the count stays 11: ten records plus
    // 用户10.
    EXPECT_EQ(rows(), 11);
    // A reused loading cell shows a record again, without the turning picture.
    auto cell = cellAt(10);
    EXPECT_FALSE(cell->viewWithTag(general_fun::kInlineOverlayTag));
    EXPECT_FALSE(cell->nameLabel()->isHidden());
    EXPECT_EQ(cell->nameLabel()->text(), "用户10");
}

TEST_F(EvaluationsTest, TipsForAnEmptyListAFailedPageAndNoNetwork) {
    struct Case {
        const char* name;
        std::vector<StubAnswer> answers;
        bool offline;
        int tipType;  // -1: no tip
        bool white;
        int requests;
    };
    // Only the offline case expects a white tip and no request at all. The other three each send
    // one request and get a tip on the default background. A "data" that is not an array is
    // treated like an empty list.
    const std::vector<Case> cases = {
        {"no evaluations", {pjPage(Json::array())}, false, GRMsgStatusTipView::NoContent, false, 1},
        {"no array counts as empty",
         {StubAnswer::code("200", {{"data", "x"}})},
         false,
         GRMsgStatusTipView::NoContent,
         false,
         1},
        {"HTTP failure", {StubAnswer::http(500)}, false, GRMsgStatusTipView::NoNetwork, false, 1},
        {"offline", {}, true, GRMsgStatusTipView::NoNetwork, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->clear();
        stub_->script(kPjCommentsPath, c.answers);
        // The override is set before open(), because the first fetch already looks at
        // reachability.
        net::Reachability::setOverride(c.offline ? net::NetworkState::None
                                                 : net::NetworkState::Mobile);
        open();
        settle();
        EXPECT_EQ(stub_->count(kPjCommentsPath), static_cast<std::size_t>(c.requests));
        EXPECT_EQ(rows(), 0);
        EXPECT_FALSE(screen_->tipContainer()->isHidden());
        auto tip = screen_->currentTip();
        ASSERT_TRUE(tip);
        // Exactly one subview, so a second tip is not stacked over the first.
        EXPECT_EQ(screen_->tipContainer()->subviews().size(), 1u);
        EXPECT_EQ(tip->tipType(), c.tipType);
        EXPECT_FALSE(tip->isHidden());
        // The tip fills its container, and the container covers the table's frame exactly.
        EXPECT_EQ(tip->frame(), gfx::Rect({0, 0}, screen_->tableView()->frame().size));
        EXPECT_EQ(screen_->tipContainer()->frame(), screen_->tableView()->frame());
        EXPECT_EQ(tip->backgroundColor() == gfx::Color::whiteColor(), c.white);

        // Back online, a tap on a network tip hides it and asks again; the empty tip does
        // nothing.
        net::Reachability::setOverride(net::NetworkState::Mobile);
        // A fresh answer is scripted only for network tips, because only their tap is expected to
        // fetch again.
        if (c.tipType == GRMsgStatusTipView::NoNetwork)
            stub_->script(kPjCommentsPath, {pjPage(pjEvaluations(2))});
        ASSERT_TRUE(ui::testing::tap(*tip));
        settle();
        if (c.tipType == GRMsgStatusTipView::NoNetwork) {
            EXPECT_TRUE(screen_->tipContainer()->isHidden());
            EXPECT_EQ(rows(), 2);
            // The retry starts from the first page again, not from where a list would go on.
            EXPECT_EQ(limits().back(), "0,10");
        } else {
            EXPECT_FALSE(screen_->tipContainer()->isHidden());
            // The count is unchanged, so tapping the empty tip sent nothing.
            EXPECT_EQ(stub_->count(kPjCommentsPath), static_cast<std::size_t>(c.requests));
        }
        screen_->view()->removeFromSuperview();
    }
}

TEST_F(EvaluationsTest, AFailedLaterPageKeepsTheListAndTheNextScrollAsksForTheSamePage) {
    // The second call fails with HTTP 500, after a full first page.
    stub_->script(kPjCommentsPath, {pjPage(pjEvaluations(10)), StubAnswer::http(500)});
    open();
    settle();
    scrollToEnd();
    settle();
    // The failed page keeps the ten rows and shows no tip. isEnd stays false, so a later scroll
    // may try again.
    EXPECT_EQ(rows(), 10);
    EXPECT_TRUE(screen_->tipContainer()->isHidden());
    EXPECT_FALSE(screen_->isEnd());

    // Going offline over a list covers it with the network tip.
    net::Reachability::setOverride(net::NetworkState::None);
    scrollToEnd();
    settle();
    ASSERT_FALSE(screen_->tipContainer()->isHidden());
    EXPECT_EQ(screen_->currentTip()->tipType(), GRMsgStatusTipView::NoNetwork);
    // The network tip covers the list without clearing it.
    EXPECT_EQ(rows(), 10);

    net::Reachability::setOverride(net::NetworkState::Mobile);
    stub_->script(kPjCommentsPath, {pjPage(pjEvaluations(1, 10))});
    ASSERT_TRUE(ui::testing::tap(*screen_->currentTip()));
    settle();
    // The retry repeats "10,10", so neither the failed page nor the offline scroll moved the page
    // on. The offline scroll added no entry at all.
    EXPECT_EQ(limits(), (std::vector<std::string>{"0,10", "10,10", "10,10"}));
    EXPECT_EQ(rows(), 11);
    EXPECT_TRUE(screen_->isEnd());
}

TEST_F(EvaluationsTest, ADelegateAskingAgainAsAFetchStartsSendsNoSecondRequest) {
    // As a table reload that scrolls past the end would.
    struct Eager : qiv_model_pj_data_delegate, fnd::Object {
        std::shared_ptr<qiv_model_pj_model> model;
        int starts = 0;
        int pages = 0;
        void fetch_pj_new_data_start() override {
            // Calls fetch_more_data again from inside the start callback, up to twice. The
            // expectations below require that both nested calls are ignored while the first fetch
            // runs.
            if (++starts < 3) model->fetch_more_data();
        }
        void fetch_pj_new_data_success(bool) override { ++pages; }
    };
    auto eager = fnd::make<Eager>();
    eager->model = qiv_model_pj_model::create("77");
    eager->model->setModel_delegate(eager);
    eager->model->fetch_more_data();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return eager->pages >= 1; }, 10));
    // Waiting for background work too means a second request, had one started, would be counted
    // before the checks.
    fnd::dispatch::waitForBackgroundIdle(10);
    drain();
    EXPECT_EQ(eager->pages, 1);
    EXPECT_EQ(eager->starts, 1);
    EXPECT_EQ(stub_->count(kPjCommentsPath), 1u);
    EXPECT_EQ(eager->model->fetch_model_pj_count(), 1);
    // Releases the model here, before the fixture tears down the stub.
    eager->model.reset();
}

TEST_F(EvaluationsTest, RatingsLightTheirLeadingNumberOfStars) {
    struct Case {
        Json rating;
        int lit;
    };
    // The leading number of the rating decides the stars. "4分" lights 4, "9" lights 5, and "-2",
    // "abc" and a missing rating light none. The number 5 counts like the string "5".
    const std::vector<Case> cases = {
        {"3", 3}, {"0", 0}, {nullptr, 0}, {"abc", 0}, {"4分", 4}, {5, 5}, {"9", 5}, {"-2", 0},
    };
    Json records = Json::array();
    for (const auto& c : cases) {
        Json record = {{"u_name", "甲"}, {"time", "t"}, {"comment", "好"}};
        // A null case leaves the "rating" key out entirely, so the missing field is what gets
        // tested.
        if (!c.rating.is_null()) record["rating"] = c.rating;
        records.push_back(record);
    }
    stub_->script(kPjCommentsPath, {pjPage(records)});
    open();
    settle();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Tracing by the rating's dump names the failing input.
        SCOPED_TRACE(cases[i].rating.dump());
        auto cell = cellAt(static_cast<int>(i));
        for (int s = 0; s < qiv_model_pj_cell::kStarCount; ++s)
            EXPECT_EQ(cell->stars()[s]->isHighlighted(), s < cases[i].lit) << "star " << s;
    }
}

TEST_F(EvaluationsTest, ALongCommentMakesItsRowTallerAndTheTimeStaysAboveTheBottom) {
    // 400 characters wrap to many lines. A row well over 30 taller than the one-character comment
    // is expected.
    const std::string longComment(400, 'w');
    stub_->script(kPjCommentsPath,
                  {pjPage(Json::array({{{"u_name", "甲"}, {"time", "t1"}, {"comment", "短"}},
                                       {{"u_name", "乙"}, {"time", "t2"}, {"comment", longComment}},
                                       {{"u_name", "丙"}, {"time", "t3"}}}))});
    open();
    settle();
    auto& table = *screen_->tableView();
    const float shortRow = *screen_->tableView_heightForRowAtIndexPath(table, {0, 0});
    const float longRow = *screen_->tableView_heightForRowAtIndexPath(table, {0, 1});
    const float noComment = *screen_->tableView_heightForRowAtIndexPath(table, {0, 2});
    EXPECT_GT(longRow, shortRow + 30);
    EXPECT_GE(noComment, 83.0f) << "166 design units at least";
    EXPECT_LE(noComment, shortRow);
    for (int row : {0, 1}) {
        auto cell = cellAt(row);
        const float h = *screen_->tableView_heightForRowAtIndexPath(table, {0, row});
        // Layout hangs from the row's bottom. For a row of 120, the time label sits at 90.5, the
        // text label is 37 high and the separator sits at 119.
        EXPECT_FLOAT_EQ(cell->timeLabel()->frame().y(), h - 29.5f);
        EXPECT_FLOAT_EQ(cell->txtLabel()->frame().height(), h - 83);
        EXPECT_FLOAT_EQ(cell->sepLine()->frame().y(), h - 1);
    }
    EXPECT_EQ(cellAt(1)->txtLabel()->text(), longComment);
    EXPECT_EQ(cellAt(2)->txtLabel()->text(), "");
}

TEST_F(EvaluationsTest, BackButtonAndSwipeAskTheNavigationToClose) {
    open();
    settle();
    ASSERT_TRUE(screen_->topBar()->leftButton());
    EXPECT_EQ(screen_->topBar()->titleLabel()->text(), qiv_model_pj_ctl::kTitle);
    EXPECT_FALSE(screen_->topBar()->rightButton());
    ASSERT_TRUE(ui::testing::tap(*screen_->topBar()->leftButton()));
    EXPECT_EQ(requests_->closes, 1);
    ASSERT_TRUE(screen_->ges());
    // The handler is called directly with the screen's own recognizer instead of a synthesized
    // swipe.
    screen_->handleSwipes(*screen_->ges());
    EXPECT_EQ(requests_->closes, 2);
}

TEST_F(EvaluationsTest, AScreenClosedWhileItsPageLoadsLetsTheFetchFinishQuietly) {
    stub_->hold(kPjCommentsPath);
    open();
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kPjCommentsPath) == 1; }, 10));
    // Weak pointers observe the lifetimes without keeping either object alive.
    std::weak_ptr<qiv_model_pj_model> model = screen_->model();
    std::weak_ptr<qiv_model_pj_ctl> gone = screen_;
    screen_->view()->removeFromSuperview();
    screen_.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(model.expired()) << "the running fetch keeps its model";
    stub_->release(kPjCommentsPath);
    // Once the held call is released and the fetch finishes, nothing keeps the model any more.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return model.expired(); }, 10));
}

TEST_F(EvaluationsTest, EvaluationsPictures) {
    // Pango measures text for the picture, so labels are laid out as they are drawn.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto demo = fnd::file::read(
        fnd::file::join(ZORVAN_SOURCE_DIR, "resources/demo/service/get_comment_list.json"));
    ASSERT_TRUE(demo);
    // answer() gives the same demo reply to every call, so both cases can use it.
    stub_->answer(kPjCommentsPath, StubAnswer::raw(*demo));
    struct Case {
        const char* file;
        bool offline;
    };
    for (const auto& c :
         std::vector<Case>{{"evaluations.png", false}, {"evaluations-offline.png", true}}) {
        SCOPED_TRACE(c.file);
        net::Reachability::setOverride(c.offline ? net::NetworkState::None
                                                 : net::NetworkState::Mobile);
        open();
        settle();
        // Offline, no request fills the list. Online, the demo reply yields six rows.
        EXPECT_EQ(rows(), c.offline ? 0 : 6);
        auto picture = ui::render(*window_);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->writePNG(screenPath(c.file)));
        screen_->view()->removeFromSuperview();
    }
}

}  // namespace
}  // namespace zorvan::testing
