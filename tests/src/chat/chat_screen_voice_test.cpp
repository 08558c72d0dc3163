// Voice on the chat screen: hold-to-talk with its level picture, the minimum length, the voice
// bubble and its file, the delayed upload result, and playing and stopping by tap.
#include <gtest/gtest.h>

#include "chat/NSBubbleData.h"
#include "chat/message_view_ctl_new.h"
#include "chat_db_probe.h"
#include "chat_screen_fixture.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/keychain.h"
#include "fnd/notification_center.h"
#include "media/audio_session.h"
#include "media/microphone.h"
#include "net/reachability.h"
#include "ui/alert_view.h"
#include "ui/image_view.h"
#include "voice/AudioUploadInfo.h"
#include "voice/HttpStreamUpLoadManager.h"
#include "voice/PlayerManager.h"

namespace zorvan::testing {
namespace {

class ChatScreenVoiceTest : public ChatScreenTest {
  protected:
    void SetUp() override {
        ChatScreenTest::SetUp();
        net::Reachability::setOverride(net::NetworkState::WiFi);
        media::Microphone::reset();
        media::AudioSession::reset();
        // Asked before: the answer comes without a first-grant round.
        fnd::Keychain::set(AudioRecordAndUploadServiceOgg::kPermissionService,
                           AudioRecordAndUploadServiceOgg::kPermissionAccount, "1");
        screen_ = std::make_shared<message_view_ctl_new>();
        screen_->init_with_rec_id_with_send_id_with_name("100200", kOwn, "小美");
        screen_->view()->setFrame(window_->bounds());
        window_->addSubview(screen_->view());
        window_->layoutIfNeeded();
    }
    void TearDown() override {
        screen_.reset();
        auto manager = HttpStreamUpLoadManager::shareInstance();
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
        for (int i = 0; i < 4; ++i) {
            fnd::dispatch::waitForBackgroundIdle(10);
            drain();
        }
    }
    // Moves the clock in small steps, letting the recorder's threads keep up.
    void pump(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            clock_->advance(0.05);
            settle();
        }
    }
    void press() {
        screen_->tool_record_start();
        settle();
    }
    std::size_t bubbleCount() const { return screen_->model()->get_bubble_data().size(); }
    static std::string alertText() {
        auto alerts = ui::AlertView::visibleAlertViews();
        return alerts.empty() ? "" : alerts.back()->message();
    }

    std::shared_ptr<message_view_ctl_new> screen_;
};

TEST_F(ChatScreenVoiceTest, HoldToTalkKeepsOnlyRecordingsLongerThanTheMinimum) {
    struct Case {
        double seconds;
        bool cancel;
        bool kept;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {1.0, false, false, message_view_ctl_new::kTooShortNotice},
        {3.0, true, false, ""},
        {3.0, false, true, ""},
    };
    for (const auto& c : cases) {
        const std::size_t before = bubbleCount();
        press();
        ASSERT_TRUE(screen_->recording()) << c.seconds;
        EXPECT_FALSE(screen_->voiceTooltip()->isHidden());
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
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        ASSERT_EQ(bubbleCount(), before + (c.kept ? 1 : 0)) << c.seconds << c.cancel;
        if (!c.kept) continue;

        const auto& bubble = screen_->model()->get_bubble_data().back();
        EXPECT_EQ(bubble->key, key);
        EXPECT_EQ(bubble->down_type, 2);
        ASSERT_EQ(bubble->mp3_url.size(), 22u) << bubble->mp3_url;
        EXPECT_EQ(bubble->mp3_url.substr(18), ".ogg");
        EXPECT_TRUE(fnd::file::exists(message_view_ctl_new::mediaFolder() + "/" + bubble->mp3_url));
        EXPECT_FALSE(fnd::file::exists(temporary));
    }
}

TEST_F(ChatScreenVoiceTest, UploadResultReachesTheBubbleHalfASecondLaterOnTheMainThread) {
    screen_->send_audio_with_key("20261212101000.ogg", "2026-12-12 10:10:00");
    settle();
    ASSERT_EQ(bubbleCount(), 1u);
    const auto& bubble = screen_->model()->get_bubble_data().back();
    ASSERT_EQ(bubble->down_type, 2);

    struct Case {
        const char* notice;
        int state;
    };
    for (const Case c : {Case{HttpStreamUpLoadManager::kUploadFailNotification, 1},
                         Case{HttpStreamUpLoadManager::kUploadSuccessNotification, 0}}) {
        auto info = fnd::make<AudioUploadInfo>();
        info->uploadKey = "2026-12-12 10:10:00";
        std::thread([&] { fnd::NotificationCenter::defaultCenter().post(c.notice, info); }).join();
        settle();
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

}  // namespace
}  // namespace zorvan::testing
