// The chat info page: its rows, their taps, clearing the history and the block switch with the
// block list file.
#include "sections/chat/ChatInfoSetView.h"

#include <gtest/gtest.h>

#include "chat_screen_fixture.h"
#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "gfx/pango_text_measurer.h"
#include "sections/chat/message_model.h"
#include "service/chat/chet_info_db.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/image_view.h"
#include "ui/render.h"
#include "ui/switch.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Records each navigation request as one line of text, such as "cards 100200", so a test can
// compare the whole order of calls with a single vector.
class Requests : public nav_request_delegate, public fnd::Object {
  public:
    void open_web_from_chat_info_with_url(const std::string& url) override {
        calls.push_back("link " + url);
    }
    void check_all_kapian_by_id(const std::string& id) override { calls.push_back("cards " + id); }
    void complain_with_send_rec(const std::string& a, const std::string& b) override {
        calls.push_back("report " + a + " " + b);
    }
    void close_view() override { calls.push_back("close"); }
    std::vector<std::string> calls;
};

class ChatInfoSetViewTest : public ChatScreenTest {
  protected:
    // The partner: a shared fixture person, whose head picture is person 1's.
    static const FixturePerson& partner() { return fixturePeople()[1]; }
    // Builds the page for the given partner id, always using the fixture partner's name, and lays
    // out the window. This makes the table's rows exist before a test asks for them.
    void open(const std::string& partner) {
        auto user = fnd::make<GRUserObject>();
        user->setUserId(partner);
        user->setUserName(ChatInfoSetViewTest::partner().name);
        page_ = fnd::make<ChatInfoSetView>();
        page_->initWithUserObject(user);
        requests_ = fnd::make<Requests>();
        // One object serves as both delegates, so navigation and report requests land in the same
        // call list.
        page_->setNav_delegate(requests_);
        page_->setChet_delegate(requests_);
        page_->view()->setFrame(window_->bounds());
        window_->addSubview(page_->view());
        window_->layoutIfNeeded();
    }
    std::shared_ptr<ui::TableViewCell> row(int r) {
        return page_->tableView()->cellForRowAtIndexPath({0, r});
    }
    // The block switch is found by its tag in row 6. The result is null when row 6 has no cell,
    // which is the case for the 5-row pages of system accounts.
    std::shared_ptr<ui::Switch> blockSwitch() {
        auto cell = row(6);
        return cell ? std::dynamic_pointer_cast<ui::Switch>(
                          cell->viewWithTag(ChatInfoSetView::kSwitchTag))
                    : nullptr;
    }
    static std::string blockFile() {
        return fnd::Sandbox::documentsPath(net_word_img_down_load::kBlackListFile);
    }
    // ASSERT_TRUE inside this helper stops only the helper. A failed write is still reported, but
    // the calling test keeps running.
    static void storeBlockList(const Json& list) {
        ASSERT_TRUE(fnd::plist::archive(list, blockFile()));
    }
    // Waits for the block request and applies its answer.
    void settle() {
        // The block request runs in the background. Waiting up to 10 for it to finish and then
        // draining applies its answer on the main side before a test checks the switch or the
        // file.
        fnd::dispatch::waitForBackgroundIdle(10);
        drain();
    }

    std::shared_ptr<ChatInfoSetView> page_;
    std::shared_ptr<Requests> requests_;
};

// Partner "10020" and an empty id both get 5 rows, while "100200" gets 7. Only the 7-row page has
// the block row, which sits at index 6.
TEST_F(ChatInfoSetViewTest, SystemAccountsHaveNoBlockRow) {
    struct Case {
        const char* partner;
        int rows;
    };
    for (const Case& c : std::vector<Case>{{"10020", 5}, {"100200", 7}, {"", 5}}) {
        SCOPED_TRACE(c.partner);
        open(c.partner);
        EXPECT_EQ(page_->tableView()->numberOfRowsInSection(0), c.rows);
        // Each opened page is taken off the window so the next case's page is the only one there.
        page_->view()->removeFromSuperview();
    }
}

TEST_F(ChatInfoSetViewTest, RowTapsAskTheNavigation) {
    open("100200");
    struct Case {
        int row;
        const char* call;
    };
    // Rows 1 and 5 must make no request. Row 0 builds a link from the partner id, and row 3
    // reports with the own id "1" followed by the partner id.
    const std::vector<Case> cases = {
        {0, "link zorvan://goto?user_id=100200&pid=1220025&type=inner_app"},
        {1, nullptr},
        {2, "cards 100200"},
        {3, "report 1 100200"},
        {5, nullptr}};
    // The expected calls build up row by row, so each tap is checked against the full list and any
    // extra or repeated request shows up.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ui::testing::tap(*row(c.row));
        // Advancing the clock by 1 lets a delayed tap handler run before the call list is read.
        clock_->advance(1);
        if (c.call) expected.push_back(c.call);
        EXPECT_EQ(requests_->calls, expected);
    }
    // The close control is taken to be the top bar's last subview.
    ASSERT_TRUE(ui::testing::tap(*page_->topBarView()->subviews().back()));
    clock_->advance(1);
    EXPECT_EQ(requests_->calls.back(), "close");
}

TEST_F(ChatInfoSetViewTest, ClearingAsksFirstAndOnlyTheConfirmationClears) {
    // One conversation and one stored message between the user and 100200 exist before the page
    // opens, so clearing has something to remove.
    conversation("100200", 60, "你好");
    chet_message_row message;
    message.send_id = "100200";
    message.rec_id = kOwn;
    message.content = "你好";
    message.send_time = "2026-12-12 10:00:00";
    ASSERT_TRUE(chet_info_db::insert_chet_db_info(message));
    // The notice counter is made before the page opens so that any kDeleteAll post from the page
    // is counted.
    auto cleared = count(ChatInfoSetView::kDeleteAll);
    open("100200");
    struct Case {
        const char* button;
        int conversations;
        int notices;
    };
    // The order of these cases matters. After "取消" the conversation is still there (1) with no
    // notice; "清空" then removes it (0) and posts kDeleteAll once.
    for (const Case& c : std::vector<Case>{{"取消", 1, 0}, {"清空", 0, 1}}) {
        SCOPED_TRACE(c.button);
        ui::testing::tap(*row(4));
        clock_->advance(1);
        auto alerts = ui::AlertView::visibleAlertViews();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.front()->message(), "确定清空和" + partner().name + "的聊天记录");
        ASSERT_TRUE(ui::testing::pressAlertButton(c.button));
        clock_->advance(1);
        EXPECT_EQ(chet_info_db::chet_last_message_table_with_send_id(kOwn).size(),
                  static_cast<std::size_t>(c.conversations));
        EXPECT_EQ(cleared->count, c.notices);
    }
    // Clearing removes the pair's stored messages as well as the last-message entry.
    EXPECT_TRUE(chet_info_db::chet_db_info_with_send_id_rec_id(kOwn, "100200").empty());
}

TEST_F(ChatInfoSetViewTest, BlockingThenUnblockingKeepsTheOtherEntries) {
    // The existing entry stores user_id as the number 200300. Blocking must keep it unchanged and
    // append the new partner as {"user_id": "100200"}, with the id as a string and no nickname.
    storeBlockList(Json::array({{{"user_id", 200300}, {"nickname", "阿明"}}}));
    auto notices = count(ChatInfoSetView::kBlockListChanged);
    open("100200");
    auto s = blockSwitch();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isOn());

    ui::testing::tap(*s);
    settle();
    EXPECT_TRUE(s->isOn());
    // Exactly one request is sent, and its "set" field is "on".
    ASSERT_EQ(stub_->count("/mobile_app/user/set_blacklist.php"), 1u);
    EXPECT_EQ(stub_->calls("/mobile_app/user/set_blacklist.php")[0].text("set"), "on");
    Json blocked =
        Json::array({{{"user_id", 200300}, {"nickname", "阿明"}}, {{"user_id", "100200"}}});
    EXPECT_EQ(fnd::plist::unarchive(blockFile()), blocked);
    EXPECT_EQ(notices->count, 1);
    // The updated list, which mixes number and string ids, must mark 100200 as disabled for the
    // message model.
    EXPECT_TRUE(message_model::fetch_disable_by_result_id_with_array("100200", blocked));

    ui::testing::tap(*s);
    settle();
    EXPECT_FALSE(s->isOn());
    EXPECT_EQ(fnd::plist::unarchive(blockFile()),
              Json::array({{{"user_id", 200300}, {"nickname", "阿明"}}}));
    EXPECT_EQ(notices->count, 2);
}

TEST_F(ChatInfoSetViewTest, AnEntryWithANumberMarksThePartnerAndUnblockingRemovesIt) {
    // The stored id is the number 100200 while the page's partner id is the string "100200". They
    // still match: the switch starts on, and unblocking removes the entry, leaving an empty array.
    storeBlockList(Json::array({{{"user_id", 100200}, {"nickname", partner().name}}}));
    open("100200");
    auto s = blockSwitch();
    ASSERT_TRUE(s && s->isOn());
    ui::testing::tap(*s);
    settle();
    EXPECT_EQ(fnd::plist::unarchive(blockFile()), Json::array());
}

// Both an answer with code "500" and an HTTP 503 count as failure. The switch flips right away on
// the tap, then returns to off, with no file write and no notice.
TEST_F(ChatInfoSetViewTest, RefusedOrFailedBlockTurnsTheSwitchBackAndLeavesTheFile) {
    struct Case {
        const char* name;
        StubAnswer answer;
    };
    const std::vector<Case> cases = {{"refused", StubAnswer::code("500")},
                                     {"offline", StubAnswer::http(503)}};
    storeBlockList(Json::array({{{"user_id", "300400"}}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case scripts two identical answers for the block endpoint.
        stub_->script("/mobile_app/user/set_blacklist.php", {c.answer, c.answer});
        // A fresh counter for each case, so one case's notices never carry into the next.
        auto notices = count(ChatInfoSetView::kBlockListChanged);
        open("100200");
        auto s = blockSwitch();
        ui::testing::tap(*s);
        EXPECT_TRUE(s->isOn()) << "the switch moves with the finger";
        settle();
        EXPECT_FALSE(s->isOn());
        EXPECT_EQ(fnd::plist::unarchive(blockFile()), Json::array({{{"user_id", "300400"}}}));
        EXPECT_EQ(notices->count, 0);
        page_->view()->removeFromSuperview();
    }
}

TEST_F(ChatInfoSetViewTest, TheBlockOutlivesAPageClosedWhileItRuns) {
    // The request is held unanswered so the page can be dropped while it is still running.
    stub_->hold("/mobile_app/user/set_blacklist.php");
    open("100200");
    auto s = blockSwitch();
    ui::testing::tap(*s);
    // After the test's own reference is gone, the weak pointer shows the page is still alive while
    // the request is pending. Once the answer is released, the partner is still written to the
    // file.
    std::weak_ptr<ChatInfoSetView> weak = page_;
    page_->view()->removeFromSuperview();
    page_.reset();
    EXPECT_FALSE(weak.expired());
    stub_->release("/mobile_app/user/set_blacklist.php");
    settle();
    EXPECT_EQ(fnd::plist::unarchive(blockFile()), Json::array({{{"user_id", "100200"}}}));
}

TEST_F(ChatInfoSetViewTest, ASystemAccountIsNeverBlocked) {
    open("10020");
    auto s = fnd::make<ui::Switch>();
    s->setOn(true);
    // The system account's page has no block row, so switchAction is called directly with a switch
    // already set on. It must turn the switch off, show kSystemAccountNotice, send no request and
    // create no block file.
    page_->switchAction(*s);
    settle();
    EXPECT_FALSE(s->isOn());
    auto alerts = ui::AlertView::visibleAlertViews();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->message(), ChatInfoSetView::kSystemAccountNotice);
    EXPECT_EQ(stub_->count("/mobile_app/user/set_blacklist.php"), 0u);
    EXPECT_FALSE(fnd::file::exists(blockFile()));
}

// The Pango measurer gives real text sizes for the screenshot. The partner is on the block list,
// so the picture shows the switch on.
TEST_F(ChatInfoSetViewTest, ChatInfoPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    named("100200", partner().name, partner().city);
    headPicture("100200", 1);
    storeBlockList(Json::array({{{"user_id", "100200"}}}));
    open("100200");
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("chat_info.png")));
}

}  // namespace
}  // namespace zorvan::testing
