// The older one-class chat screen: history pages, receiving with labels and the header counter,
// sending text, pictures and voice, results and resends, playback, the awaiting banner, the
// block cover, the reply statistic, and its input area.
#include "sections/chat/message_view_controller.h"

#include <gtest/gtest.h>

#include <lame/lame.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "chat_screen_fixture.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/keychain.h"
#include "fnd/notification_center.h"
#include "gfx/pango_text_measurer.h"
#include "input_field_look.h"
#include "kit/pictures/show_img_view.h"
#include "media/audio_file_player.h"
#include "media/audio_session.h"
#include "media/microphone.h"
#include "net/reachability.h"
#include "older_chat_fixture.h"
#include "sections/chat/NSBubbleData.h"
#include "sections/chat/Quillan.h"
#include "sections/chat/face_emoji_view.h"
#include "service/chat/message_net_work.h"
#include "service/chat/net_work_message_fun.h"
#include "service/voice/AudioUploadInfo.h"
#include "service/voice/HttpStreamUpLoadManager.h"
#include "service/voice/PlayerManager.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/bar_button_item.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/keyboard.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"
#include "ui/render.h"
#include "ui/testing.h"
#include "ui/text_view.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using Screen = message_view_controller;
// This is the partner id used throughout. Stored and incoming messages pass between it and kOwn.
constexpr const char* kPartner = "100200";

// Delegate calls are kept in the order they came; a link is recorded with a "link " prefix.
struct OlderRequests : nav_request_delegate {
    std::vector<std::string> calls;
    void message_end() override { calls.push_back("end"); }
    void open_web_with_url(const std::string& url) override { calls.push_back("link " + url); }
};

class OlderChatScreenTest : public ChatScreenTest {
  protected:
    // Wi-Fi is forced so sends count as online. The microphone permission flag is also stored, so
    // pressing record starts recording at once; the permission test shows that without the flag,
    // the first grant only answers the question.
    void SetUp() override {
        ChatScreenTest::SetUp();
        net::Reachability::setOverride(net::NetworkState::WiFi);
        media::Microphone::reset();
        media::AudioSession::reset();
        fnd::Keychain::set(AudioRecordAndUploadServiceOgg::kPermissionService,
                           AudioRecordAndUploadServiceOgg::kPermissionAccount, "1");
    }
    // The screen is released first. forceQuit is then repeated until no uploader remains, the
    // player is released, and queued work is settled before the shared audio, keyboard and network
    // state is reset.
    void TearDown() override {
        screen_.reset();
        auto manager = HttpStreamUpLoadManager::shareInstance();
        while (manager->uploaderCount() > 0)
            manager->forceQuit();
        PlayerManager::releaseSharedManager();
        settle();
        media::Microphone::reset();
        media::AudioSession::reset();
        ui::Keyboard::shared().reset();
        net::Reachability::clearOverride();
        ChatScreenTest::TearDown();
    }
    // The name defaults to fixture person 1. viewDidAppear is called by hand, and settle lets the
    // background loads started on opening finish.
    void open(const std::string& name = fixturePeople()[1].name) {
        screen_ = fnd::make<Screen>();
        // The screen lays itself out for the view's size when it is made.
        screen_->view()->setFrame(window_->bounds());
        screen_->init_with_rec_id_with_send_id_with_name(kPartner, kOwn, name);
        requests_ = std::make_shared<OlderRequests>();
        screen_->setDelegate(requests_);
        window_->addSubview(screen_->view());
        screen_->viewDidAppear(false);
        window_->layoutIfNeeded();
        settle();
    }
    // Four rounds are run because each step can queue more work for the other: background work can
    // post to the main loop, and a drained main step can start more background work.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            fnd::dispatch::waitForBackgroundIdle(10);
            drain();
        }
    }
    // The fake clock moves in 0.05 s steps and settles after each, so timers fire in order. The
    // 1e-9 guard stops float error from adding a step; for example, 3.0 s gives exactly 60 steps.
    void pump(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            clock_->advance(0.05);
            settle();
        }
    }
    // A bounded wait for something a background request does.
    template <class Pred>
    bool waitFor(Pred pred) {
        // This tries up to 300 rounds with a 10 ms sleep in each, which is at least three seconds.
        // It returns the final check so the caller can assert on it.
        for (int i = 0; i < 300 && !pred(); ++i) {
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return pred();
    }
    // Even rows run partner to own and odd rows own to partner. Texts are numbered, and send times
    // start an hour before clock0, 30 s apart, so stored(3) ends with the partner's message.
    static void stored(int count, const std::string& partner = kPartner) {
        for (int i = 0; i < count; ++i) {
            chet_message_row r;
            r.send_id = i % 2 ? std::string(kOwn) : partner;
            r.rec_id = i % 2 ? partner : std::string(kOwn);
            r.content = "第" + std::to_string(i) + "条";
            r.send_time = fnd::date::format(clock0() - 3600 + i * 30);
            ASSERT_TRUE(chet_info_db::insert_chet_db_info(r));
        }
    }
    static double clock0() { return 1.7e9; }
    // The lambda captures by reference, which holds because the thread is joined before returning.
    // Listeners that hop to the main loop run only on the next settle.
    static void post(const std::string& name, const Json& value) {
        std::thread([&] {
            fnd::NotificationCenter::defaultCenter().postValue(name, value);
        }).join();
    }
    // This builds an incoming message with all media fields empty. A card_style of "1" is what the
    // banner test uses to make the screen ask again.
    static Json incoming(const std::string& from, const std::string& text, const std::string& date,
                         const std::string& cardStyle = "") {
        return Json{{"send_id", from}, {"rec_id", kOwn},   {"text", text},
                    {"date", date},    {"type", "normal"}, {"card_style", cardStyle},
                    {"pic", ""},       {"small_pic", ""},  {"mp3", ""}};
    }
    // This gives the message of the most recently shown alert, or an empty string when none is
    // visible.
    static std::string alertText() {
        auto alerts = ui::AlertView::visibleAlertViews();
        return alerts.empty() ? "" : alerts.back()->message();
    }
    // Each alert is dismissed with button 0, so the next case starts with no alert showing.
    static void closeAlerts() {
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
    }

    std::shared_ptr<Screen> screen_;
    std::shared_ptr<OlderRequests> requests_;
};

TEST_F(OlderChatScreenTest, HistoryOpensWithTheNewestFifteenAndPagesByFifteen) {
    struct Case {
        int stored;
        std::vector<std::size_t> shownAfterPulls;
    };
    // The pages are fifteen long. 40 stored shows 15, 30, then 40, and further pulls stay at 40;
    // 14 stored shows all 14 at once and pulling changes nothing.
    for (const Case& c : std::vector<Case>{{40, {15, 30, 40, 40}}, {14, {14, 14}}}) {
        SCOPED_TRACE(c.stored);
        // Rows from the previous case are deleted because stored only adds to them.
        chet_info_db::delete_message_with_send_id_with_rec_id(kOwn, kPartner);
        stored(c.stored);
        open();
        for (std::size_t i = 0; i < c.shownAfterPulls.size(); ++i) {
            EXPECT_EQ(screen_->shownBubbles().size(), c.shownAfterPulls[i]) << i;
            EXPECT_EQ(screen_->chatTableView()->bubbleDictionary().size(), c.shownAfterPulls[i]);
            screen_->show_more_info();
        }
        // The newest stays last.
        EXPECT_EQ(screen_->shownBubbles().back()->text, "第" + std::to_string(c.stored - 1) + "条");
        // The screen is dropped so the next case opens a fresh one on the new rows.
        screen_.reset();
    }
}

TEST_F(OlderChatScreenTest, OtherConversationsCountInTheHeader) {
    struct Case {
        int before;
        std::string opened, after;
    };
    // The header counts unread messages from other conversations only: 0 plus one shows "消息(1)",
    // and 99 plus one is capped as "消息(99+)".
    for (const Case& c : std::vector<Case>{{0, "消息", "消息(1)"}, {99, "消息(99)", "消息(99+)"}}) {
        SCOPED_TRACE(c.before);
        unread("100300", c.before);
        unread(kPartner, 3);  // the open pair is zeroed on opening
        open();
        EXPECT_EQ(screen_->msgCountLabel()->text(), c.opened);
        post("kitrel_message_key_notify_from_remote_off_line_server",
             incoming("100300", "在吗", "2023-11-14 22:13:20"));
        settle();
        EXPECT_EQ(screen_->msgCountLabel()->text(), c.after);
        // A message from another partner raises the counter but adds no bubble here.
        EXPECT_TRUE(screen_->shownBubbles().empty());
        screen_.reset();
        // The other partner's rows are removed so the next case starts from its own unread count.
        chet_info_db::delete_message_with_send_id_with_rec_id(kOwn, "100300");
    }
}

TEST_F(OlderChatScreenTest, IncomingBubblesGetATimeLabelOnlyAfterAGap) {
    open();
    struct Step {
        double after;  // seconds since the previous message
        bool labelled;
    };
    // The gaps are measured from the previous message. The first message and the one an hour later
    // get a time label; the ones 60 s and 100 s later do not.
    const std::vector<Step> steps = {{0, true}, {60, false}, {100, false}, {3600, true}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        clock_->advance(steps[i].after);
        post("kitrel_message_key_notify_from_remote_off_line_server",
             incoming(kPartner, "好的", fnd::date::nowText()));
        settle();
        ASSERT_EQ(screen_->shownBubbles().size(), i + 1);
        const auto& bubble = screen_->shownBubbles().back();
        // An absent or empty date means the bubble has no time label.
        EXPECT_EQ(bubble->date.value_or("").empty(), !steps[i].labelled);
        EXPECT_EQ(bubble->type, NSBubbleData::kTheirs);
        // A received bubble always has down_type 0, meaning nothing is pending.
        EXPECT_EQ(bubble->down_type, 0);
    }
}

TEST_F(OlderChatScreenTest, SendsStoreRowsPostItemsAndShowBubbles) {
    auto posted = NoticeLog::of(net_work_message_fun::kNewMessageNotification);
    open();
    // Text.
    screen_->inputTextView()->setText("周六上午九点西湖见");
    screen_->send_message();
    // A picture.
    screen_->setPickedImage(gfx::Image::fromFile(demoPicturePath("event-501.jpg")));
    screen_->send_message();
    ASSERT_EQ(posted->values.size(), 2u);
    EXPECT_EQ(fnd::json::text(posted->values[0], "text"), "周六上午九点西湖见");
    // The posted notice names the picture by a 22-character file name and carries no text key.
    // Both the full file and an "s"-prefixed small copy are written to the media folder.
    const std::string picture = fnd::json::text(posted->values[1], "img");
    EXPECT_EQ(picture.size(), 22u);
    EXPECT_FALSE(posted->values[1].contains("text"));
    EXPECT_TRUE(fnd::file::exists(chatMediaFolder() + "/" + picture));
    EXPECT_TRUE(fnd::file::exists(chatMediaFolder() + "/s" + picture));
    ASSERT_EQ(screen_->shownBubbles().size(), 2u);
    // The bubble shows the small copy, while the stored row keeps both names and the last-message
    // table records the full one.
    EXPECT_EQ(screen_->shownBubbles()[1]->img_url, "s" + picture);
    // An online send leaves its bubble at down_type 2 until a result arrives.
    EXPECT_EQ(screen_->shownBubbles()[0]->down_type, 2);
    EXPECT_EQ(screen_->inputTextView()->text(), "");
    const Json window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date(kOwn, kPartner);
    ASSERT_EQ(window["info"].size(), 2u);
    EXPECT_EQ(fnd::json::text(window["info"][1], "small_pic"), "s" + picture);
    EXPECT_EQ(fnd::json::text(window["info"][1], "pic"), picture);
    EXPECT_EQ(fnd::json::text(chet_info_db::chet_last_message_table_with_send_id(kOwn)[0], "pic"),
              picture);

    // Without a network the message is failed but still queued.
    net::Reachability::setOverride(net::NetworkState::None);
    screen_->inputTextView()->setText("在吗");
    screen_->send_message();
    EXPECT_EQ(posted->values.size(), 3u);
    EXPECT_EQ(screen_->shownBubbles().back()->down_type, 1);
}

TEST_F(OlderChatScreenTest, VoiceIsKeptOnlyWhenLongerThanTheMinimumAndNotPosted) {
    auto posted = NoticeLog::of(net_work_message_fun::kNewMessageNotification);
    open();
    // Voice mode is entered once. Each case then starts a recording with pressedRecStop and ends
    // it with send_record.
    screen_->pressedVoiceButton();
    struct Case {
        double seconds;
        bool kept;
    };
    for (const Case& c : std::vector<Case>{{1.0, false}, {3.0, true}}) {
        SCOPED_TRACE(c.seconds);
        const std::size_t before = screen_->shownBubbles().size();
        screen_->pressedRecStop();
        settle();
        // A recording exists at once because SetUp stored the permission flag.
        ASSERT_TRUE(screen_->recording());
        EXPECT_FALSE(screen_->voiceTooltip()->isHidden());
        const std::string key = screen_->recording()->uploadInfo()->uploadKey;
        // One second is under the minimum, so it ends in the too-short alert with no bubble; three
        // seconds is kept.
        pump(c.seconds);
        const std::string temporary = screen_->recording()->recordPath();
        screen_->send_record();
        settle();
        EXPECT_FALSE(screen_->recording());
        EXPECT_TRUE(screen_->voiceTooltip()->isHidden());
        EXPECT_EQ(alertText(), c.kept ? "" : Screen::kTooShortNotice);
        closeAlerts();
        // Whether or not the voice is kept, the temporary recording file is removed.
        if (!temporary.empty()) {
            EXPECT_FALSE(fnd::file::exists(temporary));
        }
        ASSERT_EQ(screen_->shownBubbles().size(), before + (c.kept ? 1 : 0));
        if (!c.kept) continue;
        const auto& bubble = screen_->shownBubbles().back();
        EXPECT_EQ(bubble->key, key);
        // The kept bubble reuses the recording's upload key. Its file name is 22 characters long:
        // 18 followed by ".ogg".
        EXPECT_EQ(bubble->mp3_url.substr(18), ".ogg");
        EXPECT_TRUE(fnd::file::exists(chatMediaFolder() + "/" + bubble->mp3_url));
    }
    // Voice messages never go through the new-message notice.
    EXPECT_TRUE(posted->values.empty());
}

TEST_F(OlderChatScreenTest, ResultsAndResendsChangeTheirBubble) {
    auto posted = NoticeLog::of(net_work_message_fun::kNewMessageNotification);
    open();
    screen_->inputTextView()->setText("第一条");
    screen_->send_message();
    // The clock moves a second between the two sends, so their date-text keys differ.
    clock_->advance(1);
    screen_->inputTextView()->setText("第二条");
    screen_->send_message();
    const auto first = screen_->shownBubbles()[0];
    const auto second = screen_->shownBubbles()[1];
    struct Step {
        std::string notice;
        Json value;
        int first, second;
    };
    // Flag 1 sets a bubble to 0 and flag 0 marks it failed (1). A resend puts it back to waiting
    // (2) and posts it again. A key that matches no bubble changes nothing.
    const std::vector<Step> steps = {
        {net_work_message_fun::kResultNotification, {{"key", first->key}, {"flag", 1}}, 0, 2},
        {net_work_message_fun::kResultNotification, {{"key", second->key}, {"flag", 0}}, 0, 1},
        {"kitrel_resend_image_with_url_notify", second->key, 0, 2},
        {net_work_message_fun::kResultNotification,
         {{"key", "2001-01-01 00:00:00"}, {"flag", 1}},
         0,
         2},
        {"kitrel_resend_image_with_url_notify", "2001-01-01 00:00:00", 0, 2},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        post(steps[i].notice, steps[i].value);
        settle();
        EXPECT_EQ(first->down_type, steps[i].first) << i;
        EXPECT_EQ(second->down_type, steps[i].second) << i;
    }
    // The resend posts the second message again, with the same key and empty media fields.
    ASSERT_EQ(posted->values.size(), 3u);
    EXPECT_EQ(posted->values[2], (Json{{"send", kOwn},
                                       {"rec", kPartner},
                                       {"text", "第二条"},
                                       {"img", ""},
                                       {"mp3", ""},
                                       {"key", second->key}}));
    const Json window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date(kOwn, kPartner);
    // The stored row of the resent message is left at state 2.
    EXPECT_EQ(window["info"][1]["state"], 2);

    // A voice upload result arrives half a second later.
    auto info = fnd::make<AudioUploadInfo>();
    info->uploadKey = first->key;
    // A failed voice upload for the first key is applied about half a second late: still 0 after
    // 0.45 s, and failed after 0.55 s.
    std::thread([&] {
        fnd::NotificationCenter::defaultCenter().post(
            HttpStreamUpLoadManager::kUploadFailNotification, info);
    }).join();
    settle();
    clock_->advance(0.45);
    settle();
    EXPECT_EQ(first->down_type, 0);
    clock_->advance(0.1);
    settle();
    EXPECT_EQ(first->down_type, 1);
}

TEST_F(OlderChatScreenTest, TappingThePlayingVoiceStopsItAnotherSwitches) {
    open();
    auto view = fnd::make<ui::ImageView>();
    struct Step {
        std::string path;
        std::optional<std::string> playing;
    };
    // Tapping the path that is playing stops it, and tapping a different path switches to that
    // one. The sequence alternates so both cases are seen from both states.
    const std::vector<Step> steps = {
        {"/a.ogg", "/a.ogg"}, {"/a.ogg", std::nullopt}, {"/a.ogg", "/a.ogg"},
        {"/b.mp3", "/b.mp3"}, {"/a.ogg", "/a.ogg"},     {"/a.ogg", std::nullopt},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        screen_->play_mp3_with_path_withAnimation_with_key(steps[i].path, view, "k");
        EXPECT_EQ(screen_->playingPath(), steps[i].playing) << i;
        // An MP3 goes to the whole-file player, anything else to the voice player.
        EXPECT_FALSE(screen_->mp3Player());
    }
}

// Two partners' voices that happen to share a message key: playing one marks only that one heard.
TEST_F(OlderChatScreenTest, PlayingAVoiceMarksItHeardOnlyInThisConversation) {
    // Both partners' voice rows use this same send-time text, which is also the key passed to
    // playback.
    const std::string key = fnd::date::format(clock0() - 60);
    for (const std::string partner : {kPartner, "100300"}) {
        chet_message_row r;
        r.send_id = partner;
        r.rec_id = kOwn;
        r.mp3 = "170101_" + partner + ".ogg";
        r.send_time = key;
        ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(r));
    }
    open();
    screen_->play_mp3_with_path_withAnimation_with_key("/a.ogg", fnd::make<ui::ImageView>(), key);
    struct Case {
        std::string partner;
        int heard;
    };
    // Only the row with the open partner is marked heard. The other partner's row, with the same
    // key, stays at 0.
    for (const Case& c : std::vector<Case>{{kPartner, 1}, {"100300", 0}}) {
        SCOPED_TRACE(c.partner);
        const Json window =
            chet_info_db::chet_db_info_with_send_id_rec_id_with_date(kOwn, c.partner);
        ASSERT_EQ(window["info"].size(), 1u);
        EXPECT_EQ(fnd::json::intValue(window["info"][0], "mp3_read"), c.heard);
    }
}

// One second of a 440 Hz tone as MP3, made with LAME as the recorder makes its files.
static std::string olderToneMp3(double seconds) {
    // An 8000 Hz mono tone at amplitude 8000 is encoded; 1.0 s gives 8000 samples.
    const int rate = 8000;
    std::vector<short> pcm(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<short>(8000 * std::sin(2 * std::numbers::pi * 440 * double(i) / rate));
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_init_params(lame);
    // The output has room for twice the sample count plus 7200 bytes, which is 23200 bytes for one
    // second. The flush appends the final frames after the n bytes already written.
    std::vector<unsigned char> out(pcm.size() * 2 + 7200);
    int n =
        lame_encode_buffer(lame, pcm.data(), nullptr, int(pcm.size()), out.data(), int(out.size()));
    n += lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
    lame_close(lame);
    return std::string(reinterpret_cast<const char*>(out.data()), std::size_t(n));
}

TEST_F(OlderChatScreenTest, ARealMp3PlaysToItsEndAndABrokenOneDoesNotStart) {
    open();
    const std::string good = fnd::Sandbox::cachesPath("older-voice.mp3");
    const std::string broken = fnd::Sandbox::cachesPath("older-broken.mp3");
    ASSERT_TRUE(fnd::file::writeAtomic(good, olderToneMp3(1.0)));
    // 600 identical filler bytes give the player a file with an .mp3 name that should not start
    // playing.
    ASSERT_TRUE(fnd::file::writeAtomic(broken, std::string(600, '\x55')));
    auto view = fnd::make<ui::ImageView>();

    screen_->play_mp3_with_path_withAnimation_with_key(good, view, "k");
    ASSERT_TRUE(screen_->mp3Player());
    EXPECT_TRUE(screen_->mp3Player()->isPlaying());
    // LAME adds its delay and padding frames to the second of sound.
    EXPECT_NEAR(screen_->mp3Player()->duration(), 1.0, 0.2);
    // At 0.5 s the player is still present; by 1.2 s the file has played out and the player is
    // gone.
    clock_->advance(0.5);
    drain();
    EXPECT_TRUE(screen_->mp3Player()) << "still playing half way";
    clock_->advance(0.7);
    drain();
    EXPECT_FALSE(screen_->mp3Player()) << "the player goes when the file has played";

    screen_->play_mp3_with_path_withAnimation_with_key(broken, view, "k2");
    EXPECT_FALSE(screen_->mp3Player() && screen_->mp3Player()->isPlaying());
}

TEST_F(OlderChatScreenTest, BannerLoadsForThePairAndGoesOnFailure) {
    open();
    // Opening loads the awaiting banner. The test waits until it exists and is no longer loading.
    ASSERT_TRUE(waitFor([&] { return screen_->confirmTipView() && !screen_->confirmLoading(); }));
    const auto calls = stub_->calls(message_net_work::kPath);
    ASSERT_EQ(calls.size(), 1u);
    // Exactly one request is sent, with the own id as from_send_id and the partner as to_send_id.
    EXPECT_EQ(calls[0].request.form, (std::vector<std::pair<std::string, std::string>>{
                                         {"from_send_id", kOwn}, {"to_send_id", kPartner}}));
    // It slides in from the right edge over 0.6 s.
    const float W = window_->bounds().width();
    // The slide lasts 0.6 s, so after 0.7 s the banner's right edge sits on the window's edge.
    clock_->advance(0.7);
    settle();
    EXPECT_FLOAT_EQ(screen_->confirmTipView()->frame().maxX(), W);

    // An incoming card asks again; failures take the banner away.
    struct Case {
        StubAnswer answer;
        bool shown;
    };
    // An HTTP 500 or truncated JSON removes the banner, and the fixture answer shows it. Each case
    // waits for one more request and for loading to end before checking.
    for (const Case& c :
         std::vector<Case>{{StubAnswer::http(500), false},
                           {StubAnswer::fixture("get_date_info.json"), true},
                           {StubAnswer::raw("{\"code\":\"200\",\"data\":"), false}}) {
        const std::size_t before = stub_->count(message_net_work::kPath);
        stub_->answer(message_net_work::kPath, c.answer);
        post("kitrel_message_key_notify_from_remote_off_line_server",
             incoming(kPartner, "订单", fnd::date::nowText(), "1"));
        ASSERT_TRUE(waitFor([&] {
            return stub_->count(message_net_work::kPath) == before + 1 &&
                   !screen_->confirmLoading();
        }));
        settle();
        EXPECT_EQ(screen_->confirmTipView() != nullptr, c.shown) << c.answer.status;
    }
}

TEST_F(OlderChatScreenTest, BlockedPartnerIsCoveredWithANotice) {
    open();
    EXPECT_TRUE(screen_->unableButton()->isHidden());
    struct Case {
        Json list;
        bool covered;
    };
    // The partner is matched whether user_id is a number or a string. A list that lacks the
    // partner uncovers the screen.
    for (const Case& c : std::vector<Case>{{Json::array({Json{{"user_id", 100200}}}), true},
                                           {Json::array({Json{{"user_id", "100300"}}}), false},
                                           {Json::array({Json{{"user_id", "100200"}}}), true}}) {
        post("MSG_GET_NEW_BLACK_LIST_INFO", c.list);
        settle();
        EXPECT_EQ(screen_->unableButton()->isHidden(), !c.covered) << c.list.dump();
    }
    // Tapping the cover shows the blocked notice.
    ASSERT_TRUE(ui::testing::tap(*screen_->unableButton()));
    EXPECT_EQ(alertText(), Screen::kBlockedNotice);
}

TEST_F(OlderChatScreenTest, TheFirstReplyAfterThePartnerSendsOneStatistic) {
    stored(3);  // the newest stored message is the partner's
    open();
    // Two replies are sent in a row after the partner's message, but only one statistic request
    // should go out.
    for (const char* text : {"好的", "收到"}) {
        screen_->inputTextView()->setText(text);
        screen_->send_message();
    }
    ASSERT_TRUE(waitFor([&] { return stub_->count("/sendserver.css") >= 1; }));
    settle();
    EXPECT_EQ(stub_->count("/sendserver.css"), 1u);
    // The first form value of that request must mention "reply".
    const std::string record = stub_->calls("/sendserver.css")[0].request.form[0].second;
    EXPECT_NE(record.find("\"reply\""), std::string::npos);
}

TEST_F(OlderChatScreenTest, TheSinglePictureViewerShrinksAwayInAFifthOfASecond) {
    open();
    auto viewer = fnd::make<show_img_view>("", window_->bounds());
    screen_->view()->addSubview(viewer);
    // The viewer's x scale is set to 0 at once and the view is removed at the end: still attached
    // at 0.15 s, gone by 0.25 s.
    screen_->end_show_img_view(*viewer);
    EXPECT_FLOAT_EQ(viewer->transform().a, 0);
    clock_->advance(0.15);
    settle();
    EXPECT_TRUE(viewer->superview()) << "still shrinking";
    clock_->advance(0.1);
    settle();
    EXPECT_FALSE(viewer->superview());
}

TEST_F(OlderChatScreenTest, ATappedPictureOpensTheBrowserAtItAndATapTakesItAway) {
    open();
    const std::vector<std::string> pictures{"http://m.example/1.jpg", "http://m.example/2.jpg",
                                            "http://m.example/3.jpg"};
    // Each call feeds an incoming picture message straight into the screen, with the given small
    // and full names.
    auto bubble = [&](const std::string& small, const std::string& big) {
        Json message = incoming(kPartner, "", "2026-12-12 10:00:00");
        message["small_pic"] = small;
        message["pic"] = big;
        screen_->load_data_with_info(message);
    };
    for (const auto& picture : pictures)
        bubble(picture + ".s", picture);
    // A picture whose small one is neither stored nor to be fetched is not browsed.
    const std::string unviewable = "http://m.example/4.jpg";
    bubble("s4.jpg", unviewable);
    settle();
    struct Case {
        std::string tapped;
        int first;
    };
    for (const Case& c : std::vector<Case>{
             {pictures[1], 1}, {unviewable, 2}, {"http://m.example/elsewhere.jpg", 0}}) {
        SCOPED_TRACE(c.tapped);
        screen_->show_img_with_path(c.tapped);
        expectBrowserThenTapItAway(*screen_->view(), pictures, c.first);
    }
}

TEST_F(OlderChatScreenTest, LeavingTellsTheDelegateAndLinksNeedSixCharacters) {
    open();
    // "abc" is under six characters and is ignored. The longer link reaches the delegate, followed
    // by "end" on close.
    screen_->select_web_with_url("abc");
    screen_->select_web_with_url("zorvan://goto?x=1");
    screen_->close_view();
    EXPECT_EQ(requests_->calls, (std::vector<std::string>{"link zorvan://goto?x=1", "end"}));
}

// --- Input area -------------------------------------------------------------------------------

TEST_F(OlderChatScreenTest, BarGrowsWithItsTextUpToAMaximumAndVoiceBringsItBack) {
    open();
    const float H = window_->bounds().height();
    // This builds n lines: the first is "西湖" and each later one is a newline and "第i行".
    auto lines = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += i ? "\n第" + std::to_string(i) + "行" : "西湖";
        return text;
    };
    auto typed = [&](const std::string& text) {
        screen_->inputTextView()->setText(text);
        screen_->textViewDidChange(*screen_->inputTextView());
        return screen_->inputToolBar()->frame();
    };
    const gfx::Rect one = typed("西湖");
    // One line gives a 45-point bar on the window's bottom edge.
    EXPECT_FLOAT_EQ(one.height(), 45);
    EXPECT_FLOAT_EQ(one.maxY(), H);
    const gfx::Rect three = typed(lines(3));
    EXPECT_GT(three.height(), 45);
    EXPECT_FLOAT_EQ(three.maxY(), H);
    // Buttons stand on the bar's bottom edge.
    EXPECT_FLOAT_EQ(screen_->plusButton()->frame().maxY(), three.height());
    // The table ends where the bar begins.
    EXPECT_FLOAT_EQ(screen_->chatTableView()->frame().maxY(), three.y());
    const gfx::Rect many = typed(lines(12));
    // Twelve lines cap the text view at 110 and the bar at 125, which is 15 more than the field.
    EXPECT_FLOAT_EQ(many.height(), 110 + 15);
    EXPECT_FLOAT_EQ(screen_->inputTextView()->frame().height(), 110);
    // Voice mode shrinks the bar back to 45. Leaving it restores 125, because the twelve lines are
    // still in the field.
    screen_->pressedVoiceButton();
    EXPECT_FLOAT_EQ(screen_->inputToolBar()->frame().height(), 45);
    EXPECT_TRUE(screen_->inputTextView()->isHidden());
    EXPECT_FALSE(screen_->recordButton()->isHidden());
    EXPECT_TRUE(screen_->voiceButton()->isSelected());
    screen_->pressedVoiceButton();
    EXPECT_FLOAT_EQ(screen_->inputToolBar()->frame().height(), 125);
    EXPECT_FALSE(screen_->inputTextView()->isHidden());
    EXPECT_TRUE(screen_->recordButton()->isHidden());
    EXPECT_FALSE(screen_->voiceButton()->isSelected());
}

// While the awaiting-confirmation tag shows, typing leaves the table where the user scrolled it;
// a bar that grows still ends the table where the bar begins.
TEST_F(OlderChatScreenTest, TypingUnderTheAwaitingTagLeavesTheTableWhereTheUserScrolledIt) {
    // Forty rows make the table scrollable, so scrolling it to the top is a real choice for the
    // typing to keep.
    stored(40);
    open();
    ASSERT_TRUE(waitFor([&] { return screen_->confirmTipView() && !screen_->confirmLoading(); }));
    // The tag has slid in and the opening's delayed reload has run.
    clock_->advance(1.2);
    settle();
    auto& table = *screen_->chatTableView();
    ASSERT_GT(table.maximumContentOffset().y, 0);
    table.setContentOffset({0, 0});
    auto typed = [&](const std::string& text) {
        screen_->inputTextView()->setText(text);
        screen_->textViewDidChange(*screen_->inputTextView());
        clock_->advance(0.5);
        settle();
    };
    // Single-line edits leave the offset at the top where the user put it.
    for (const std::string text : {"西", "西湖", "西湖见"}) {
        SCOPED_TRACE(text);
        typed(text);
        EXPECT_FLOAT_EQ(table.contentOffset().y, 0);
    }
    // A three-line entry grows the bar. The table must still end at the bar's top and begin below
    // the tag, with 0.01 allowed for float error.
    typed("西湖\n第1行\n第2行");
    EXPECT_FLOAT_EQ(table.frame().maxY(), screen_->inputToolBar()->frame().y());
    EXPECT_GE(table.frame().y() + 0.01f, screen_->confirmTipView()->frame().maxY());
}

TEST_F(OlderChatScreenTest, ReturnKeyAndSendButtonSendOnlyText) {
    auto posted = NoticeLog::of(net_work_message_fun::kNewMessageNotification);
    open();
    auto& field = *screen_->inputTextView();
    EXPECT_EQ(screen_->textView_shouldChangeTextInRange_replacementText(field, {0, 0}, "a"),
              std::optional<bool>(true));
    // The return key never inserts a newline.
    EXPECT_EQ(screen_->textView_shouldChangeTextInRange_replacementText(field, {0, 0}, "\n"),
              std::optional<bool>(false));
    // Sending with an empty field posts nothing.
    screen_->send_face_emoji_info();
    EXPECT_TRUE(posted->values.empty());
    field.setText("到了");
    // With text present, return sends it, so this together with the send button below makes two
    // notices.
    EXPECT_EQ(screen_->textView_shouldChangeTextInRange_replacementText(field, {2, 0}, "\n"),
              std::optional<bool>(false));
    field.setText("马上");
    screen_->send_face_emoji_info();
    EXPECT_EQ(posted->values.size(), 2u);
}

TEST_F(OlderChatScreenTest, EmojiKeyboardTypesAndDeletesWholeFaces) {
    open();
    screen_->press_face();
    clock_->advance(0.25);
    settle();
    auto keyboard = screen_->emojiKeyboard();
    ASSERT_TRUE(keyboard);
    const float H = window_->bounds().height();
    // The emoji keyboard is 176 points high, and the bar rests on top of it.
    EXPECT_FLOAT_EQ(keyboard->frame().y(), H - 176);
    EXPECT_FLOAT_EQ(screen_->inputToolBar()->frame().maxY(), H - 176);
    EXPECT_FALSE(screen_->sendButton()->isHidden());
    EXPECT_FALSE(screen_->dropDownKBButton()->isHidden());
    const std::string face = keyboard->faces()[0];
    screen_->select_face_emoji_with_key("好");
    screen_->select_face_emoji_with_key(face);
    EXPECT_EQ(screen_->inputTextView()->text(), "好" + face);
    // Each delete removes one whole face from the end, then the single character "好".
    screen_->delete_face_emoji(keyboard->faces());
    EXPECT_EQ(screen_->inputTextView()->text(), "好");
    screen_->delete_face_emoji(keyboard->faces());
    EXPECT_EQ(screen_->inputTextView()->text(), "");
    screen_->dropDownKeyBoard();
    clock_->advance(0.25);
    settle();
    EXPECT_FLOAT_EQ(screen_->inputToolBar()->frame().maxY(), H);
    EXPECT_TRUE(screen_->sendButton()->isHidden());
}

TEST_F(OlderChatScreenTest, PlusPanelComesUpOnlyFromOutOfSight) {
    open();
    const float H = window_->bounds().height();
    struct Step {
        std::function<void()> act;
        float panelY, barBottom;
    };
    // A second press keeps the panel up at H - 215. Dropping the keyboard parks the panel at y 700
    // and returns the bar to the bottom; a press brings it back.
    const std::vector<Step> steps = {
        {[&] { screen_->press_plus(); }, H - 215, H - 215},
        {[&] { screen_->press_plus(); }, H - 215, H - 215},
        {[&] { screen_->dropDownKeyBoard(); }, 700, H},
        {[&] { screen_->press_plus(); }, H - 215, H - 215},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].act();
        clock_->advance(0.25);
        settle();
        ASSERT_TRUE(screen_->plusPanel());
        EXPECT_FLOAT_EQ(screen_->plusPanel()->frame().y(), steps[i].panelY) << i;
        EXPECT_FLOAT_EQ(screen_->inputToolBar()->frame().maxY(), steps[i].barBottom) << i;
    }
}

TEST_F(OlderChatScreenTest, KeyboardRaisesTheBarOnceForOneHeight) {
    open();
    const float H = window_->bounds().height();
    auto show = [&](float height) {
        fnd::NotificationCenter::defaultCenter().post(
            ui::kKeyboardWillShowNotification, nullptr,
            Json{{ui::kKeyboardFrameEndUserInfoKey,
                  ui::Keyboard::rectToJson({0, H - height, 320, height})}});
    };
    // A 216-point keyboard lifts the bar to sit on it, and the table ends 45 points higher, at the
    // bar's top.
    show(216);
    EXPECT_FLOAT_EQ(screen_->inputToolBar()->frame().maxY(), H - 216);
    EXPECT_FLOAT_EQ(screen_->chatTableView()->frame().maxY(), H - 216 - 45);
    EXPECT_FALSE(screen_->dropDownKBButton()->isHidden());
    // Half a point more counts as the same height, so the stored height stays 216. A 252-point
    // keyboard moves the bar again.
    show(216.5f);
    EXPECT_FLOAT_EQ(screen_->keyboardHeight(), 216);
    show(252);
    EXPECT_FLOAT_EQ(screen_->inputToolBar()->frame().maxY(), H - 252);
    fnd::NotificationCenter::defaultCenter().post(ui::kKeyboardWillHideNotification);
    clock_->advance(0.25);
    settle();
    EXPECT_FLOAT_EQ(screen_->inputToolBar()->frame().maxY(), H);
    EXPECT_TRUE(screen_->dropDownKBButton()->isHidden());
}

TEST_F(OlderChatScreenTest, PermissionFirstGrantRefusalAndALateAnswer) {
    open();
    struct Case {
        const char* name;
        bool flagBefore;
        bool granted;
        bool releaseFirst;
        bool records;
        std::string notice;
    };
    // Without the flag, the first grant only answers the question and records nothing. A refusal
    // shows the microphone notice, and a release before the answer drops the recording.
    const std::vector<Case> cases = {
        {"first grant", false, true, false, false, ""},
        {"granted", true, true, false, true, ""},
        {"refused", true, false, false, false, Screen::kNoMicrophoneNotice},
        {"released before the answer", true, true, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.flagBefore)
            fnd::Keychain::set(AudioRecordAndUploadServiceOgg::kPermissionService,
                               AudioRecordAndUploadServiceOgg::kPermissionAccount, "1");
        else
            fnd::Keychain::remove(AudioRecordAndUploadServiceOgg::kPermissionService,
                                  AudioRecordAndUploadServiceOgg::kPermissionAccount);
        media::AudioSession::setRecordPermission(c.granted);
        screen_->pressedRecStop();
        EXPECT_TRUE(screen_->permissionQuestionOpen());
        if (c.releaseFirst) screen_->send_record();
        settle();
        EXPECT_FALSE(screen_->permissionQuestionOpen());
        EXPECT_EQ(screen_->recording() != nullptr, c.records);
        EXPECT_EQ(alertText(), c.notice);
        closeAlerts();
        // After every case, whatever the answer, the flag ends up stored as "1".
        EXPECT_EQ(fnd::Keychain::get(AudioRecordAndUploadServiceOgg::kPermissionService,
                                     AudioRecordAndUploadServiceOgg::kPermissionAccount),
                  std::optional<std::string>("1"));
        // rec_over ends any recording so the next case starts from none.
        screen_->rec_over();
        EXPECT_FALSE(screen_->recording());
    }
}

TEST_F(OlderChatScreenTest, PickerScreensGetTheirBarsByStackDepth) {
    open();
    screen_->press_plus();
    auto photos =
        std::dynamic_pointer_cast<ui::Button>(screen_->plusPanel()->viewWithTag(Screen::kPhotoTag));
    ASSERT_TRUE(photos);
    screen_->pick_image(*photos);
    settle();
    ASSERT_TRUE(screen_->picker());
    EXPECT_EQ(screen_->picker()->sourceType(), media::ImagePickerSourceType::PhotoLibrary);
    EXPECT_EQ(screen_->presentedViewController(), screen_->picker());

    struct Case {
        std::size_t depth;
        bool barHidden;
        bool backKey;
    };
    // One screen keeps its bar with a plain left button. Two screens get a left button with an
    // image, and three hide the bar.
    for (const Case& c : std::vector<Case>{{1, false, false}, {2, false, true}, {3, true, false}}) {
        SCOPED_TRACE(c.depth);
        auto nav = fnd::make<ui::NavigationController>();
        std::vector<std::shared_ptr<ui::ViewController>> stack;
        for (std::size_t i = 0; i < c.depth; ++i) {
            stack.push_back(fnd::make<ui::ViewController>());
            stack.back()->setTitle("相册");
        }
        nav->setViewControllers_animated(stack, false);
        screen_->navigationController_willShowViewController_animated(*nav, *stack.back(), true);
        EXPECT_EQ(nav->isNavigationBarHidden(), c.barHidden);
        if (c.barHidden) continue;
        auto item = stack.back()->navigationItem();
        ASSERT_TRUE(item->rightBarButtonItem());
        ASSERT_TRUE(item->leftBarButtonItem());
        auto left = std::dynamic_pointer_cast<ui::Button>(item->leftBarButtonItem()->customView());
        ASSERT_TRUE(left);
        EXPECT_EQ(left->imageForState(ui::ControlState::Normal) != nullptr, c.depth == 2);
    }

    // A picked picture goes through the preview; sending it sends and closes the picker.
    auto posted = NoticeLog::of(net_work_message_fun::kNewMessageNotification);
    // A picked picture pushes a preview, making two screens. Sending from it posts a picture
    // notice and dismisses the picker after 0.5 s.
    screen_->imagePickerController_didFinishPickingImage_editingInfo(
        *screen_->picker(), gfx::Image::fromFile(demoPicturePath("event-502.jpg")), {});
    settle();
    EXPECT_EQ(screen_->picker()->viewControllers().size(), 2u);
    screen_->pick_image_view_send_with_img(nullptr);
    clock_->advance(0.5);
    settle();
    ASSERT_EQ(posted->values.size(), 1u);
    EXPECT_FALSE(fnd::json::text(posted->values[0], "img").empty());
    EXPECT_FALSE(screen_->presentedViewController());
}

TEST_F(OlderChatScreenTest, TheCameraPickersScreensKeepTheirOwnBars) {
    open();
    screen_->press_plus();
    auto camera = std::dynamic_pointer_cast<ui::Button>(
        screen_->plusPanel()->viewWithTag(Screen::kCameraTag));
    ASSERT_TRUE(camera);
    screen_->pick_image(*camera);
    settle();
    auto nav = fnd::make<ui::NavigationController>();
    auto shown = fnd::make<ui::ViewController>();
    // The camera picker's hidden bar stays hidden and gets no right button; cancelling dismisses
    // the picker.
    nav->setViewControllers_animated({shown}, false);
    nav->setNavigationBarHidden_animated(true, false);
    screen_->navigationController_willShowViewController_animated(*nav, *shown, true);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(shown->navigationItem()->rightBarButtonItem());
    screen_->imagePickerControllerDidCancel(*screen_->picker());
    clock_->advance(0.5);
    settle();
    EXPECT_FALSE(screen_->presentedViewController());
}

// --- Pictures of the screen -------------------------------------------------------------------

class OlderChatScreenPictureTest : public OlderChatScreenTest {
  protected:
    // Real Pango text measurement is used for the whole lifetime of this fixture, so rendered
    // pictures use true text sizes.
    gfx::ScopedTextMeasurer pango_{std::make_shared<gfx::PangoTextMeasurer>()};
};

TEST_F(OlderChatScreenPictureTest, OlderChatScreenPicture) {
    const auto& partner = fixturePeople()[1];
    named(kPartner, partner.name, partner.city);
    headPicture(kPartner, 1);
    headPicture(kOwn, 4);
    unread("100300", 4);
    const char* lines[] = {"你好, 看了你的样片, 很喜欢", "谢谢! 这周末有空吗?",
                           "周六上午在沙面拍外景可以吗?", "可以的, 九点沙面见"};
    for (int i = 0; i < 4; ++i) {
        chet_message_row r;
        r.send_id = i % 2 ? std::string(kOwn) : std::string(kPartner);
        r.rec_id = i % 2 ? std::string(kPartner) : std::string(kOwn);
        r.content = lines[i];
        r.send_time = fnd::date::format(clock_->now() - 600 + i * 60);
        chet_info_db::insert_chet_db_info(r);
    }
    open();
    ASSERT_TRUE(waitFor([&] { return screen_->confirmTipView() && !screen_->confirmLoading(); }));
    // The partner is blocked so the cover appears in the picture, and 1.2 s lets the tag finish
    // sliding in.
    post("MSG_GET_NEW_BLACK_LIST_INFO", Json::array({Json{{"user_id", kPartner}}}));
    clock_->advance(1.2);
    settle();
    window_->layoutIfNeeded();
    // The awaiting tag lies above the messages, not over the first time label or a head.
    EXPECT_GE(screen_->chatTableView()->frame().y(), screen_->confirmTipView()->frame().maxY());
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("older_chat_screen.png")));
}

TEST_F(OlderChatScreenPictureTest, OlderChatInputEmojiPicture) {
    open();
    screen_->inputTextView()->setText("周六见");
    screen_->textViewDidChange(*screen_->inputTextView());
    screen_->press_face();
    clock_->advance(1.2);
    settle();
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("older_chat_input_emoji.png")));
    // The typed line stands clear of the field's bottom border, and the send button hides the
    // plus button it lies over: the bar's grey shows round its pink, not the plus's ring.
    EXPECT_EQ(inkOnBottomBorder(*picture, *screen_->inputTextView(), window_->bounds().width()), 0);
    const gfx::Rect send =
        screen_->sendButton()->convertRect_toView(screen_->sendButton()->bounds(), nullptr);
    // This converts points to pixels, so the send button's point frame can be scanned in the
    // rendered picture.
    const float s = float(picture->pixelWidth()) / window_->bounds().width();
    int ring = 0;
    // The scan stays 2 pixels inside each edge to skip blended border pixels. It counts pixels
    // darker than 170 in every channel and expects none.
    for (int y = int(send.minY() * s) + 2; y < int(send.maxY() * s) - 2; ++y)
        for (int x = int(send.minX() * s) + 2; x < int(send.maxX() * s) - 2; ++x) {
            const gfx::Rgba8 p = picture->pixel(x, y);
            if (p.r < 170 && p.g < 170 && p.b < 170) ++ring;
        }
    EXPECT_EQ(ring, 0);
}

}  // namespace
}  // namespace zorvan::testing
