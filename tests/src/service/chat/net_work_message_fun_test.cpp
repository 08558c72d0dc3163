// The send queue on the loopback chat send hosts: order and one send in flight, what goes on
// the wire for each kind of message, failures and resends with the same key, a message left
// queued at the end of a run, and updates that stay within their conversation.
#include <gtest/gtest.h>

#include <thread>

#include "chat_send_queue_fixture.h"
#include "fnd/notification_center.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

TEST_F(ChatSendQueueTest, SendsOneAtATimeInTheOrderQueued) {
    const std::vector<std::string> texts = {"one", "two", "three"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        queueItem(item("2026-12-12 10:00:0" + std::to_string(i), texts[i]));
    stub_->hold(kText);
    clock_->advance(1.0);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kText) == 1; }, 10));
    // Further ticks while the first send waits for its answer start nothing.
    clock_->advance(3.0);
    EXPECT_EQ(stub_->count(kText), 1u);
    stub_->release(kText);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !queue_->_in_run(); }, 10));
    tick();
    tick();

    std::vector<std::string> contents;
    for (const auto& data : posted(kText))
        contents.push_back(fnd::json::text(data, "content"));
    EXPECT_EQ(contents, texts);
    EXPECT_TRUE(queue_->messages().empty());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(states("2026-12-12 10:00:0" + std::to_string(i)), std::vector<std::string>{"0"});
}

TEST_F(ChatSendQueueTest, EachKindOfMessageGoesOutAsItself) {
    writeMedia("p.jpg", "JPEG");
    writeMedia("full.spx", std::string(net_work_message_fun::kMaxVoiceBytes, 'v'));
    writeMedia("big.spx", std::string(net_work_message_fun::kMaxVoiceBytes + 1, 'v'));
    struct Case {
        const char* name;
        std::string text, img, mp3;
        std::string textAnswer;  // "" for the fixture's acceptance
        int flag;
        std::string state;
        std::size_t textPosts, mediaPosts;
        std::string wireContent;  // content of the last text post
    };
    const std::vector<Case> cases = {
        {"emoji become face codes", "好😃 ok👍", "", "", "", 1, "0", 1, 0, "好/憨笑 ok/强"},
        {"picture then its message", "看😍", "p.jpg", "", "", 1, "0", 1, 1, "看/色"},
        {"voice at the limit", "", "", "full.spx", "", 1, "0", 1, 1, ""},
        {"voice past the limit", "", "", "big.spx", "", 2, "1", 0, 0, ""},
        {"unreadable picture", "caption", "gone.jpg", "", "", -1, "1", 0, 0, ""},
        {"unreadable voice", "", "", "gone.spx", "", -1, "1", 0, 0, ""},
        {"picture name leaving its folder", "x", "../p.jpg", "", "", -1, "1", 0, 0, ""},
        {"refused", "no", "", "", R"({"code":"2"})", 2, "1", 1, 0, "no"},
        {"server error", "err", "", "", "500", -1, "1", 1, 0, "err"},
    };
    struct Notices : fnd::Object {
        std::vector<Json> values;
    };
    auto notices = std::make_shared<Notices>();
    fnd::NotificationCenter::defaultCenter().addObserver(
        notices, net_work_message_fun::kResultNotification,
        [n = notices.get()](const fnd::Notification& note) { n->values.push_back(note.value); });

    int second = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->clear();
        if (c.textAnswer == "500")
            stub_->script(kText, {StubAnswer::http(500)});
        else if (!c.textAnswer.empty())
            stub_->script(kText, {StubAnswer::raw(c.textAnswer)});
        std::string key = "2026-12-12 11:00:" + std::to_string(second++);
        const std::size_t failedBefore = queue_->failed_messages().size();
        queueItem(item(key, c.text, c.img, c.mp3));
        tick();
        EXPECT_EQ(states(key), std::vector<std::string>{c.state});
        EXPECT_EQ(stub_->count(kText), c.textPosts);
        EXPECT_EQ(stub_->count(kMedia), c.mediaPosts);
        if (c.textPosts > 0) {
            EXPECT_EQ(fnd::json::text(posted(kText).back(), "content"), c.wireContent);
        }
        ASSERT_FALSE(notices->values.empty());
        EXPECT_EQ(notices->values.back(),
                  (Json{{"flag", c.flag}, {"key", key}, {"mp3", c.mp3}, {"img", c.img}}));
        EXPECT_EQ(queue_->failed_messages().size(), failedBefore + (c.flag == 1 ? 0 : 1));
    }
    // The picture's bytes went as they are, and the stored text keeps its emoji.
    stub_->clear();
    writeMedia("q.jpg", "PICTURE");
    queueItem(item("2026-12-12 11:01:00", "😃", "q.jpg"));
    tick();
    ASSERT_EQ(stub_->count(kMedia), 1u);
    const auto mediaCalls = stub_->calls(kMedia);
    const RecordedPart* photo = mediaCalls[0].request.part("photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->data, "PICTURE");
    ChatDbProbe probe;
    EXPECT_EQ(probe.column("select content from chet_db where add_time = '2026-12-12 11:01:00'"),
              std::vector<std::string>{"😃"});
}

TEST_F(ChatSendQueueTest, AFailedMessageIsResentWithTheSameKey) {
    const std::string key = "2026-12-12 12:00:00";
    stub_->script(kText, {StubAnswer::http(500)});
    Json queued = item(key, "again");
    queueItem(queued);
    tick();
    EXPECT_EQ(states(key), std::vector<std::string>{"1"});
    ASSERT_EQ(queue_->failed_messages().size(), 1u);
    EXPECT_TRUE(queue_->messages().empty());
    // Nothing retries by itself.
    stub_->clear();
    tick();
    EXPECT_EQ(stub_->count(kText), 0u);

    // The bubble's resend queues a new item with the same key.
    queueItem(queued);
    tick();
    EXPECT_EQ(states(key), std::vector<std::string>{"0"});
    ASSERT_EQ(posted(kText).size(), 1u);
    EXPECT_EQ(fnd::json::text(posted(kText)[0], "content"), "again");
}

TEST_F(ChatSendQueueTest, AMessageQueuedWhenTheProgramEndedIsResentAfterTheRestart) {
    const std::string key = "2026-12-12 13:00:00";
    Json queued = item(key, "left behind");
    queueItem(queued);
    queue_.reset();  // the program ends before the timer fires
    chet_info_db::close_connections();
    ASSERT_TRUE(chet_info_db::create_chet_db());
    EXPECT_EQ(states(key), std::vector<std::string>{"1"});  // shown failed

    queue_ = startQueue();
    queueItem(queued);
    tick();
    EXPECT_EQ(states(key), std::vector<std::string>{"0"});
    EXPECT_EQ(stub_->count(kText), 1u);
}

TEST_F(ChatSendQueueTest, AResultChangesOnlyItsOwnConversation) {
    // Two conversations with a message in the same second.
    const std::string key = "2026-12-12 14:00:00";
    item(key, "to three", "", "", "1", "3");
    queueItem(item(key, "to two"));
    tick();
    EXPECT_EQ(states(key, "1", "2"), std::vector<std::string>{"0"});
    EXPECT_EQ(states(key, "1", "3"), std::vector<std::string>{"2"});
}

TEST_F(ChatSendQueueTest, ItemsFromAnotherThreadJoinOnTheMainThread) {
    Json queued = item("2026-12-12 15:00:00", "from the picker");
    std::thread picker([&] { queueItem(queued); });
    picker.join();
    EXPECT_TRUE(queue_->messages().empty());  // handed over, not yet appended
    clock_->settle();
    ASSERT_EQ(queue_->messages().size(), 1u);
    tick();
    EXPECT_EQ(states("2026-12-12 15:00:00"), std::vector<std::string>{"0"});
}

TEST_F(ChatSendQueueTest, WaitsInTheBackgroundAndSendsOnReturn) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post("application_enter_background_notify");
    queueItem(item("2026-12-12 16:00:00", "later"));
    clock_->advance(5.0);
    EXPECT_EQ(stub_->count(kText), 0u);
    center.post("application_enter_fore_notify");
    tick();
    EXPECT_EQ(stub_->count(kText), 1u);
}

// The running mark is what keeps a second send from starting: set from outside, it holds the
// queue until it is cleared.
TEST_F(ChatSendQueueTest, TheRunningMarkHoldsTheQueueUntilCleared) {
    queueItem(item("2026-12-12 17:00:00", "held"));
    queue_->set_in_run(true);
    clock_->advance(3.0);
    EXPECT_EQ(stub_->count(kText), 0u);
    EXPECT_EQ(queue_->messages().size(), 1u);
    queue_->set_in_run(false);
    tick();
    EXPECT_EQ(stub_->count(kText), 1u);
    EXPECT_EQ(states("2026-12-12 17:00:00"), std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace zorvan::testing
