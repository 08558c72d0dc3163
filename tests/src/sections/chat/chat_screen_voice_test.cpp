// Voice on the chat screen: hold-to-talk with its level picture, the minimum length, the voice
// bubble and its file, the delayed upload result, and playing and stopping by tap.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "chat_screen_fixture.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/keychain.h"
#include "fnd/notification_center.h"
#include "media/audio_session.h"
#include "media/microphone.h"
#include "net/reachability.h"
#include "sections/chat/NSBubbleData.h"
#include "sections/chat/message_view_ctl_new.h"
#include "service/voice/AudioFileUtil.h"
#include "service/voice/AudioUploadInfo.h"
#include "service/voice/HttpStreamUpLoadManager.h"
#include "service/voice/PlayerManager.h"
#include "src/service/chat/chat_db_probe.h"
#include "support/raw_tcp_server.h"
#include "ui/alert_view.h"
#include "ui/image_view.h"

namespace zorvan::testing {
namespace {

// Drives the chat screen's voice path through one fixture. SetUp forces Wi-Fi reachability, resets
// the microphone and audio session, stores the permission flag in advance, and lays a fresh screen
// into the window. TearDown restores any overridden settings, drops the screen, makes every
// uploader quit and releases the player before clearing the overrides. Tests move time only
// through pump and settle, which alternate clock steps with background waits and main-queue
// drains, so recorder threads, delayed upload results and uploads to a loopback server finish in a
// fixed order. The cases cover the length limit, upload results, tap playback, permission timing,
// cancel on leaving and keeping conversations apart.
class ChatScreenVoiceTest : public ChatScreenTest {
  protected:
    void SetUp() override {
        ChatScreenTest::SetUp();
        // The forced network state keeps the upload path independent of the host's real
        // connection; TearDown clears it again.
        net::Reachability::setOverride(net::NetworkState::WiFi);
        // The microphone and audio session start fresh in each test, so a grant or a recording
        // from an earlier test cannot carry over.
        media::Microphone::reset();
        media::AudioSession::reset();
        // Asked before: the answer comes without a first-grant round.
        fnd::Keychain::set(AudioRecordAndUploadServiceOgg::kPermissionService,
                           AudioRecordAndUploadServiceOgg::kPermissionAccount, "1");
        // Each test gets its own screen, opened on conversation "100200" with the fixture's own
        // id, sized to the window and laid out before use.
        screen_ = std::make_shared<message_view_ctl_new>();
        screen_->init_with_rec_id_with_send_id_with_name("100200", kOwn, "小美");
        screen_->view()->setFrame(window_->bounds());
        window_->addSubview(screen_->view());
        window_->layoutIfNeeded();
    }
    void TearDown() override {
        // A copy is only stored once uploadTo has run, so a null JSON value means the settings
        // were never overridden and need no restoring.
        if (!savedSettings_.is_null()) fnd::Bundle::main().overrideSettings(savedSettings_);
        // The screen is dropped before the uploader loop so its own teardown runs first; the
        // settle below then lets any background work it queued finish.
        screen_.reset();
        auto manager = HttpStreamUpLoadManager::shareInstance();
        // Looping until the count reaches zero does not rely on a single forceQuit removing every
        // uploader, and later tests assert exact uploader counts.
        while (manager->uploaderCount() > 0)
            manager->forceQuit();
        PlayerManager::releaseSharedManager();
        settle();
        media::Microphone::reset();
        media::AudioSession::reset();
        net::Reachability::clearOverride();
        ChatScreenTest::TearDown();
    }
    void settle() {
        // Four rounds of waiting for background idle and draining the main queue let work that
        // hops between threads more than once finish before the next check.
        for (int i = 0; i < 4; ++i) {
            fnd::dispatch::waitForBackgroundIdle(10);
            drain();
        }
    }
    // Moves the clock in small steps, letting the recorder's threads keep up.
    void pump(double seconds) {
        // Steps are 0.05 s with a settle after each. The 1e-9 slack keeps a floating-point sum
        // just under the target from adding a step, so pump(0.2) runs four steps, not five.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            clock_->advance(0.05);
            settle();
        }
    }
    // Pressing settles afterwards, so the microphone answer, which comes a turn after the press,
    // has already started the recording when the caller looks.
    void press() {
        screen_->tool_record_start();
        settle();
    }
    std::size_t bubbleCount() const { return screen_->model()->get_bubble_data().size(); }
    // Voice uploads go to this loopback server.
    void uploadTo(const RawTcpServer& server) {
        // The original settings are kept so TearDown can put them back; a copy is edited and then
        // installed as an override.
        savedSettings_ = fnd::Bundle::main().settings();
        nlohmann::json settings = savedSettings_;
        const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
        // Both the normal and wifi hosts point at the loopback server, so whichever one the
        // uploader picks reaches it.
        settings["hosts"]["chat_media"] = {{"normal", base}, {"wifi", base}};
        fnd::Bundle::main().overrideSettings(settings);
    }
    static std::optional<std::string> permissionFlag() {
        return fnd::Keychain::get(AudioRecordAndUploadServiceOgg::kPermissionService,
                                  AudioRecordAndUploadServiceOgg::kPermissionAccount);
    }
    // Only the topmost visible alert counts, and an empty string stands for no alert, which is
    // what the cases without a notice expect.
    static std::string alertText() {
        auto alerts = ui::AlertView::visibleAlertViews();
        return alerts.empty() ? "" : alerts.back()->message();
    }

    std::shared_ptr<message_view_ctl_new> screen_;
    nlohmann::json savedSettings_;
};

TEST_F(ChatScreenVoiceTest, HoldToTalkKeepsOnlyRecordingsLongerThanTheMinimum) {
    // Each case holds for a length, then ends by cancel or release; kept says whether a bubble
    // appears, and notice is the alert text expected afterwards.
    struct Case {
        double seconds;
        bool cancel;
        bool kept;
        std::string notice;
    };
    // A 1 s hold released is below the minimum and shows the too-short notice. A 3 s hold
    // cancelled is dropped with no notice. A 3 s hold released becomes a bubble.
    const std::vector<Case> cases = {
        {1.0, false, false, message_view_ctl_new::kTooShortNotice},
        {3.0, true, false, ""},
        {3.0, false, true, ""},
    };
    for (const auto& c : cases) {
        // The count is taken per case because every case shares one screen and its model.
        const std::size_t before = bubbleCount();
        press();
        ASSERT_TRUE(screen_->recording()) << c.seconds;
        EXPECT_FALSE(screen_->voiceTooltip()->isHidden());
        // The key and temporary path are read at the start, so they can later be matched against
        // the bubble and checked as removed.
        const std::string key = screen_->recording()->uploadInfo()->uploadKey;
        const std::string temporary = screen_->recording()->recordPath();
        // A second press while recording does nothing.
        auto first = screen_->recording();
        press();
        EXPECT_EQ(screen_->recording(), first);

        pump(c.seconds);
        if (c.cancel)
            screen_->tool_record_cancel();
        else
            screen_->tool_record_over();
        settle();
        EXPECT_FALSE(screen_->recording());
        EXPECT_TRUE(screen_->voiceTooltip()->isHidden());
        EXPECT_EQ(alertText(), c.notice) << c.seconds;
        // The alerts are dismissed so the next case's alertText sees only its own notice.
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        ASSERT_EQ(bubbleCount(), before + (c.kept ? 1 : 0)) << c.seconds << c.cancel;
        if (!c.kept) continue;

        const auto& bubble = screen_->model()->get_bubble_data().back();
        EXPECT_EQ(bubble->key, key);
        EXPECT_EQ(bubble->down_type, 2);
        // The kept voice is named by 22 characters ending in .ogg, an 18-character stem plus the
        // extension, and the file exists in the screen's media folder.
        ASSERT_EQ(bubble->mp3_url.size(), 22u) << bubble->mp3_url;
        EXPECT_EQ(bubble->mp3_url.substr(18), ".ogg");
        EXPECT_TRUE(fnd::file::exists(message_view_ctl_new::mediaFolder() + "/" + bubble->mp3_url));
        // The temporary recording file no longer exists once the recording has been kept.
        EXPECT_FALSE(fnd::file::exists(temporary));
    }
}

TEST_F(ChatScreenVoiceTest, UploadResultReachesTheBubbleHalfASecondLaterOnTheMainThread) {
    // Sending a voice adds one bubble with down_type 2, the same value a freshly kept recording
    // has in the first test.
    screen_->send_audio_with_key("20261212101000.ogg", "2026-12-12 10:10:00");
    settle();
    ASSERT_EQ(bubbleCount(), 1u);
    const auto& bubble = screen_->model()->get_bubble_data().back();
    ASSERT_EQ(bubble->down_type, 2);

    struct Case {
        const char* notice;
        int state;
    };
    // A failure maps to down_type 1 and a success to 0. The failure runs first, so the bubble goes
    // 2 → 1 → 0 and each case is a visible change.
    for (const Case c : {Case{HttpStreamUpLoadManager::kUploadFailNotification, 1},
                         Case{HttpStreamUpLoadManager::kUploadSuccessNotification, 0}}) {
        // The info carries the same sender, partner and key as the bubble; the last test shows
        // results are matched on partner and key.
        auto info = fnd::make<AudioUploadInfo>();
        info->send_user_id = kOwn;
        info->to_user_id = "100200";
        info->uploadKey = "2026-12-12 10:10:00";
        // The post comes from a separate thread, joined at once, so the bubble must still change
        // only after the main thread has run its delayed step.
        std::thread([&] { fnd::NotificationCenter::defaultCenter().post(c.notice, info); }).join();
        settle();
        // At 0.45 s after the post the bubble must be unchanged, and at 0.55 s it must be changed,
        // which brackets the half-second delay.
        clock_->advance(0.45);
        settle();
        EXPECT_NE(bubble->down_type, c.state) << c.notice;
        clock_->advance(0.1);
        settle();
        EXPECT_EQ(bubble->down_type, c.state) << c.notice;
    }
}

TEST_F(ChatScreenVoiceTest, TappingTheBubbleLastStartedStopsItAnotherSwitches) {
    auto view = fnd::make<ui::ImageView>();
    struct Step {
        std::string path;
        std::optional<std::string> playing;
    };
    // Tapping the path now playing stops it, and tapping again restarts it. A different path
    // switches playback to it, and tapping a afterwards switches back instead of stopping.
    const std::vector<Step> steps = {
        {"/a.ogg", "/a.ogg"}, {"/a.ogg", std::nullopt}, {"/a.ogg", "/a.ogg"},
        {"/b.mp3", "/b.mp3"}, {"/a.ogg", "/a.ogg"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        screen_->play_mp3_with_path_withAnimation_with_key(steps[i].path, view, "k");
        EXPECT_EQ(screen_->playingPath(), steps[i].playing) << i;
    }
    // Leaving keeps the bubble last started: the next tap on it only clears it.
    screen_->viewDidDisappear(false);
    screen_->play_mp3_with_path_withAnimation_with_key("/a.ogg", view, "k");
    EXPECT_EQ(screen_->playingPath(), std::nullopt);
}

// The microphone's answer comes a turn after the press. It starts a recording only while the
// button is still held, the first answer (the one that stores the flag) included.
TEST_F(ChatScreenVoiceTest, TheAnswerStartsRecordingOnlyWhileTheButtonIsHeld) {
    // How the button is let go relative to the microphone answer: still held, released before it,
    // or cancelled before it.
    enum class Let { Held, ReleasedFirst, CancelledFirst };
    struct Case {
        const char* name;
        bool askedBefore;
        Let let;
        bool records;
    };
    // Cases without askedBefore start with the flag removed, so the first answer must also store
    // it; the last case checks the flag is stored even though nothing records.
    const std::vector<Case> cases = {
        {"first hold, still held", false, Let::Held, true},
        {"asked before, still held", true, Let::Held, true},
        {"released before the answer", true, Let::ReleasedFirst, false},
        {"cancelled before the answer", true, Let::CancelledFirst, false},
        {"first hold released before the answer", false, Let::ReleasedFirst, false},
    };
    // The server accepts the upload connection and stays silent, so a started recording leaves
    // exactly one uploader in the manager.
    RawTcpServer server;
    server.setScript(RawTcpServer::Script::silent());
    uploadTo(server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removal must succeed each round; SetUp stores the flag for the first round, and every
        // round ends by checking that it is stored again.
        ASSERT_TRUE(fnd::Keychain::remove(AudioRecordAndUploadServiceOgg::kPermissionService,
                                          AudioRecordAndUploadServiceOgg::kPermissionAccount));
        if (c.askedBefore)
            fnd::Keychain::set(AudioRecordAndUploadServiceOgg::kPermissionService,
                               AudioRecordAndUploadServiceOgg::kPermissionAccount, "1");
        const std::size_t before = bubbleCount();
        // The start and the release or cancel happen in the same turn, and the answer only comes
        // during the settle, so it finds the button already let go.
        screen_->tool_record_start();
        if (c.let == Let::ReleasedFirst) screen_->tool_record_over();
        if (c.let == Let::CancelledFirst) screen_->tool_record_cancel();
        settle();

        EXPECT_EQ(permissionFlag(), "1");
        EXPECT_EQ(screen_->recording() != nullptr, c.records);
        EXPECT_EQ(screen_->voiceTooltip()->isHidden(), !c.records);
        EXPECT_EQ(HttpStreamUpLoadManager::shareInstance()->uploaderCount(), c.records ? 1u : 0u);
        // A started recording is held briefly and then cancelled, so no bubble, alert or uploader
        // is left for the next case.
        if (c.records) {
            pump(0.2);
            screen_->tool_record_cancel();
            settle();
        }
        EXPECT_FALSE(screen_->recording());
        EXPECT_EQ(bubbleCount(), before);
        EXPECT_EQ(alertText(), "");
    }
}

// Leaving the chat, or the screen going away, while the button is held ends the recording as a
// cancel does: the upload is cut off at once and nothing is sent or announced for it.
TEST_F(ChatScreenVoiceTest, ClosingTheChatWhileRecordingCancelsTheUpload) {
    struct Case {
        const char* name;
        bool dropped;  // the screen itself goes, instead of only leaving the window
    };
    RawTcpServer server;
    server.setScript(RawTcpServer::Script::silent());
    uploadTo(server);
    // Success and failure notices are counted across all cases, and the final check expects none
    // at all.
    auto notices = fnd::make<fnd::Object>();
    std::atomic<int> posted{0};
    for (const char* name : {HttpStreamUpLoadManager::kUploadSuccessNotification,
                             HttpStreamUpLoadManager::kUploadFailNotification})
        fnd::NotificationCenter::defaultCenter().addObserver(
            notices, name, [&posted](const fnd::Notification&) { ++posted; });
    const std::vector<Case> cases = {{"leaves", false}, {"dropped", true}};
    // The index is also the server's connection index, because each case's recording opens the
    // next connection.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        press();
        ASSERT_TRUE(screen_->recording());
        // After 2.5 s of holding, the request headers must have reached the server; the blank line
        // that ends HTTP headers is what waitForText looks for.
        pump(2.5);
        ASSERT_TRUE(server.waitForText(i, "\r\n\r\n"));
        const std::size_t before = bubbleCount();
        // Dropping means removing the view from the window and releasing the test's reference, so
        // only the screen's destruction can end the recording.
        if (c.dropped) {
            screen_->view()->removeFromSuperview();
            screen_.reset();
        } else {
            screen_->viewDidDisappear(false);
            EXPECT_FALSE(screen_->recording());
            EXPECT_TRUE(screen_->voiceTooltip()->isHidden());
            EXPECT_EQ(bubbleCount(), before);
        }
        // In both cases the uploader is gone, the server sees the connection close, and no
        // isCancel form field was sent.
        EXPECT_EQ(HttpStreamUpLoadManager::shareInstance()->uploaderCount(), 0u);
        EXPECT_TRUE(server.waitForClose(i));
        EXPECT_EQ(server.received(i).find(R"(name="isCancel")"), std::string::npos);
    }
    // The clock moves past the uploader's reply timeout, so a late timeout notice would have fired
    // before posted is checked.
    clock_->advance(HttpStreamUploader::kReplyTimeoutSeconds + 1);
    settle();
    EXPECT_EQ(posted, 0);
}

// An upload that fails while the button is still held leaves the voice failed, not sending.
TEST_F(ChatScreenVoiceTest, AnUploadThatFailedDuringTheHoldLeavesTheVoiceFailed) {
    RawTcpServer server;
    // The closing script shuts the connection, so the upload fails while the button is still held.
    server.setScript(RawTcpServer::Script::closing());
    uploadTo(server);
    press();
    ASSERT_TRUE(screen_->recording());
    // Waiting for the close before the hold continues makes sure the failure comes before the
    // release.
    ASSERT_TRUE(server.waitForClose(0));
    pump(2.5);
    screen_->tool_record_over();
    settle();
    ASSERT_EQ(bubbleCount(), 1u);
    const auto& bubble = screen_->model()->get_bubble_data().back();
    // down_type 1 is the failed state, as in the delayed-result test, and the database row under
    // the bubble's key also holds message_state 1.
    EXPECT_EQ(bubble->down_type, 1);
    ChatDbProbe probe;
    EXPECT_EQ(
        probe.column("select message_state from chet_db where add_time = '" + bubble->key + "'"),
        std::vector<std::string>{"1"});
}

// Message keys are times to the second, so two conversations can hold the same key: a voice
// result or a played mark of one never touches the other.
TEST_F(ChatScreenVoiceTest, VoiceResultsAndThePlayedMarkStayInTheirConversation) {
    AudioFileUtil::shareInstance()->startObserving();
    const std::string key = "2026-12-12 10:10:00";
    const std::string other = "300400";
    screen_->send_audio_with_key("20261212101000.ogg", key);
    // A voice received from another partner, with the same send_time and state 2, is inserted
    // directly, so two rows share one key.
    chet_message_row received;
    received.send_id = other;
    received.rec_id = kOwn;
    received.mp3 = "20261212101000b.ogg";
    received.send_time = key;
    received.state = 2;
    ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(received));
    settle();
    // Only this screen's own voice becomes a bubble; the other conversation's row does not appear.
    ASSERT_EQ(bubbleCount(), 1u);
    const auto bubble = screen_->model()->get_bubble_data().back();
    ChatDbProbe probe;
    // Reads one column for rows with the shared key in one partner's conversation. Any count other
    // than one row comes back as text such as "<2 rows>", so a result that leaks across shows up
    // in the failure.
    auto column = [&](const std::string& what, const std::string& partner) {
        auto values =
            probe.column("select " + what + " from chet_db where add_time = '" + key +
                         "' and (send_id = '" + partner + "' or rec_id = '" + partner + "')");
        return values.size() == 1 ? values[0] : "<" + std::to_string(values.size()) + " rows>";
    };

    struct Case {
        const char* name;
        std::string partner;  // of the upload
        const char* notice;
        std::string ours, theirs;  // message_state afterwards
        int bubbleState;
    };
    // A failure aimed at the other partner sets only their row to 1, leaving ours and the bubble
    // at 2. A success for ours then sets it to 0 while theirs stays at 1.
    const std::vector<Case> cases = {
        {"the other's upload failed", other, HttpStreamUpLoadManager::kUploadFailNotification, "2",
         "1", 2},
        {"ours was sent", "100200", HttpStreamUpLoadManager::kUploadSuccessNotification, "0", "1",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = fnd::make<AudioUploadInfo>();
        info->send_user_id = kOwn;
        info->to_user_id = c.partner;
        info->uploadKey = key;
        std::thread([&] { fnd::NotificationCenter::defaultCenter().post(c.notice, info); }).join();
        settle();
        // kVoiceResultDelay plus 0.05 lets the delayed result land before the rows are read.
        clock_->advance(message_view_ctl_new::kVoiceResultDelay + 0.05);
        settle();
        EXPECT_EQ(column("message_state", "100200"), c.ours);
        EXPECT_EQ(column("message_state", other), c.theirs);
        EXPECT_EQ(bubble->down_type, c.bubbleState);
    }

    EXPECT_EQ(column("mp3_did_read", other), "0");
    // Playing with the shared key marks only this screen's row as read; the other partner's row
    // with the same key stays at 0.
    screen_->play_mp3_with_path_withAnimation_with_key("/a.ogg", fnd::make<ui::ImageView>(), key);
    EXPECT_EQ(column("mp3_did_read", "100200"), "1");
    EXPECT_EQ(column("mp3_did_read", other), "0");
}

}  // namespace
}  // namespace zorvan::testing
