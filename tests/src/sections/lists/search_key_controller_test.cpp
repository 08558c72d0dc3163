/*
 * Tests the search page. Typed, tagged or historical words go to the navigation delegate as
 * keyword-list search data. The tests also cover the history the page stores and shows,
 * recommended tags paged from the loopback service, keyboard-driven sizing of the history list,
 * and a rendered snapshot. The fixture builds the page in a visible window and wires one recorder
 * as both search and close delegate. Tag changes are detected by waiting for the page to hold a
 * different tag request object than before.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "gfx/pango_text_measurer.h"
#include "kit/create_active_factory.h"
#include "sections/lists/GRDataAccessUtility.h"
#include "sections/lists/GRSearchSortData.h"
#include "sections/lists/SearchKeyController.h"
#include "src/service/service_test_fixture.h"
#include "support/screens.h"
#include "ui/keyboard.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

class SearchHandOverRecorder : public nav_request_delegate {
  public:
    void open_search_view_by_data(const std::shared_ptr<GRSearchSortData>& data) override {
        handed.push_back(data);
    }
    void close_view() override { ++closes; }
    std::vector<std::shared_ptr<GRSearchSortData>> handed;
    int closes = 0;
};

class SearchKeyControllerTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        page_ = fnd::make<SearchKeyController>();
        page_->search_delegate = nav_;
        page_->clostNavDelegate = nav_;
        window_->addSubview(page_->view());
        // Passing null accepts any first record, so every test starts after the first page of tags
        // has been applied.
        waitForNewTags(nullptr);
    }
    void TearDown() override {
        page_.reset();
        window_.reset();
        ServiceTest::TearDown();
    }
    // Each answer is a new record, applied to the board in the same main-queue task.
    void waitForNewTags(const std::shared_ptr<GRSearchTagRequestObject>& before) {
        // Spins the main run loop until the record pointer differs from the given one. Contents
        // are not compared, so a page whose tags repeat the previous page's still counts as new.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil(
            [&] { return page_->searchTagReqObj() && page_->searchTagReqObj() != before; }));
    }
    // The search key of the keyboard after typing the word.
    void typeAndSearch(const std::string& word) {
        page_->searchTextField()->setText(word);
        // A newline inserted at the end of the text is what starts the search. The page must
        // answer false so the newline never enters the field; for "abc" the range is {3, 0}.
        EXPECT_EQ(page_->textField_shouldChangeCharactersInRange_replacementString(
                      *page_->searchTextField(), {word.size(), 0}, "\n"),
                  std::optional<bool>(false));
    }
    void lastHandOverIs(const std::string& keyword) {
        ASSERT_FALSE(nav_->handed.empty());
        const auto& data = *nav_->handed.back();
        EXPECT_EQ(data.keyWord(), keyword);
        // A hand-over from this page always has an empty style and the keyword-list type, whether
        // the word was typed, came from a tag or came from history.
        EXPECT_EQ(data.foundStyleStr(), "");
        EXPECT_EQ(data.searchSortCtlType(), GRSearchSortData::kKeywordList);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<SearchKeyController> page_;
    std::shared_ptr<SearchHandOverRecorder> nav_ = std::make_shared<SearchHandOverRecorder>();
};

TEST_F(SearchKeyControllerTest, TypedWordsAreStoredFirstOnceAndHandedOver) {
    // Searching "abc", "x", "abc" hands over three times but stores two words, with the repeated
    // "abc" moved back to the front.
    typeAndSearch("abc");
    lastHandOverIs("abc");
    typeAndSearch("x");
    typeAndSearch("abc");
    lastHandOverIs("abc");
    EXPECT_EQ(GRDataAccessUtility::fetchSearchHistoryWord(),
              (std::vector<std::string>{"abc", "x"}));

    // An empty field does nothing, from the key or the button.
    page_->searchTextField()->setText("");
    typeAndSearch("");
    page_->clickSearch();
    // Neither the empty search key nor the button hands anything over, so the count stays at 3 and
    // the history at 2.
    EXPECT_EQ(nav_->handed.size(), 3u);
    EXPECT_EQ(GRDataAccessUtility::fetchSearchHistoryWord().size(), 2u);
}

TEST_F(SearchKeyControllerTest, TagsComePageByPageAndSearchWithoutHistory) {
    // The initial tag answer fills the board and sets the page ids.
    EXPECT_EQ(page_->styleKeyBoard()->styleNameArray().size(), 7u);
    EXPECT_EQ(page_->mid(), std::optional<std::string>("122LT02001"));
    EXPECT_EQ(page_->dmid(), std::optional<std::string>("4"));

    // A tag tap searches the tag's name but, unlike typing, leaves the history untouched.
    page_->tapSearchStyleKeyIcon("复古");
    lastHandOverIs("复古");
    EXPECT_TRUE(GRDataAccessUtility::fetchSearchHistoryWord().empty());

    auto first = page_->searchTagReqObj();
    page_->changeRecommendTag();
    waitForNewTags(first);
    EXPECT_EQ(page_->styleKeyBoard()->styleNameArray(),
              (std::vector<std::string>{"森系", "胶片", "私房"}));
    // An empty page keeps the tags shown.
    auto second = page_->searchTagReqObj();
    page_->changeRecommendTag();
    waitForNewTags(second);
    EXPECT_EQ(page_->styleKeyBoard()->styleNameArray().size(), 3u);
    std::vector<int> pages;
    for (const auto& call : stub_->calls("/mobile_app/event/search_tag.php"))
        pages.push_back(call.param["page"].get<int>());
    // Pages were requested in order: 0 by SetUp, then one per change. The counter ends at 2, the
    // last page asked, even though that page was empty.
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(page_->recommendTagPage(), 2);
}

TEST_F(SearchKeyControllerTest, AnEarlierBatchAnsweringLastDoesNotReplaceTheLaterOne) {
    // The first change waits in the service until the second one has been shown.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    auto batch = [](const char* tag) {
        return StubAnswer::code("200", {{"template", "recommend"}, {"tag_list", {{{"tag", tag}}}}});
    };
    stub_->answer("/mobile_app/event/search_tag.php", [&, opened](const ServiceCall& call) {
        if (call.text("page") == "1") opened.wait();
        return batch(call.text("page") == "1" ? "older" : "newer");
    });
    page_->changeRecommendTag();
    page_->changeRecommendTag();
    // The result is saved before the gate opens so that a timed-out wait cannot return early and
    // leave the service thread blocked on the future.
    const bool newerShown = fnd::RunLoop::main().runUntil([&] {
        return page_->styleKeyBoard()->styleNameArray() == std::vector<std::string>{"newer"};
    });
    gate.set_value();
    ASSERT_TRUE(newerShown);
    // Waits for background work, then runs the queued main tasks, so the late "older" answer has
    // been fully handled before the checks. The board, the record and the page counter must all
    // still reflect page 2.
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
    fnd::RunLoop::main().drainTasks();
    EXPECT_EQ(page_->styleKeyBoard()->styleNameArray(), std::vector<std::string>{"newer"});
    EXPECT_EQ(page_->searchTagReqObj()->styleReqObjArray().front()->styleNameStr(), "newer");
    EXPECT_EQ(page_->recommendTagPage(), 2);
}

TEST_F(SearchKeyControllerTest, TwoTagsOfOneNameKeepTheLaterRecordAndSearchTheSameWord) {
    // One answer carries the same tag name twice with different vids.
    stub_->script("/mobile_app/event/search_tag.php",
                  {StubAnswer::code("200", {{"mid", "m"},
                                            {"template", "t"},
                                            {"tag_list",
                                             {{{"tag", "清新"}, {"vid", "first"}},
                                              {{"tag", "古风"}, {"vid", "other"}},
                                              {{"tag", "清新"}, {"vid", "later"}}}}})});
    auto before = page_->searchTagReqObj();
    page_->changeRecommendTag();
    waitForNewTags(before);
    // The board shows all three names, duplicate included, but the lookup by name keeps one record
    // per name: the later "清新" replaces the first.
    EXPECT_EQ(page_->styleKeyBoard()->styleNameArray(),
              (std::vector<std::string>{"清新", "古风", "清新"}));
    const auto& byName = page_->styleKeyBoard()->styleReqObjDic();
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName.at("清新")->vId(), "later");
    // Tapping the duplicated name still hands over the plain word.
    page_->tapSearchStyleKeyIcon("清新");
    lastHandOverIs("清新");
}

TEST_F(SearchKeyControllerTest, HistoryListPicksAndDeletes) {
    // Storing c, then b, then a leaves the history reading a, b, c.
    for (const char* word : {"c", "b", "a"})
        GRDataAccessUtility::storeSearchHistoryWord(word);
    // Starting to edit brings up the history list; the list appears through the run loop, hence
    // the wait.
    page_->textFieldDidBeginEditing(*page_->searchTextField());
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return !page_->historyWordView()->isHidden(); }));
    EXPECT_EQ(page_->historyWordView()->historyWordArray(),
              (std::vector<std::string>{"a", "b", "c"}));

    // A picked word is searched without moving in the history.
    page_->searchHistoryWordView_selectCellHistoryWordStr(*page_->historyWordView(), "c");
    lastHandOverIs("c");
    EXPECT_EQ(page_->searchTextField()->text(), "c");
    // Picking a word fills the field with it and hides the list.
    EXPECT_TRUE(page_->historyWordView()->isHidden());
    EXPECT_EQ(GRDataAccessUtility::fetchSearchHistoryWord(),
              (std::vector<std::string>{"a", "b", "c"}));

    page_->searchHistoryWordView_deleteCellHistoryWordStr(*page_->historyWordView(), "b");
    // A delete updates the page's own word array as well as the store. The list stays up while
    // words remain and hides once the last one is gone.
    EXPECT_EQ(page_->historyWordArray(), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(page_->historyWordView()->isHidden());
    page_->searchHistoryWordView_deleteCellHistoryWordStr(*page_->historyWordView(), "a");
    page_->searchHistoryWordView_deleteCellHistoryWordStr(*page_->historyWordView(), "c");
    EXPECT_TRUE(page_->historyWordArray().empty());
    EXPECT_TRUE(page_->historyWordView()->isHidden());

    // The page's close goes to the recorder wired as clostNavDelegate, exactly once.
    page_->close_view();
    EXPECT_EQ(nav_->closes, 1);
}

TEST_F(SearchKeyControllerTest, KeyboardSizesTheListAndTheClearButtonKeepsItHidden) {
    const float top = page_->historyWordView()->frame().origin.y;
    // The list starts under the top bar, the board 20 units lower.
    EXPECT_FLOAT_EQ(page_->styleKeyBoard()->frame().origin.y, top + design_units(20));
    auto showKeyboard = [] {
        fnd::Notification shown;
        shown.name = ui::kKeyboardWillShowNotification;
        // The list's height becomes the view height minus the list's top minus this keyboard
        // height of 216.
        shown.userInfo = {{ui::kKeyboardFrameEndUserInfoKey,
                           {{"x", 0}, {"y", 264}, {"width", 320}, {"height", 216}}}};
        fnd::NotificationCenter::defaultCenter().post(shown);
    };
    // No history: the list stays hidden whatever the keyboard does.
    showKeyboard();
    EXPECT_TRUE(page_->historyWordView()->isHidden());

    GRDataAccessUtility::storeSearchHistoryWord("a");
    page_->textFieldDidBeginEditing(*page_->searchTextField());
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return !page_->historyWordView()->isHidden(); }));
    showKeyboard();
    EXPECT_FLOAT_EQ(page_->historyWordView()->frame().size.height,
                    page_->view()->frame().size.height - top - 216);
    EXPECT_FALSE(page_->historyWordView()->isHidden());
    fnd::Notification hidden;
    hidden.name = ui::kKeyboardWillHideNotification;
    fnd::NotificationCenter::defaultCenter().post(hidden);
    // A keyboard about to hide takes the list down with it.
    EXPECT_TRUE(page_->historyWordView()->isHidden());

    // The clear button ends editing without bringing the history up.
    page_->searchTextField()->setText("ab");
    // Clearing is allowed and sets a flag. The next begin-editing consumes that flag, which is why
    // the test waits for it to turn false, and skips showing the history.
    EXPECT_EQ(page_->textFieldShouldClear(*page_->searchTextField()), std::optional<bool>(true));
    EXPECT_TRUE(page_->isClearAllText());
    page_->textFieldDidBeginEditing(*page_->searchTextField());
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !page_->isClearAllText(); }));
    EXPECT_TRUE(page_->historyWordView()->isHidden());
    // Typing into a field that has text shows the list again.
    page_->searchTextField()->setText("x");
    // An ordinary edit at {1, 0} is allowed, and because history exists it brings the list back
    // up.
    EXPECT_EQ(page_->textField_shouldChangeCharactersInRange_replacementString(
                  *page_->searchTextField(), {1, 0}, "y"),
              std::optional<bool>(true));
    EXPECT_FALSE(page_->historyWordView()->isHidden());
}

TEST_F(SearchKeyControllerTest, DrawsThePageWithItsHistory) {
    // Installs a Pango measurer for the rest of the test so the CJK words are measured and drawn
    // in the snapshot.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    for (const char* word : {"复古", "婚纱", "小雨"})
        GRDataAccessUtility::storeSearchHistoryWord(word);
    page_->searchTextField()->setText("小");
    page_->textFieldDidBeginEditing(*page_->searchTextField());
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return !page_->historyWordView()->isHidden(); }));
    // Gives the list half the page's height before the page is laid out full screen.
    page_->historyWordView()->resetFrameWithHeight(page_->view()->frame().size.height / 2);
    // Full screen, as its navigation stack (bar hidden) gives it: the page keeps the status bar's
    // strip itself.
    page_->view()->setFrame(window_->bounds());
    window_->layoutIfNeeded();
    // Renders the whole window; a failed render or write fails the test.
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("search_page.png")));
}

}  // namespace
}  // namespace zorvan::testing
