/*
 * Tests for the event list model, which pages through one list service ten rows at a time under
 * three filters and an optional keyword. Each test makes a model bound to the EventListScreen
 * recorder, starts a request with refresh_data, start_refresh_data or reset_data_and_refresh, and
 * waits with answered for one report. The checks cover the limit and filter values sent, when
 * paging stops, how the first page is cached per plain or keyword list and read back by a new
 * model, what failures keep, and that a new request replaces one still running.
 */
#include "sections/lists/qiv_list_ctl_model.h"

#include <gtest/gtest.h>

#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "src/service/service_test_fixture.h"

namespace {

using zorvan::qiv_list_ctl_model;
using zorvan::testing::StubAnswer;

constexpr const char* kEventListPath = "/mobile_app/event/get_waipai_list.php";

// Counts the model's change and failure reports to the screen.
class EventListScreen : public fnd::Object, public zorvan::qiv_list_data_change_delegate {
  public:
    void qiv_list_data_change() override { ++changes; }
    void qiv_list_data_fail() override { ++failures; }
    int changes = 0;
    int failures = 0;
};

// Makes count rows whose titles are the prefix followed by 0, 1, 2 and so on.
nlohmann::json eventRows(int count, const std::string& prefix) {
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({{"title", prefix + std::to_string(i)}});
    return rows;
}

class QivListCtlModelTest : public zorvan::testing::ServiceTest {
  protected:
    // A null keyword makes the plain list; a keyword makes a list with its own cache.
    std::shared_ptr<qiv_list_ctl_model> makeModel(const std::optional<std::string>& keyword) {
        auto model = qiv_list_ctl_model::create("", keyword);
        model->setList_delegate(screen_);
        return model;
    }
    // Runs the main loop until the model has reported one more answer.
    void answered(const std::function<void()>& start) {
        const int before = screen_->changes + screen_->failures;
        start();
        ASSERT_TRUE(fnd::RunLoop::main().runUntil(
            [&] { return screen_->changes + screen_->failures > before; }, 10));
    }
    // Reads a field of the call at that index to the list path, or "<no call>" when fewer calls
    // were made.
    std::string sent(std::size_t call, const std::string& key) {
        auto calls = stub_->calls(kEventListPath);
        return call < calls.size() ? calls[call].text(key) : std::string("<no call>");
    }

    std::shared_ptr<EventListScreen> screen_ = fnd::make<EventListScreen>();
};

TEST_F(QivListCtlModelTest, StartsWithAllFiltersAndNoRows) {
    auto model = makeModel(std::nullopt);
    EXPECT_EQ(model->get_time(), "全部");
    EXPECT_EQ(model->get_money(), "全部");
    EXPECT_EQ(model->get_start(), "全部");
    EXPECT_EQ(model->get_time_choice(),
              std::vector<std::string>({"全部", "今天", "周末", "活动回顾"}));
    EXPECT_EQ(model->get_money_choice().size(), 5u);
    EXPECT_EQ(model->get_start_choice(), std::vector<std::string>({"全部", "官方", "网友"}));
    EXPECT_EQ(model->get_list_count(), 0);
    EXPECT_TRUE(model->can_fetch());
    EXPECT_EQ(model->get_mid(), "");
    EXPECT_FALSE(model->get_list_data_by_idx(0));
    EXPECT_EQ(stub_->count(kEventListPath), 0u);
}

// Paging goes on only after a full page of exactly ten rows; a shorter page, a longer one or an
// answer without a list ends it.
TEST_F(QivListCtlModelTest, PagesOfTenUntilAShortOrLongPage) {
    struct Case {
        const char* name;
        std::vector<StubAnswer> pages;
        std::vector<int> counts;  // rows after each page
        std::vector<bool> canFetch;
    };
    const std::vector<Case> cases = {
        {"ten then four",
         {StubAnswer::fixture("get_waipai_list.json"),
          StubAnswer::fixture("get_waipai_list_last.json")},
         {10, 14},
         {true, false}},
        {"eleven rows end paging",
         {StubAnswer::code("200", {{"list", eventRows(11, "e")}})},
         {11},
         {false}},
        {"an answer without a list adds nothing and ends paging",
         {StubAnswer::code("200", nlohmann::json::object())},
         {0},
         {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->clear();
        // The scripted answers are given out in order, one per request.
        stub_->script(kEventListPath, c.pages);
        auto model = makeModel(std::nullopt);
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            answered([&] { model->refresh_data(); });
            // The limit is the offset and the page size: the first page sends "0,10", the second
            // "10,10".
            EXPECT_EQ(sent(i, "limit"), std::to_string(10 * i) + ",10");
            EXPECT_EQ(model->get_list_count(), c.counts[i]);
            EXPECT_EQ(model->can_fetch(), c.canFetch[i]);
            // The index grows by ten per answered request whatever the row count, so after the
            // short second page it is 20 while the rows are 14.
            EXPECT_EQ(model->current_idx(), static_cast<int>(10 * (i + 1)));
        }
    }
    EXPECT_EQ(screen_->failures, 0);
}

// Changing a filter clears the rows and sends nothing; the next request starts again at offset 0
// with the filter's value.
TEST_F(QivListCtlModelTest, FiltersSendTheirValuesFromTheFirstPage) {
    struct Case {
        const char* name;
        std::function<void(qiv_list_ctl_model&)> choose;
        const char* key;
        const char* value;
    };
    const std::vector<Case> cases = {
        {"weekend", [](qiv_list_ctl_model& m) { m.change_time("周末"); }, "time_querys", "weekend"},
        {"past events", [](qiv_list_ctl_model& m) { m.change_time("活动回顾"); }, "time_querys",
         "history"},
        {"budget", [](qiv_list_ctl_model& m) { m.change_money("101-200元"); }, "price_querys",
         "budget_101-200"},
        {"organiser", [](qiv_list_ctl_model& m) { m.change_start("网友"); }, "start_querys",
         "start_by_net_friends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the cache folder lets each case start without a cached first page.
        fnd::file::removeAll(qiv_list_ctl_model::cacheFolder());
        stub_->clear();
        auto model = makeModel(std::nullopt);
        answered([&] { model->refresh_data(); });
        ASSERT_EQ(model->get_list_count(), 10);
        // Removed again so the closing check sees only what the filtered request wrote.
        fnd::file::removeAll(qiv_list_ctl_model::cacheFolder());

        c.choose(*model);
        EXPECT_EQ(model->get_list_count(), 0);
        EXPECT_TRUE(model->can_fetch());
        EXPECT_EQ(stub_->count(kEventListPath), 1u);
        answered([&] { model->refresh_data(); });
        EXPECT_EQ(sent(1, c.key), c.value);
        EXPECT_EQ(sent(1, "limit"), "0,10");
        EXPECT_EQ(model->get_list_count(), 10);
        // A filtered first page is never kept.
        EXPECT_FALSE(fnd::file::exists(qiv_list_ctl_model::cachePath(false)));
    }
}

// start_refresh_data caches the first page and raises a flag for that kind of list; the next model
// to open consumes the flag and starts from the cached rows.
TEST_F(QivListCtlModelTest, FirstPageIsCachedAndReplacedWhenFresh) {
    auto first = makeModel(std::nullopt);
    EXPECT_FALSE(qiv_list_ctl_model::firstPageSaved(false));
    answered([&] { first->start_refresh_data(); });
    EXPECT_EQ(first->get_mid(), "12001");
    EXPECT_TRUE(qiv_list_ctl_model::firstPageSaved(false));
    EXPECT_FALSE(qiv_list_ctl_model::firstPageSaved(true));
    auto archived = fnd::plist::unarchive(qiv_list_ctl_model::cachePath(false));
    ASSERT_TRUE(archived);
    EXPECT_EQ((*archived)["QIV_DATA_KEY"].size(), 10u);
    EXPECT_EQ((*archived)["QIV_LIST_MID_KEY"], "12001");
    EXPECT_FALSE(fnd::file::exists(qiv_list_ctl_model::cachePath(true)));

    // While the flag is up, opening another list of that kind asks nothing.
    first->start_refresh_data();
    EXPECT_EQ(stub_->count(kEventListPath), 1u);

    // A new list opens with the cached page; its fresh first page replaces it.
    stub_->answer(kEventListPath, StubAnswer::code("200", {{"list", eventRows(10, "fresh")}}));
    auto reopened = makeModel(std::nullopt);
    // Making the model clears the flag and loads the ten cached rows and mid before any request.
    EXPECT_FALSE(qiv_list_ctl_model::firstPageSaved(false));
    EXPECT_EQ(reopened->get_list_count(), 10);
    EXPECT_EQ(reopened->get_mid(), "12001");
    EXPECT_EQ((*reopened->get_list_data_by_idx(0))["title"], "周末珠江边外拍");
    answered([&] { reopened->start_refresh_data(); });
    EXPECT_EQ(reopened->get_list_count(), 10);
    // The fresh first page replaces the cached rows, not adds to them.
    EXPECT_EQ((*reopened->get_list_data_by_idx(0))["title"], "fresh0");
    // No mid in the answer: the cached one stays.
    EXPECT_EQ(reopened->get_mid(), "12001");
}

// A keyword list caches under its own path, so the plain list's page is untouched.
TEST_F(QivListCtlModelTest, KeywordListsKeepTheirOwnCache) {
    auto plain = makeModel(std::nullopt);
    answered([&] { plain->refresh_data(); });
    ASSERT_TRUE(fnd::file::exists(qiv_list_ctl_model::cachePath(false)));

    stub_->answer(kEventListPath,
                  StubAnswer::code("200", {{"mid", 77}, {"list", eventRows(3, "k")}}));
    auto keyword = makeModel(std::string("三人"));
    EXPECT_EQ(keyword->get_list_count(), 0);
    answered([&] { keyword->start_refresh_data(); });
    EXPECT_EQ(sent(1, "keyword_querys"), "三人");
    EXPECT_TRUE(qiv_list_ctl_model::firstPageSaved(true));
    auto archived = fnd::plist::unarchive(qiv_list_ctl_model::cachePath(true));
    ASSERT_TRUE(archived);
    EXPECT_EQ((*archived)["QIV_DATA_KEY"].size(), 3u);
    // The numeric mid 77 in the answer is kept as the text "77".
    EXPECT_EQ((*archived)["QIV_LIST_MID_KEY"], "77");
    // The plain list's page is untouched, and a plain list never sends a keyword.
    EXPECT_EQ(
        fnd::plist::unarchive(qiv_list_ctl_model::cachePath(false))->at("QIV_DATA_KEY").size(),
        10u);
    EXPECT_FALSE(stub_->calls(kEventListPath)[0].has("keyword_querys"));

    auto reopened = makeModel(std::string("三人"));
    EXPECT_EQ(reopened->get_list_count(), 3);
    EXPECT_EQ(reopened->get_mid(), "77");
}

// After ten rows are shown, each failing answer must leave the rows, the index, paging and the
// cache as they were.
TEST_F(QivListCtlModelTest, FailuresKeepTheRowsShown) {
    auto model = makeModel(std::nullopt);
    answered([&] { model->refresh_data(); });
    ASSERT_EQ(model->get_list_count(), 10);

    struct Case {
        const char* name;
        StubAnswer answer;
        int changes;
        int failures;
    };
    const std::vector<Case> cases = {
        {"HTTP 500 fails", StubAnswer::http(500), 0, 1},
        {"a dropped connection fails", StubAnswer::dropped(), 0, 1},
        {"another code is a change without rows", StubAnswer::code("500"), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen_->changes = screen_->failures = 0;
        stub_->answer(kEventListPath, c.answer);
        answered([&] { model->refresh_data(); });
        EXPECT_EQ(screen_->changes, c.changes);
        EXPECT_EQ(screen_->failures, c.failures);
        EXPECT_EQ(model->get_list_count(), 10);
        EXPECT_EQ(model->current_idx(), 10);
        EXPECT_TRUE(model->can_fetch());
        EXPECT_EQ(
            fnd::plist::unarchive(qiv_list_ctl_model::cachePath(false))->at("QIV_DATA_KEY").size(),
            10u);
    }
}

// The first request is held at the stub; reset_data_and_refresh starts a second one before the
// first is answered.
TEST_F(QivListCtlModelTest, ANewRequestReplacesTheRunningOne) {
    stub_->hold(kEventListPath);
    auto model = makeModel(std::nullopt);
    model->refresh_data();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kEventListPath) == 1; }));
    model->reset_data_and_refresh();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kEventListPath) >= 1; }));
    stub_->release(kEventListPath);
    // After release there is one change and ten rows, so the replaced request does not add its
    // page.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return screen_->changes == 1; }, 10));
    EXPECT_EQ(model->get_list_count(), 10);
    EXPECT_EQ(screen_->failures, 0);
}

}  // namespace
