// The friend groups: cached and fetched totals, the network tip and opening a group.
#include <gtest/gtest.h>

#include "friend_screen_fixture.h"
#include "gfx/pango_text_measurer.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/progress_slot.h"
#include "sections/chat/GRMessageFriendController.h"
#include "sections/chat/GRMessageFriendData.h"
#include "sections/chat/GRMessageSwitch.h"
#include "sections/chat/message_nav.h"
#include "sections/mine/GRFriendGroupController.h"
#include "sections/mine/GRGroupCell.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/table_view.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Records each group record handed over by the screen, in order.
struct RecordingGroups : group_list_delegate, fnd::Object {
    void selectFriendListWithData(const std::shared_ptr<GRFriendListData>& data) override {
        chosen.push_back(data);
    }
    std::vector<std::shared_ptr<GRFriendListData>> chosen;
};

class FriendGroupTest : public FriendScreenTest {
  protected:
    // The screen as the message section makes it: the cached totals in its record.
    std::shared_ptr<GRFriendGroupController> open() {
        // The cached totals are read before the screen exists, so the first layout already shows
        // them without waiting for any answer.
        auto data = fnd::make<GRFriendListData>();
        data->setGroupDataObject(chet_info_db::selectGroupDataObject());
        auto screen = fnd::make<GRFriendGroupController>();
        screen->initWithData(data);
        screen->setGroup_delegate(delegate_);
        screen->view()->setFrame(window_->bounds());
        window_->addSubview(screen->view());
        // Layout runs now so the table has cells that cellForRowAtIndexPath can return.
        window_->layoutIfNeeded();
        return screen;
    }
    // Reads the count label of both group rows. "?" marks a row with no GRGroupCell, so a missing
    // cell shows up in the failure message.
    static std::vector<std::string> numbers(GRFriendGroupController& screen) {
        std::vector<std::string> shown;
        for (int row = 0; row < 2; ++row) {
            auto cell = std::dynamic_pointer_cast<GRGroupCell>(
                screen.tableView()->cellForRowAtIndexPath({0, row}));
            shown.push_back(cell ? cell->numberLabel()->text() : "?");
        }
        return shown;
    }
    // Totals may be numbers or strings; 12 and "3" both show as plain digits.
    static nlohmann::json totals(const nlohmann::json& date, const nlohmann::json& follow,
                                 const std::string& lastTime) {
        return {{"date_total", date}, {"follow_total", follow}, {"last_time", lastTime}};
    }

    std::shared_ptr<RecordingGroups> delegate_ = std::make_shared<RecordingGroups>();
};

TEST_F(FriendGroupTest, CachedCountsShowAtOnceAndFreshTotalsReplaceThemForTheNextStart) {
    // Holding the request keeps it unanswered, so the first check sees only the cached state.
    stub_->hold(kTotalsPath);
    auto first = open();
    drain();
    // First start: nothing cached, nothing answered yet.
    EXPECT_EQ(numbers(*first), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(first->groupsArr(), (std::vector<std::string>{"约拍伙伴", "我关注的"}));

    // The answer is scripted before the release so the held request receives it.
    stub_->script(kTotalsPath, {StubAnswer::code("200", totals(12, "3", "T1"))});
    stub_->release(kTotalsPath);
    settle();
    EXPECT_EQ(numbers(*first), (std::vector<std::string>{"12", "3"}));
    EXPECT_TRUE(first->msgStatusTipView()->isHidden());
    first->view()->removeFromSuperview();

    // The next start shows the stored totals before any answer.
    stub_->hold(kTotalsPath);
    auto second = open();
    drain();
    EXPECT_EQ(numbers(*second), (std::vector<std::string>{"12", "3"}));
    stub_->script(kTotalsPath, {StubAnswer::code("200", totals(12, "3", "T1"))});
    stub_->release(kTotalsPath);
    settle();
    // The stored record's lastTimeRequest takes the answer's last_time.
    auto stored = chet_info_db::selectGroupDataObject();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lastTimeRequest(), "T1");
}

TEST_F(FriendGroupTest, FailedTotalsShowTheTipAndKeepTheCounts) {
    struct Case {
        const char* what;
        std::vector<StubAnswer> answers;
    };
    // The answers are scripted again before the pull, so each list serves one failing fetch.
    const std::vector<Case> cases = {
        {"server error twice", {StubAnswer::http(500), StubAnswer::http(500)}},
        {"refused twice", {StubAnswer::code("500"), StubAnswer::code("500")}},
        // What an unreachable service looks like from here (the client repeats a dropped
        // request once on a fresh connection).
        {"connection dropped",
         {StubAnswer::dropped(), StubAnswer::dropped(), StubAnswer::dropped(),
          StubAnswer::dropped()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Known counts are cached first, so the test can see that a failure leaves them shown and
        // stored.
        cacheTotals("12", "3", "T1");
        stub_->script(kTotalsPath, c.answers);
        auto screen = open();
        settle();
        EXPECT_FALSE(screen->msgStatusTipView()->isHidden());
        // A pull down asks again and fails the same way.
        stub_->script(kTotalsPath, c.answers);
        // This tap hides the tip from the first failure, so seeing it again after the pull proves
        // the second fetch failed too.
        ASSERT_TRUE(ui::testing::tap(*screen->msgStatusTipView()));
        screen->scrollToPageUp();
        settle();
        EXPECT_FALSE(screen->msgStatusTipView()->isHidden());
        EXPECT_EQ(numbers(*screen), (std::vector<std::string>{"12", "3"}));
        // A failed fetch does not overwrite the stored totals.
        EXPECT_EQ(chet_info_db::selectGroupDataObject()->followTotal(), "3");
        EXPECT_FALSE(screen->isLoading());
        // A tap on the tip hides it.
        ASSERT_TRUE(ui::testing::tap(*screen->msgStatusTipView()));
        EXPECT_TRUE(screen->msgStatusTipView()->isHidden());
        screen->view()->removeFromSuperview();
    }
}

// Two pulls while the first request is held still produce one request. A pull after it finishes
// asks again, making the count 2.
TEST_F(FriendGroupTest, APullDuringARequestAsksOnlyOnce) {
    stub_->hold(kTotalsPath);
    auto screen = open();
    screen->scrollToPageUp();
    screen->scrollToPageUp();
    stub_->release(kTotalsPath);
    settle();
    EXPECT_EQ(stub_->count(kTotalsPath), 1u);
    screen->scrollToPageUp();
    settle();
    EXPECT_EQ(stub_->count(kTotalsPath), 2u);
}

TEST_F(FriendGroupTest, TappingAGroupHandsOverItsCachedMembersSectioned) {
    // Members are cached per group type before the screen opens. Names mix Chinese and Latin
    // letters, and case does not split "alice" from "Bob".
    cacheMembers("date", {member("11", "张三"), member("12", "李四"), member("13", "alice"),
                          member("14", "Bob")});
    cacheMembers("follow", {member("21", "周晴")});
    stub_->script(kTotalsPath, {StubAnswer::code("200", totals(4, 1, "T7"))});
    auto screen = open();
    settle();
    struct Case {
        int row;
        std::string type;
        std::vector<std::string> letters;
        std::size_t members;
    };
    // Rows are tapped in order, row 0 for date and row 1 for follow. The letters come out sorted,
    // one entry per section.
    const std::vector<Case> cases = {{0, "date", {"A", "B", "L", "Z"}, 4}, {1, "follow", {"Z"}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto cell = screen->tableView()->cellForRowAtIndexPath({0, c.row});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::testing::tap(*cell));
        // The loading overlay covers the screen until the record is handed over.
        ASSERT_TRUE(progress_slot::overlay());
        EXPECT_EQ(progress_slot::overlay()->superview(), screen->view());
        settle();
        EXPECT_EQ(progress_slot::overlay()->superview(), nullptr);
        // The delegate's list grows by one per tapped row, so after row r it holds r + 1 records.
        ASSERT_EQ(delegate_->chosen.size(), static_cast<std::size_t>(c.row + 1));
        const auto& record = delegate_->chosen.back();
        EXPECT_EQ(record->groupTypeStr(), c.type);
        // lastTime comes from the fetched totals, "T7", and not from the cache.
        EXPECT_EQ(record->lastTime(), "T7");
        EXPECT_EQ(record->sortFirstLetterArr(), c.letters);
        EXPECT_EQ(record->sortNameArr().size(), c.letters.size());
        EXPECT_EQ(record->sortUserObjectArr().size(), c.members);
        // The record points back to this screen through a weak reference.
        EXPECT_EQ(record->controller().lock(), screen);
    }
}

TEST_F(FriendGroupTest, EmptyGroupOpensAnEmptyRecord) {
    auto screen = open();
    settle();
    // With no members cached, row 1 still opens a record, with empty member and letter arrays.
    screen->openGroupAtRow(1);
    settle();
    ASSERT_EQ(delegate_->chosen.size(), 1u);
    EXPECT_TRUE(delegate_->chosen[0]->sortUserObjectArr().empty());
    EXPECT_TRUE(delegate_->chosen[0]->sortFirstLetterArr().empty());
}

TEST_F(FriendGroupTest, ClosedBeforeTheAnswerTellsNobody) {
    stub_->hold(kTotalsPath);
    auto screen = open();
    screen->openGroupAtRow(0);
    // The only strong reference is dropped while the request is held. An expired watch shows that
    // the pending answer does not keep the screen alive, and no record is handed over.
    screen->view()->removeFromSuperview();
    std::weak_ptr<GRFriendGroupController> watch = screen;
    screen.reset();
    stub_->release(kTotalsPath);
    settle();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(delegate_->chosen.empty());
}

TEST_F(FriendGroupTest, FriendGroupsPicture) {
    // Builds the whole message section: a navigation around the friend screen, whose top-bar right
    // button opens the groups.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    stub_->script(kTotalsPath, {StubAnswer::code("200", totals(12, "3", "T1"))});
    auto data = fnd::make<GRMessageFriendData>();
    auto root = fnd::make<GRMessageFriendController>();
    root->initWithData_qiv_id(data, kOwn);
    auto nav = message_nav::create(root);
    root->setGrp_delegate(nav);
    root->initMessageList();
    nav->view()->setFrame(window_->bounds());
    window_->addSubview(nav->view());
    window_->layoutIfNeeded();
    ASSERT_TRUE(ui::testing::tap(*root->topBarView()->rightButton()));
    settle();
    window_->layoutIfNeeded();
    // The groups screen becomes the friend screen's selected view.
    auto groups = std::dynamic_pointer_cast<GRFriendGroupController>(root->selectedView());
    ASSERT_TRUE(groups);
    EXPECT_EQ(numbers(*groups), (std::vector<std::string>{"12", "3"}));
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("friend_groups.png")));
}

}  // namespace
}  // namespace zorvan::testing
