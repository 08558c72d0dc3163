// The chat screen: sending text and pictures, send results and resending, pictures arriving from
// the picker's background job, the raised input bar, the blocked partner, the header and the
// banner of messages awaiting confirmation.
#include "sections/chat/message_view_ctl_new.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "chat_screen_fixture.h"
#include "fnd/date.h"
#include "fnd/file.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "net/reachability.h"
#include "sections/chat/GRMsgConfirmView.h"
#include "sections/chat/NSBubbleData.h"
#include "sections/chat/Quillan.h"
#include "sections/chat/message_group_model.h"
#include "service/GRUserObject.h"
#include "service/chat/message_net_work.h"
#include "service/chat/net_work_message_fun.h"
#include "service/net_word_img_down_load.h"
#include "src/service/chat/chat_db_probe.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Records each navigation request as one string in calls, in arrival order, so a test can compare
// the whole sequence at once; a user request is written as "info <id> <name>".
class Requests : public nav_request_delegate, public fnd::Object {
  public:
    void close_view() override { calls.push_back("close"); }
    void message_end() override { calls.push_back("end"); }
    void open_web_with_url(const std::string& url) override { calls.push_back("link " + url); }
    void message_select_right_by_obj(const std::shared_ptr<GRUserObject>& user) override {
        calls.push_back("info " + user->userId() + " " + user->userName());
    }
    std::vector<std::string> calls;
};

// Records the notices a test cares about, with the thread they came on.
class Notices : public fnd::Object {
  public:
    // The observer closure holds only a weak pointer, so a notice delivered after this recorder is
    // gone is dropped instead of touching a destroyed object.
    void listen(const std::string& name) {
        std::weak_ptr<Notices> weak = self<Notices>();
        fnd::NotificationCenter::defaultCenter().addObserver(
            shared_from_this(), name, [weak, name](const fnd::Notification& n) {
                if (auto s = weak.lock()) s->seen.push_back({name, n.value});
            });
    }
    // Returns the recorded values for one notice name in the order they were posted, or an empty
    // vector when none came.
    std::vector<Json> values(const std::string& name) const {
        std::vector<Json> out;
        for (const auto& [n, v] : seen)
            if (n == name) out.push_back(v);
        return out;
    }
    // Every listened name feeds this one list; tests clear it between cases so each case counts
    // only its own notices.
    std::vector<std::pair<std::string, Json>> seen;
};

class ChatScreenControllerTest : public ChatScreenTest {
  protected:
    // Partner id; it reappears literally as "100200" in the expected link and info strings further
    // down.
    static constexpr const char* kPartner = "100200";

    // WiFi is forced so a send counts as online unless a test overrides it, and the listeners are
    // registered before any screen opens so notices raised during open() are recorded too.
    void SetUp() override {
        ChatScreenTest::SetUp();
        net::Reachability::setOverride(net::NetworkState::WiFi);
        notices_ = fnd::make<Notices>();
        notices_->listen(net_work_message_fun::kNewMessageNotification);
        notices_->listen(message_group_model::kListStateChange);
        notices_->listen(message_group_model::kIconRequest);
    }
    // The screen is released first, while the reachability override and the base fixture it was
    // built under still exist.
    void TearDown() override {
        screen_.reset();
        net::Reachability::clearOverride();
        ChatScreenTest::TearDown();
    }
    // Builds a fresh screen each call, replacing any earlier one; requests_ serves as both
    // delegate and navigation delegate, and the layout plus drain() leave the screen settled
    // before the test acts.
    void open(const std::string& name = "小美") {
        screen_ = std::make_shared<message_view_ctl_new>();
        screen_->init_with_rec_id_with_send_id_with_name(kPartner, kOwn, name);
        requests_ = fnd::make<Requests>();
        screen_->setDelegate(requests_);
        screen_->setNav_delegate(requests_);
        screen_->view()->setFrame(window_->bounds());
        window_->addSubview(screen_->view());
        window_->layoutIfNeeded();
        drain();
    }
    // The bubble list is read straight from the screen's model, so it reflects whatever the last
    // drain() applied.
    const std::vector<std::shared_ptr<NSBubbleData>>& bubbles() const {
        return screen_->model()->get_bubble_data();
    }
    // The payloads of new-message notices, that is, what the screen handed to the send queue.
    std::vector<Json> queued() const {
        return notices_->values(net_work_message_fun::kNewMessageNotification);
    }
    // Message of the most recently shown alert, or an empty string when no alert is visible.
    static std::string alertText() {
        auto alerts = ui::AlertView::visibleAlertViews();
        return alerts.empty() ? "" : alerts.back()->message();
    }
    // Writes the block list as a plist into the documents file that the screen reads, so it must
    // run before open() to take effect at opening.
    static void blockList(const Json& list) {
        ASSERT_TRUE(fnd::plist::archive(
            list, fnd::Sandbox::documentsPath(net_word_img_down_load::kBlackListFile)));
    }
    // Posts a notice from another thread, as the send queue and the service client do.
    static void postFromThread(const std::string& name, const Json& value) {
        // Capturing by reference is sound only because the thread is joined before the function
        // returns; work the screen defers to the main thread still needs drain().
        std::thread([&] {
            fnd::NotificationCenter::defaultCenter().postValue(name, value);
        }).join();
    }

    // A stored partner message, a minute per row apart and older than now.
    void conversation_row(int i) {
        // Rows are partner-to-own messages with content "第<i>条".
        chet_message_row r;
        r.send_id = kPartner;
        r.rec_id = kOwn;
        r.content = "第" + std::to_string(i) + "条";
        // Row 0 is stamped an hour ago and each later row a minute later, so row 39 lands 21
        // minutes ago and every row stays in the past.
        r.send_time = fnd::date::format(fnd::Clock::nowSeconds() - 3600 + 60 * i);
        ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(r));
    }

    std::shared_ptr<message_view_ctl_new> screen_;
    std::shared_ptr<Requests> requests_;
    std::shared_ptr<Notices> notices_;
};

TEST_F(ChatScreenControllerTest, SendingTextStoresShowsAndQueuesIt) {
    open();
    // Empty text is ignored: no bubble and nothing queued.
    screen_->tool_send_text("");
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(queued().empty());

    // The bubble shows "/强" converted to a thumbs-up emoji, while the queue payload and the stored
    // row keep the raw text; down_type 2 is the state that both a fresh send and a resend take.
    screen_->tool_send_text("明天见 /强");
    drain();
    ASSERT_EQ(bubbles().size(), 1u);
    const auto& bubble = bubbles().back();
    EXPECT_EQ(bubble->text, "明天见 \U0001F44D");
    EXPECT_EQ(bubble->type, NSBubbleData::kMine);
    EXPECT_EQ(bubble->down_type, 2);
    EXPECT_EQ(screen_->bubbleTable()->numberOfRowsInSection(0), 1);

    ASSERT_EQ(queued().size(), 1u);
    const Json item = queued().front();
    EXPECT_EQ(item.value("send", ""), kOwn);
    EXPECT_EQ(item.value("rec", ""), kPartner);
    EXPECT_EQ(item.value("text", ""), "明天见 /强");
    // The bubble key links the queued item to its bubble; the same key is the stored row's
    // add_time, which the query below matches on.
    EXPECT_EQ(item.value("key", ""), bubble->key);

    ChatDbProbe db;
    EXPECT_EQ(db.column("select content || '|' || message_state from chet_db where add_time = '" +
                        bubble->key + "'"),
              std::vector<std::string>{"明天见 /强|2"});
}

// With no network the picture bubble takes down_type 1, the same value a failed send result sets.
TEST_F(ChatScreenControllerTest, APictureSentOfflineShowsFailedWithBothFilesWritten) {
    net::Reachability::setOverride(net::NetworkState::None);
    open();
    screen_->send_img(gfx::Image::filled(800, 600, gfx::Color::rgb255(200, 120, 80)));
    drain();
    ASSERT_EQ(bubbles().size(), 1u);
    const auto& bubble = bubbles().back();
    EXPECT_EQ(bubble->down_type, 1);
    const std::string name = bubble->big_img_url;
    // The file name is 14 plus 4 digits and ".jpg", 22 characters in all; the thumbnail uses the
    // same name with an "s" in front.
    ASSERT_EQ(name.size(), 22u) << name;  // 14 + 4 digits and ".jpg"
    EXPECT_EQ(bubble->img_url, "s" + name);

    const std::string folder = message_view_ctl_new::mediaFolder();
    auto full = gfx::Image::fromFile(folder + "/" + name);
    auto thumb = gfx::Image::fromFile(folder + "/s" + name);
    ASSERT_TRUE(full && thumb);
    EXPECT_EQ(full->pixelWidth(), 800);
    // An 800×600 picture gets a 240×240 square thumbnail, while the full file keeps its width.
    EXPECT_EQ(thumb->pixelWidth(), 240);
    EXPECT_EQ(thumb->pixelHeight(), 240);

    // Still handed to the queue, which reports the failure itself.
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued().front().value("img", ""), name);
    EXPECT_FALSE(queued().front().contains("text"));
}

// The cases run in order on one bubble, so each expected state builds on the one before: the
// "other key" result leaves the 1 set by "refused" and triggers no redraw.
TEST_F(ChatScreenControllerTest, SendResultsAndResendChangeOnlyKnownKeys) {
    open();
    screen_->tool_send_text("在吗");
    drain();
    ASSERT_EQ(bubbles().size(), 1u);
    const std::string key = bubbles().back()->key;

    struct Case {
        const char* what;
        Json result;
        int state;
        bool redraw;
    };
    const std::vector<Case> cases = {
        {"sent", {{"flag", 1}, {"key", key}}, 0, true},
        {"failed", {{"flag", -1}, {"key", key}}, 1, true},
        {"refused", {{"flag", 2}, {"key", key}}, 1, true},
        {"other key", {{"flag", 1}, {"key", "2001-01-01 00:00:00"}}, 1, false},
    };
    for (const auto& c : cases) {
        notices_->seen.clear();
        postFromThread(net_work_message_fun::kResultNotification, c.result);
        drain();
        EXPECT_EQ(bubbles().back()->down_type, c.state) << c.what;
        EXPECT_EQ(notices_->values(message_group_model::kListStateChange).size(),
                  c.redraw ? 1u : 0u)
            << c.what;
    }

    // A resend for a key no bubble has queues nothing.
    notices_->seen.clear();
    fnd::NotificationCenter::defaultCenter().postValue(message_view_ctl_new::kResendNotification,
                                                       "2001-01-01 00:00:00");
    drain();
    EXPECT_TRUE(queued().empty());

    // A resend for a known key puts the bubble back to 2 and queues the full payload again, with
    // empty img and mp3 fields for a text message.
    fnd::NotificationCenter::defaultCenter().postValue(message_view_ctl_new::kResendNotification,
                                                       key);
    drain();
    EXPECT_EQ(bubbles().back()->down_type, 2);
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued().front(), (Json{{"send", kOwn},
                                      {"rec", kPartner},
                                      {"text", "在吗"},
                                      {"img", ""},
                                      {"mp3", ""},
                                      {"key", key}}));
}

TEST_F(ChatScreenControllerTest, NinePickerPicturesArriveOneASecondEachStoredShownAndQueued) {
    open();
    // Each picture is handed over on its own background thread, which is joined, and drain() then
    // applies the main-thread work before the counts are checked.
    for (int i = 0; i < 9; ++i) {
        // The picker's job hands each picture over on a background thread.
        std::thread([&] {
            screen_->multiple_pick_send_img(
                gfx::Image::filled(120, 90, gfx::Color::rgb255(20 * i, 100, 200)));
        }).join();
        drain();
        ASSERT_EQ(bubbles().size(), static_cast<std::size_t>(i + 1));
        ASSERT_EQ(queued().size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(queued().back().value("key", ""), bubbles().back()->key);
        EXPECT_EQ(screen_->bubbleTable()->numberOfRowsInSection(0), i + 1);
        // Keys are date-times to the second, so advancing the clock one second between pictures
        // gives each its own key and file name, which is what the two sets of nine below prove.
        clock_->advance(1);
    }
    std::set<std::string> keys, names;
    for (const auto& b : bubbles()) {
        keys.insert(b->key);
        names.insert(b->big_img_url);
    }
    EXPECT_EQ(keys.size(), 9u);
    EXPECT_EQ(names.size(), 9u);
    ChatDbProbe db;
    EXPECT_EQ(db.column("select count(*) from chet_db where big_url != ''"),
              std::vector<std::string>{"9"});
}

TEST_F(ChatScreenControllerTest, RaisedInputLowersOnSwipeOrTouchBeforeTheScreenCloses) {
    open();
    auto table = screen_->bubbleTable();
    // The lowered table height is the window height less two 88-unit bars and the status strip.
    const float lowered = table->frame().height();
    // Sized with the view: between the header and the input bar.
    EXPECT_FLOAT_EQ(lowered,
                    window_->bounds().height() - 2 * design_units(88) - chat_parts::statusHeight());

    // Opening the face panel raises the input bar and shortens the table by 352 units once the 0.3
    // s animation has run, and it shows the drop-down button.
    screen_->inputTool()->press_face();
    ui::testing::advance(0.3);
    EXPECT_FALSE(screen_->dropDownButton()->isHidden());
    EXPECT_FLOAT_EQ(table->frame().height(), lowered - design_units(352));

    // While the bar is raised, a right swipe only lowers it and requests nothing; only a swipe
    // with the bar already down asks to close.
    ASSERT_TRUE(ui::testing::swipe(*screen_->view(), ui::SwipeDirection::Right));
    ui::testing::advance(0.3);
    EXPECT_TRUE(requests_->calls.empty());
    EXPECT_TRUE(screen_->dropDownButton()->isHidden());
    EXPECT_FLOAT_EQ(table->frame().height(), lowered);

    // A touch on the chat area lowers it too.
    screen_->inputTool()->press_face();
    ui::testing::advance(0.3);
    ASSERT_TRUE(ui::testing::tap(*screen_->dropDownButton()));
    ui::testing::advance(0.3);
    EXPECT_TRUE(screen_->dropDownButton()->isHidden());
    EXPECT_TRUE(requests_->calls.empty());

    ASSERT_TRUE(ui::testing::swipe(*screen_->view(), ui::SwipeDirection::Right));
    EXPECT_EQ(requests_->calls, std::vector<std::string>{"close"});
}

TEST_F(ChatScreenControllerTest, BlockedPartnerDisablesInputAndTheNoticeNamesTheHeader) {
    // A block-list entry only needs a user_id matching the partner.
    blockList(Json::array({{{"user_id", kPartner}}}));
    open();
    EXPECT_FALSE(screen_->inputTool()->unable_btn()->isHidden());
    // Tapping the disabled input shows an alert naming the partner in quotes; dismissing it leaves
    // only the next alert visible for the later check.
    screen_->tool_click_unable();
    EXPECT_EQ(alertText(), "你已屏蔽了“小美”, 无法发送信息!");
    ui::AlertView::visibleAlertViews().back()->dismissWithClickedButtonIndex_animated(0, false);

    // Lists announced from the service client's queue take effect on the main thread.
    postFromThread(net_word_img_down_load::kBlackListLoaded, Json::array());
    drain();
    EXPECT_TRUE(screen_->inputTool()->unable_btn()->isHidden());
    postFromThread(net_word_img_down_load::kBlackListLoaded,
                   Json::array({{{"user_id", kPartner}}}));
    drain();
    EXPECT_FALSE(screen_->inputTool()->unable_btn()->isHidden());

    // The alert reads the name from the header at tap time, so renaming the header changes the
    // text.
    screen_->header()->set_name("Mia");
    screen_->tool_click_unable();
    EXPECT_EQ(alertText(), "你已屏蔽了“Mia”, 无法发送信息!");
}

// An empty name shows the partner id in the header; icons are requested whenever a head picture is
// missing, and not when both exist and a name is given.
TEST_F(ChatScreenControllerTest, OpeningWithoutANameShowsTheIdAndAsksForBothUsers) {
    struct Case {
        std::string name;
        bool heads;
        std::string shown;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"", true, kPartner, true},
        {"小美", false, "小美", true},
        {"小美", true, "小美", false},
    };
    for (const auto& c : cases) {
        for (const char* id : {kOwn, kPartner}) {
            // Head pictures are written for both users or both are removed, so each case starts
            // from a known set of files.
            if (c.heads)
                headPicture(id, id == kOwn ? 4 : 1);
            else
                fnd::file::removeAll(fnd::Sandbox::documentsPath(id));
        }
        notices_->seen.clear();
        open(c.name);
        EXPECT_EQ(screen_->header()->get_name(), c.shown) << c.name << c.heads;
        const auto asked = notices_->values(message_group_model::kIconRequest);
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u) << c.name << c.heads;
        if (c.asks && !asked.empty()) {
            // The request payload lists the own id first, then the partner.
            EXPECT_EQ(asked.front(), (Json::array({kOwn, kPartner})));
        }
        // The previous screen's view is detached before the next case opens a new one.
        screen_->view()->removeFromSuperview();
    }
}

TEST_F(ChatScreenControllerTest, LinksAndHeadTapsGoToTheNavigationUnchanged) {
    open();
    screen_->select_web_with_url("abcde");
    screen_->select_web_with_url("zorvan://goto?x=1");
    // Head taps become inner-app goto links carrying the own id and then the partner id; the right
    // bar asks for partner info with the header name, and back asks for the end.
    screen_->select_header_with_mine();
    screen_->select_header_with_else();
    screen_->message_top_bar_select_right();
    screen_->message_top_bar_select_back();
    EXPECT_EQ(requests_->calls, (std::vector<std::string>{
                                    "link zorvan://goto?x=1",
                                    "link zorvan://goto?user_id=1&pid=1220025&type=inner_app",
                                    "link zorvan://goto?user_id=100200&pid=1220025&type=inner_app",
                                    "info 100200 小美", "end"}));
}

TEST_F(ChatScreenControllerTest, OlderPageKeepsItsPlaceANewMessageScrollsToTheEnd) {
    // Forty stored rows exceed one page, so the screen opens showing exactly one page.
    for (int i = 0; i < 40; ++i)
        conversation_row(i);
    open();
    auto table = screen_->bubbleTable();
    ASSERT_EQ(screen_->model()->get_bubble_count(), message_model::kPageSize);
    table->setContentOffset(table->maximumContentOffset());
    table->layoutIfNeeded();
    notices_->seen.clear();

    table->setContentOffset({0, 0});
    // Loading the older page doubles the count without a list-state notice, and the offset stays
    // more than 100 points above the end, keeping the reader's place.
    screen_->show_more_info();
    drain();
    EXPECT_EQ(screen_->model()->get_bubble_count(), 2 * message_model::kPageSize);
    EXPECT_TRUE(notices_->values(message_group_model::kListStateChange).empty());
    EXPECT_LT(table->contentOffset().y, table->maximumContentOffset().y - 100);

    // A new message sends one list-state notice and, after a second, scrolls to the very end.
    screen_->tool_send_text("到了");
    drain();
    ui::testing::advance(1);
    EXPECT_EQ(notices_->values(message_group_model::kListStateChange).size(), 1u);
    EXPECT_FLOAT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
}

TEST_F(ChatScreenControllerTest, ATappedPictureOpensTheBrowserAtItAndATapTakesItAway) {
    const std::vector<std::string> pictures{"http://m.example/1.jpg", "http://m.example/2.jpg",
                                            "http://m.example/3.jpg"};
    // A text row first, then three picture rows a minute apart ten minutes ago, so only the
    // pictures make up the browser's list.
    conversation_row(0);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        chet_message_row r;
        r.send_id = kPartner;
        r.rec_id = kOwn;
        r.pic = r.big_url = pictures[i];
        r.send_time = fnd::date::format(fnd::Clock::nowSeconds() - 600 + 60 * double(i));
        ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(r));
    }
    open();
    struct Case {
        std::string tapped;
        int first;
    };
    for (const Case& c : std::vector<Case>{
             {pictures[1], 1}, {pictures[2], 2}, {"http://m.example/elsewhere.jpg", 0}}) {
        SCOPED_TRACE(c.tapped);
        screen_->show_img_with_path(c.tapped);
        expectBrowserThenTapItAway(*screen_->view(), pictures, c.first);
    }
}

TEST(ChatHeaderCounter, TextByCount) {
    // Counts of zero or below show the bare word, 1 to 99 show the number, and 100 or more show
    // "99+".
    const std::vector<std::pair<int, std::string>> cases = {
        {-3, "消息"},     {0, "消息"},        {1, "消息(1)"},
        {99, "消息(99)"}, {100, "消息(99+)"}, {2500, "消息(99+)"},
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(message_header_bar::counterText(count), text) << count;
}

TEST_F(ChatScreenControllerTest, HeaderCountsFromAnyThreadAndCentresNameWithLevel) {
    open();
    auto header = screen_->header();
    // The count set from another thread is applied on the main thread, so the label changes only
    // after drain().
    std::thread([&] { header->set_unread_num(120); }).join();
    EXPECT_EQ(header->count_label()->text(), "消息");
    drain();
    EXPECT_EQ(header->count_label()->text(), "消息(99+)");

    header->set_name("Ann");
    header->set_level("3");
    const float nameWidth = header->name_label()->frame().width();
    // Name and level form one group 42 units wider than the name, centred in the header, with the
    // level placed 10 units after the name.
    const float group = nameWidth + design_units(42);
    EXPECT_FLOAT_EQ(header->top_view()->frame().width(), group);
    EXPECT_FLOAT_EQ(header->top_view()->frame().x(), header->bounds().width() / 2 - group / 2);
    EXPECT_FLOAT_EQ(header->level_view()->frame().x(), nameWidth + design_units(10));

    // An 80-character name is capped at kMaxNameWidth units.
    header->set_name(std::string(80, 'W'));
    EXPECT_FLOAT_EQ(header->name_label()->frame().width(),
                    design_units(message_header_bar::kMaxNameWidth));
}

TEST_F(ChatScreenControllerTest, AwaitingBannerAndItsOverlay) {
    open();
    auto banner = screen_->confirmBanner();
    EXPECT_TRUE(banner->isHidden());
    // The banner counts the entries in the array and hides again when given an empty one.
    screen_->message_new_pj(Json::array({{{"str", "a"}}}));
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->message_label()->text(), "您有1条待确认消息");
    screen_->message_new_pj(Json::array());
    EXPECT_TRUE(banner->isHidden());

    struct Case {
        int rows;
        float height;
    };
    // The list height is 0, 90 and 360 units for 0, 1 and 6 rows, so six rows get 360 rather than
    // 540.
    for (const Case c : {Case{0, 0}, Case{1, 90}, Case{6, 360}}) {
        GRMsgConfirmModel data;
        for (int i = 0; i < c.rows; ++i)
            data.confirmMsgArr.push_back({{"str", "订单" + std::to_string(i)}, {"url", "u"}});
        std::weak_ptr<GRMsgConfirmView> weak;
        {
            auto overlay = GRMsgConfirmView::open(data, window_->bounds());
            weak = overlay;
            window_->addSubview(overlay->view());
            const gfx::Rect table = overlay->tableView()->frame();
            EXPECT_FLOAT_EQ(table.height(), design_units(c.height)) << c.rows;
            // The veil covers the whole screen, status strip included; the list stands in the
            // middle of the screen below the strip.
            EXPECT_EQ(overlay->view()->frame(), window_->bounds());
            EXPECT_FLOAT_EQ(table.y(), chat_parts::statusHeight() +
                                           (window_->bounds().height() - table.height()) / 2);
        }
        // Nobody holds it but itself.
        ASSERT_FALSE(weak.expired());
        weak.lock()->tapToQuit();
        drain();
        EXPECT_TRUE(weak.expired()) << c.rows;
    }
}

TEST_F(ChatScreenControllerTest, AwaitingRowOpensWifiAddressOnlyOnWifi) {
    struct Case {
        net::NetworkState network;
        Json entry;
        std::vector<Json> posted;
    };
    // WiFi prefers wifi_url, any other network uses url, a missing wifi_url falls back to url, and
    // an entry with no address posts nothing.
    const std::vector<Case> cases = {
        {net::NetworkState::WiFi,
         {{"url", "http://a/1"}, {"wifi_url", "http://w/1"}},
         {"http://w/1"}},
        {net::NetworkState::Mobile,
         {{"url", "http://a/1"}, {"wifi_url", "http://w/1"}},
         {"http://a/1"}},
        {net::NetworkState::WiFi, {{"url", "http://a/1"}}, {"http://a/1"}},
        {net::NetworkState::WiFi, {{"str", "no address"}}, {}},
    };
    auto taps = fnd::make<Notices>();
    taps->listen(GRMsgConfirmView::kTapNotification);
    for (const auto& c : cases) {
        net::Reachability::setOverride(c.network);
        taps->seen.clear();
        GRMsgConfirmModel data;
        // The first entry fills row 0, so the case's entry sits at row 1, whose cell is built on
        // demand below so its button exists.
        data.confirmMsgArr = Json::array({Json{{"str", "x"}}, c.entry});
        auto overlay = GRMsgConfirmView::open(data, window_->bounds());
        window_->addSubview(overlay->view());
        window_->layoutIfNeeded();
        overlay->tableView()->cellForRowAtIndexPath({0, 1});
        ASSERT_GE(overlay->msgCellBtnArr().size(), 1u);
        auto button = overlay->msgCellBtnArr().back();
        ASSERT_EQ(button->tag(), 101);
        ASSERT_TRUE(ui::testing::tap(*button));
        EXPECT_EQ(taps->values(GRMsgConfirmView::kTapNotification), c.posted) << c.entry.dump();
        // Whatever is posted, a tap on the row closes the overlay and removes it from the window.
        EXPECT_FALSE(overlay->view()->superview());
        EXPECT_FALSE(overlay->isOpen());
    }
}

TEST_F(ChatScreenControllerTest, AwaitingRequestPostsBothIdsAndReadsTheList) {
    // The stub's default answer carries two entries.
    const Json list = message_net_work::req_confirm_message_by_send_rec(kOwn, kPartner);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].value("str", ""), "5月20日 外景人像拍摄 ¥800");
    const auto calls = stub_->calls(message_net_work::kPath);
    ASSERT_EQ(calls.size(), 1u);
    const auto& form = calls.front().request.form;
    ASSERT_EQ(form.size(), 2u);
    // The form holds exactly the two ids, own as from_send_id first and partner as to_send_id
    // second.
    EXPECT_EQ(form[0], (std::pair<std::string, std::string>{"from_send_id", kOwn}));
    EXPECT_EQ(form[1], (std::pair<std::string, std::string>{"to_send_id", kPartner}));

    // An HTTP 500 and a data object without a list both yield an empty array.
    for (StubAnswer answer :
         {StubAnswer::http(500), StubAnswer::json(Json{{"data", Json::object()}})}) {
        stub_->answer(message_net_work::kPath, answer);
        EXPECT_EQ(message_net_work::req_confirm_message_by_send_rec(kOwn, kPartner), Json::array());
    }
}

}  // namespace
}  // namespace zorvan::testing
