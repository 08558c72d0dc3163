// The older conversation list: rows from the chat database, badges, the guarded long-press
// delete, the section keys, the names asked for, the no-network banner and the title's mark.
#include "sections/chat/createChatList_View_Controller.h"

#include <gtest/gtest.h>

#include <thread>

#include "chat_screen_fixture.h"
#include "gfx/pango_text_measurer.h"
#include "older_chat_fixture.h"
#include "sections/chat/message_group_model.h"
#include "service/chat/Emoji.h"
#include "service/net_word_img_down_load.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/table_view_cell.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using List = createChatList_View_Controller;

// ListOwner records each delegate call as a string, so a test can compare both the order and the
// arguments of what the list asks its owner to do. An opened conversation is recorded as "open
// <own> <partner> <name>".
struct ListOwner : chet_list_delegate {
    std::vector<std::string> calls;
    void chet_list_with_send_id_with_rec_id_with_name(const std::string& own,
                                                      const std::string& partner,
                                                      const std::string& name) override {
        calls.push_back("open " + own + " " + partner + " " + name);
    }
    void show_qiv_web_view() override { calls.push_back("qiv"); }
    void show_mine_web_view() override { calls.push_back("mine"); }
    void show_wai_web_view() override { calls.push_back("wai"); }
};

class OlderListTest : public ChatScreenTest {
  protected:
    // The list is released before the base teardown runs. The waiting-confirmation dictionary on
    // the shared download client is then emptied, so a dictionary set by one test does not carry
    // into the next.
    void TearDown() override {
        list_.reset();
        if (auto client = net_word_img_down_load::share_instance())
            client->set_wait_for_check_msg_dic(Json::object());
        ChatScreenTest::TearDown();
    }
    // Tests seed conversations, names and unread counts before calling this, because the rows are
    // read when the list is built. The connection's callback ignores its argument. The view fills
    // the window and is laid out, and drain runs the pending work before any row is inspected.
    void open() {
        list_ = fnd::make<List>();
        list_->use_connection(mtqq_fun::create_driven([](double) {}));
        list_->init_with_rec_id(kOwn);
        owner_ = std::make_shared<ListOwner>();
        list_->delegate = owner_;
        list_->view()->setFrame(window_->bounds());
        window_->addSubview(list_->view());
        window_->layoutIfNeeded();
        drain();
    }
    std::shared_ptr<ui::TableViewCell> row(int index) {
        window_->layoutIfNeeded();
        return list_->chatTableView()->cellForRowAtIndexPath({0, index});
    }
    std::string text(int index, int tag) {
        auto cell = row(index);
        if (!cell) return "<none>";
        auto view = cell->contentView()->viewWithTag(tag);
        if (auto badge = std::dynamic_pointer_cast<ui::ImageView>(view);
            badge && tag == List::kBadgeTag)
            view = badge->viewWithTag(List::kBadgeNumberTag);
        auto label = std::dynamic_pointer_cast<ui::Label>(view);
        return label ? label->text() : "<none>";
    }
    // Stores one raw message from `partner` to kOwn, with `key` as its send time. The long-press
    // test uses it to check that deleting a conversation removes only that partner's stored
    // messages.
    static void message(const std::string& partner, const std::string& key,
                        const std::string& content) {
        chet_message_row r;
        r.send_id = partner;
        r.rec_id = kOwn;
        r.content = content;
        r.send_time = key;
        ASSERT_TRUE(chet_info_db::insert_chet_db_info(r));
    }

    std::shared_ptr<List> list_;
    std::shared_ptr<ListOwner> owner_;
};

// The second argument to conversation() is the age in seconds, and rows come newest first. So 60
// gives "1分钟前", 7200 gives "2小时前" and 3 × 86400 gives "3天前". A voice file shows "[语音]" and an
// image shows "[图片]", and a face code in the text is replaced by its mapped emoji.
TEST_F(OlderListTest, RowsShowTheLastMessageOfEachPartner) {
    conversation("100200", 60, "周六" + Emoji::face_codes()[0] + "西湖见");
    conversation("100300", 7200, "", "", "170101.ogg");
    conversation("100400", 3 * 86400, "", "s170101.jpg");
    named("100200", "小美", "杭州");
    named("100300", "阿杰", "上海");
    headPicture("100200", 6);
    open();
    ASSERT_EQ(list_->chatTableView()->numberOfRowsInSection(0), 3);
    struct Case {
        int row;
        std::string name, summary, time;
        bool ownHead;
    };
    // Row 2 (100400) has no stored name, so its name label is empty. Only 100200 has a stored
    // head, so the other rows show head_icon.png.
    const std::vector<Case> cases = {
        {0, "小美",
         "周六" + Emoji::return_reflect_emoji_dic().at(Emoji::face_codes()[0]) + "西湖见",
         "1分钟前", true},
        {1, "阿杰", "[语音]", "2小时前", false},
        {2, "", "[图片]", "3天前", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(text(c.row, List::kNameTag), c.name);
        EXPECT_EQ(text(c.row, List::kTimeTag), c.time);
        EXPECT_EQ(text(c.row, List::kSummaryTag), c.summary);
        auto head = std::dynamic_pointer_cast<ui::Button>(
            row(c.row)->contentView()->viewWithTag(List::kHeadTag));
        ASSERT_TRUE(head && head->imageForState(ui::ControlState::Normal));
        // A row shows the default head image exactly when the partner has no head picture of its
        // own.
        EXPECT_EQ(
            head->imageForState(ui::ControlState::Normal) == gfx::Image::named("head_icon.png"),
            !c.ownHead);
    }
}

// Only 100300 lacks a name, so a single icon request notice goes out carrying just that id. The
// named 100200 is left out.
TEST_F(OlderListTest, AsksOnceForPartnersWithoutAName) {
    conversation("100200", 60, "在吗");
    conversation("100300", 90, "好的");
    named("100200", "小美");
    auto asked = NoticeLog::of(message_group_model::kIconRequest);
    open();
    ASSERT_EQ(asked->values.size(), 1u);
    EXPECT_EQ(asked->values[0], Json::array({"100300"}));
}

// A list opened before any contact name was known shows the names the contacts refresh brings.
TEST_F(OlderListTest, NamesArrivingWithTheContactsRefreshShowInTheRows) {
    // Names stored after open() stay out of the rows until the kIconDownloaded notice arrives.
    // Here it is posted from another thread and joined, then drain lets the list handle it before
    // the rows are read.
    conversation("100200", 60, "在吗");
    conversation("100300", 90, "好的");
    open();
    EXPECT_EQ(text(0, List::kNameTag), "");
    named("100200", "小美");
    named("100300", "阿杰");
    std::thread([] {
        fnd::NotificationCenter::defaultCenter().post(message_group_model::kIconDownloaded);
    }).join();
    drain();
    EXPECT_EQ(text(0, List::kNameTag), "小美");
    EXPECT_EQ(text(1, List::kNameTag), "阿杰");
}

// Rows are newest first: 100200 at 60 s, 100300 at 90 s, 100400 at 120 s. An unread count of 7
// shows "7" and 100 shows "99+". The tab starts at the uncapped total 7 + 100 = 107.
TEST_F(OlderListTest, BadgesInRowsAndOnTheTab) {
    conversation("100200", 60, "在吗");
    conversation("100300", 90, "好的");
    conversation("100400", 120, "收到");
    unread("100300", 7);
    unread("100400", 100);
    open();
    // The waiting dictionary is set after open(), so reload_tbl is needed before row 0 shows its
    // two waiting messages.
    net_word_img_down_load::share_instance()->set_wait_for_check_msg_dic(
        Json{{"100200", Json::array({Json{{"msg", "约拍确认"}}, Json{{"msg", "约拍确认"}}})}});
    list_->reload_tbl();
    struct Case {
        int row;
        std::string badge, waiting;
        float summaryWidth;
    };
    // Row 0 has waiting messages, so its summary narrows from 240 to 145 to make room for
    // "2条待确认消息". The other rows keep the full width.
    for (const Case& c :
         std::vector<Case>{{0, "", "2条待确认消息", 145}, {1, "7", "", 240}, {2, "99+", "", 240}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(text(c.row, List::kBadgeTag), c.badge);
        EXPECT_EQ(text(c.row, List::kWaitingTag), c.waiting);
        auto summary = row(c.row)->contentView()->viewWithTag(List::kSummaryTag);
        EXPECT_FLOAT_EQ(summary->frame().width(), c.summaryWidth);
        auto badge = std::dynamic_pointer_cast<ui::ImageView>(
            row(c.row)->contentView()->viewWithTag(List::kBadgeTag));
        // The badge image is present only when the row has a badge number.
        EXPECT_EQ(badge->image() != nullptr, !c.badge.empty());
    }
    EXPECT_EQ(list_->tabBadgeText(), "107");

    // A refresh caps the tab at 99+, from any thread.
    std::thread([] {
        fnd::NotificationCenter::defaultCenter().post("kitrel_bottom_set_num");
    }).join();
    drain();
    EXPECT_EQ(list_->tabBadgeText(), "99+");
    EXPECT_FALSE(list_->tabBadge()->isHidden());

    // A tap shows the plain total again and zeroes only the row.
    list_->tableView_didSelectRowAtIndexPath(*list_->chatTableView(), {0, 2});
    EXPECT_EQ(text(2, List::kBadgeTag), "");
    EXPECT_EQ(list_->tabBadgeText(), "107");
    ASSERT_EQ(owner_->calls.size(), 1u);
    // The recorded call holds kOwn, the partner 100400 and an empty name, because that partner has
    // no stored name.
    EXPECT_EQ(owner_->calls[0], "open 1 100400 ");
}

// A hold of 1.2 seconds brings up the confirmation. Each press in the loop must show exactly one
// alert, even after two presses, and its message uses the stored name 小美.
TEST_F(OlderListTest, LongPressDeletesOnlyAConfirmedConversation) {
    conversation("100200", 60, "在吗");
    conversation("100300", 90, "好的");
    named("100200", "小美");
    message("100200", "2026-12-12 10:00:00", "在吗");
    message("100300", "2026-12-12 10:01:00", "好的");
    open();
    auto press = [&](int index) {
        auto cell = row(index);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::testing::longPress(*cell, 1.2));
        drain();
    };
    struct Case {
        int button;
        std::size_t rowsAfter;
    };
    // Order matters. Button 1 leaves both rows, and because the second pass can still raise an
    // alert, the guard is also cleared after a cancel. Button 0 then deletes row 0, leaving 1 row.
    for (const Case& c : std::vector<Case>{{1, 2}, {0, 1}}) {
        SCOPED_TRACE(c.button);
        press(0);
        press(0);  // the guard: one alert only
        auto alerts = ui::AlertView::visibleAlertViews();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), "提示");
        EXPECT_EQ(alerts[0]->message(), "删除小美的记录!");
        alerts[0]->pressButtonAtIndex(c.button);
        drain();
        EXPECT_EQ(list_->talk_info_array().size(), c.rowsAfter);
        EXPECT_EQ(list_->chatTableView()->numberOfRowsInSection(0), static_cast<int>(c.rowsAfter));
    }
    // Deleting the conversation also removes every stored message with 100200. The one message
    // with 100300 stays, and the stored data is dumped if it does not.
    EXPECT_EQ(
        chet_info_db::chet_db_info_with_send_id_rec_id_with_date(kOwn, "100200")["info"].size(),
        0u);
    EXPECT_EQ(
        chet_info_db::chet_db_info_with_send_id_rec_id_with_date(kOwn, "100300")["info"].size(), 1u)
        << chet_info_db::chet_db_info_with_send_id_rec_id_with_date(kOwn, "100300").dump();
    // The guard is cleared: the next press asks again.
    press(0);
    EXPECT_EQ(ui::AlertView::visibleAlertViews().size(), 1u);
}

// Both bars stay hidden at open, and there are three section keys. Only the first press, key 1,
// reaches the owner, as "mine". The later presses of keys 2 and 0, and the direct wai_Btn_Click,
// add nothing.
TEST_F(OlderListTest, SectionKeysWorkOncePerScreenAndTheBarsStayHidden) {
    open();
    EXPECT_TRUE(list_->topBar()->isHidden());
    EXPECT_TRUE(list_->bottomBar()->isHidden());
    ASSERT_EQ(list_->sectionKeys().size(), 3u);
    list_->sectionKeys()[1]->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    list_->sectionKeys()[2]->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    list_->sectionKeys()[0]->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    list_->wai_Btn_Click();
    EXPECT_EQ(owner_->calls, std::vector<std::string>{"mine"});
}

// The banner is hidden at open. States 0 and 1 show it and state 2 hides it, whether the state
// comes through the notification posted off the main thread or through mqtt_connect_current_state.
TEST_F(OlderListTest, NoNetworkBannerFollowsTheConnectionState) {
    open();
    EXPECT_TRUE(list_->toolTipView()->isHidden());
    struct Case {
        int state;
        bool viaNotice;
        bool hidden;
    };
    // Each case starts from the state left by the previous one. So {0, delegate} checks that the
    // banner comes back after {2, notice} hid it, and {2, delegate} hides it again.
    for (const Case& c : std::vector<Case>{{0, true, false},
                                           {1, true, false},
                                           {2, true, true},
                                           {0, false, false},
                                           {2, false, true}}) {
        SCOPED_TRACE(std::to_string(c.state) + (c.viaNotice ? " notice" : " delegate"));
        if (c.viaNotice) {
            std::thread([state = c.state] {
                fnd::NotificationCenter::defaultCenter().postValue(mtqq_fun::kStateNotification,
                                                                   state);
            }).join();
            drain();
        } else {
            list_->mqtt_connect_current_state(c.state);
        }
        EXPECT_EQ(list_->toolTipView()->isHidden(), c.hidden);
    }
}

// The title label carries a subview tagged 898989 from the moment the list opens. The
// download-message notice, posted from another thread, removes it.
TEST_F(OlderListTest, TitleMarkComesDownWhenMessagesAreLoaded) {
    open();
    EXPECT_TRUE(list_->messageLabel()->viewWithTag(898989));
    std::thread([] {
        fnd::NotificationCenter::defaultCenter().post("kitrel_down_load_message_notify");
    }).join();
    drain();
    EXPECT_FALSE(list_->messageLabel()->viewWithTag(898989));
}

// Real Pango text measuring is used so the picture shows true text sizes. Partner 100400 has no
// stored head and shows the default one. It has 120 unread, which shows as "99+", and 100200 gets
// one waiting message.
TEST_F(OlderListTest, OlderConversationListPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    conversation("100200", 120, "周六上午沙面拍外景, 可以吗?");
    conversation("100300", 3600, "", "", "170101.ogg");
    conversation("100400", 2 * 86400, "", "s170101.jpg");
    conversation("100500", 8 * 86400, "样片已发邮箱, 请查收");
    // Partners from the shared fixture people; the third has no head picture stored.
    const struct {
        const char* id;
        int person;
        bool head;
    } partners[] = {
        {"100200", 1, true}, {"100300", 4, true}, {"100400", 5, false}, {"100500", 2, true}};
    for (const auto& p : partners) {
        named(p.id, fixturePeople()[p.person].name, fixturePeople()[p.person].city);
        if (p.head) headPicture(p.id, p.person);
    }
    unread("100200", 3);
    unread("100400", 120);
    open();
    net_word_img_down_load::share_instance()->set_wait_for_check_msg_dic(
        Json{{"100200", Json::array({Json{{"msg", "约拍确认"}}})}});
    list_->reload_tbl();
    // State 2 hides the no-network banner before the picture is taken.
    list_->mqtt_connect_current_state(2);
    window_->layoutIfNeeded();
    // Heads of any file size are shown at the cell's head size.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto head = std::dynamic_pointer_cast<ui::Button>(
            row(i)->contentView()->viewWithTag(List::kHeadTag));
        ASSERT_TRUE(head && head->currentImage());
        EXPECT_EQ(head->currentImage()->size(), head->bounds().size);
    }
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("older_conversation_list.png")));
}

}  // namespace
}  // namespace zorvan::testing
