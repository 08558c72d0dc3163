/*
 * Checks what happens at the end of a sign-in: which notifications are posted and in what order,
 * when the calling container closes, the client id and archived phone, the background report, and
 * the welcome message. SetUp installs a NotificationLog that watches four names. A second observer
 * records the caller's close count at the moment the success is posted. signInThroughTheScreen
 * runs a whole sign-in through the login screen. Other tests call signIn and login_success
 * directly to reach the same end sequence.
 */
#include "account_test.h"
#include "kit/welcome_message.h"
#include "sections/account/kitrel_login.h"

namespace zorvan::testing {
namespace {

// Names of the notifications the log watches, in the order they appear in the expectations below.
constexpr const char* kNewPartner = "application_get_new_icon_information";
constexpr const char* kMyInfo = "DOWN_LOAD_MY_INFO";
constexpr const char* kCount = "MSG_COUNT_CHANGE";
constexpr const char* kSuccess = "LOGIN_SUCCESS_NOTIFY";

class EndSequenceTest : public AccountTest {
  protected:
    // The extra observer is registered with log_ as its owner. closesAtSuccess_ stays at -1 when
    // the success is never posted.
    void SetUp() override {
        AccountTest::SetUp();
        log_ = fnd::make<NotificationLog>();
        log_->watch({kNewPartner, kMyInfo, kCount, kSuccess});
        // Whether the caller had closed the container when the success was announced.
        fnd::NotificationCenter::defaultCenter().addObserver(
            log_, kSuccess,
            [this](const fnd::Notification&) { closesAtSuccess_ = caller_->closes; });
    }
    // A whole sign-in through the screen, answered by login.json (user 2001).
    void signInThroughTheScreen() {
        // A new caller for each sign-in, so its close count covers only this sign-in.
        caller_ = fnd::make<CallerNav>();
        open(0);
        auto login = top<kitrel_login>();
        type(login->phone(), "13800000000");
        type(login->password(), "secret1");
        tapAndAnswer(login->login_btn());
        drain();
    }
    // Counts the user's last-message rows whose sender is the welcome sender, "10002" as
    // WelcomeRowHoldsTheFixedValues checks.
    static int welcomeRows(const std::string& userId) {
        auto rows = chet_info_db::chet_last_message_table_with_send_id(userId);
        int n = 0;
        for (const auto& row : rows)
            if (row.value("send_id", "") == welcome_message::kSenderId) ++n;
        return n;
    }

    std::shared_ptr<NotificationLog> log_;
    int closesAtSuccess_ = -1;
};

TEST_F(EndSequenceTest, FirstSignInOrderOfEffects) {
    signInThroughTheScreen();
    // On a first sign-in the new-partner notification comes twice: first with the user alone, then
    // with the welcome sender added before the user.
    const std::vector<std::string> expected = {kNewPartner, kMyInfo, kNewPartner, kCount, kSuccess};
    EXPECT_EQ(log_->seen, expected);
    EXPECT_EQ(log_->values.at(0), nlohmann::json::array({"2001"}));
    EXPECT_EQ(log_->values.at(2), nlohmann::json::array({"10002", "2001"}));
    EXPECT_EQ(closesAtSuccess_, 1) << "the container closes before the announcement";
    EXPECT_EQ(net_work_fun::net_fun_instance()->_send_client_id(), "2001");
    EXPECT_EQ(archivedPhone(), "13800000000");
    // The report goes out in the background; nobody waits for its answer.
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->count(kReport) > 0; }, 10));
    EXPECT_EQ(stub_->calls(kReport).at(0).text("user_id"), "2001");
    EXPECT_TRUE(login_end_sequence::first_sign_in_announced());
}

TEST_F(EndSequenceTest, SecondSignInOfTheRunAnnouncesLess) {
    signInThroughTheScreen();
    // Clearing the seen list leaves only the second sign-in's notifications to compare.
    log_->seen.clear();
    signInThroughTheScreen();
    // The user has a conversation by now: no welcome message either.
    const std::vector<std::string> expected = {kCount, kSuccess};
    EXPECT_EQ(log_->seen, expected);
    // Still exactly one welcome row and one chat-list entry for "10002", not two.
    EXPECT_EQ(welcomeRows("2001"), 1);
    EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("2001")["10002"], 1);
}

TEST_F(EndSequenceTest, WelcomeMessageOnlyForAUserWithoutConversations) {
    struct Case {
        const char* name;
        std::function<void()> before;
        int welcome;
    };
    const std::vector<Case> cases = {
        {"no conversation", [] {}, 1},
        {"a message received from someone else",
         [] {
             // A message from "3003" to "1001" counts as a conversation, so no welcome message is
             // written.
             chet_info_db::replace_last_message_table_rec_id_pic_content_mp3("3003", "1001", "",
                                                                             "你好", "");
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing both conversations first keeps each case from seeing rows left by the previous
        // one.
        chet_info_db::delete_message_with_send_id_with_rec_id("1001", "10002");
        chet_info_db::delete_message_with_send_id_with_rec_id("1001", "3003");
        c.before();
        signIn("1001");
        open(0);
        nav()->login_success();
        EXPECT_EQ(welcomeRows("1001"), c.welcome);
        EXPECT_EQ(chet_info_db::return_chat_list_with_rec_id("1001")["10002"], c.welcome);
    }
    // Cleared history: the next sign-in leaves it again.
    chet_info_db::delete_message_with_send_id_with_rec_id("1001", "3003");
    // login_success is called again directly to repeat the end sequence after the history is
    // cleared.
    open(0);
    nav()->login_success();
    EXPECT_EQ(welcomeRows("1001"), 1);
}

TEST_F(EndSequenceTest, WelcomeRowHoldsTheFixedValues) {
    // Builds the welcome row for a given user and time without touching the database.
    auto row = welcome_message::row("1001", "2026-12-12 10:00:00");
    EXPECT_EQ(row.send_id, "10002");
    EXPECT_EQ(row.rec_id, "1001");
    EXPECT_EQ(row.type, "normal");
    EXPECT_EQ(row.is_me, "0");
    EXPECT_EQ(row.state, 0);
    EXPECT_TRUE(fnd::str::hasPrefix(row.content, "欢迎来到模特邀约第一移动平台"));
    // Five pieces around the quoted name mean the name appears four times in the text.
    EXPECT_EQ(fnd::str::components(row.content, "“Zorvan”").size(), 5u);
    for (const char* rule : {"\r1. ", "\r2. ", "\r3. ", "\r4. "})
        EXPECT_NE(row.content.find(rule), std::string::npos) << rule;
    EXPECT_TRUE(row.pic.empty() && row.mp3.empty() && row.url.empty() && row.card_title.empty());
}

// Without a signed-in user, none of the user-specific notifications, database writes or
// first-sign-in marks happen.
TEST_F(EndSequenceTest, WithoutAUserOnlyTheContainerClosesAndTheSuccessIsPosted) {
    open(0);
    nav()->login_success();
    const std::vector<std::string> expected = {kSuccess};
    EXPECT_EQ(log_->seen, expected);
    EXPECT_EQ(caller_->closes, 1);
    EXPECT_FALSE(login_end_sequence::first_sign_in_announced());
}

}  // namespace
}  // namespace zorvan::testing
