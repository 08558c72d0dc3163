// The card records page: the frames of each kind of record, the loads and their scrolling, the
// taps that post links, and cells reused across loads.
#include "sections/chat/GRChatView.h"

#include <gtest/gtest.h>

#include <set>

#include "chat_screen_fixture.h"
#include "fnd/file.h"
#include "gfx/pango_text_measurer.h"
#include "sections/chat/ChatInfoSetModel.h"
#include "sections/chat/GRMessageCard.h"
#include "sections/chat/GRMessageCell.h"
#include "support/screens.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
// Half a point per design unit on the 320-point screen.
constexpr float u(float designUnits) {
    // Halves design units to get points, so a 380-unit card is 190 points wide and a 100-unit head
    // offset is 50 points.
    return designUnits / 2;
}

class CardRecordsTest : public ChatScreenTest {
  protected:
    // A card message `ago` seconds old, from the partner or from the user.
    static void card(double ago, bool mine, int style, const std::string& top,
                     const std::string& money = "", const std::string& url = "http://o/1",
                     const std::string& wifi = "") {
        // The user's id and the partner's id swap roles between sender and receiver depending on
        // `mine`. Every card gets the title "查看订单".
        chet_message_row row;
        row.send_id = mine ? kOwn : kPartner;
        row.rec_id = mine ? kPartner : kOwn;
        row.type = "card";
        row.card_style = std::to_string(style);
        row.card_text1 = top;
        row.card_text2 = money;
        row.card_title = "查看订单";
        row.url = url;
        row.wifi_url = wifi;
        // The send time is taken `ago` seconds before the fixture clock's now, so ages such as 3
        // days or 60 seconds are relative to the page's clock.
        row.send_time = fnd::date::format(fnd::Clock::nowSeconds() - ago);
        ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(row));
    }
    // Builds a record in memory only, without the database, for computing frames directly.
    static std::shared_ptr<GRMessageObject> record(bool mine, int style, const std::string& top,
                                                   const std::string& money,
                                                   const std::string& time = "") {
        auto r = fnd::make<GRMessageObject>();
        r->isMeSend = mine;
        r->msgType = "card";
        r->cardStyle = style;
        r->cardTopText = top;
        r->cardMoneyText = money;
        r->time = time;
        return r;
    }
    // The clock is advanced by 1 after layout so that the page's first load has finished by the
    // time open returns.
    void open() {
        page_ = fnd::make<GRChatView>();
        page_->initWithUserId(kPartner);
        page_->view()->setFrame(window_->bounds());
        window_->addSubview(page_->view());
        window_->layoutIfNeeded();
        clock_->advance(1);
    }
    std::shared_ptr<GRMessageCell> cellAt(int row) {
        return std::dynamic_pointer_cast<GRMessageCell>(
            page_->tableView()->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<GRChatView> page_;
};

TEST_F(CardRecordsTest, CardFramesBySideStyleAndTime) {
    // Fixed metrics: a line is 1.2 times its font size high: the top text at 32 units is 19.2
    // points, at 28 units 16.8; the amount at 72 units 43.2.
    const float top0 = 19.2f, top1 = 16.8f, money = 43.2f;
    struct Case {
        const char* name;
        std::shared_ptr<GRMessageObject> r;
        gfx::Rect head, card;
        float height;
    };
    // The card's x position is mirrored by side: the partner's card is at 65, and the user's is at
    // 320 − 65 − 190 = 65. The user's head is at 320 − 50 = 270, against 10 for the partner.
    const float w = 320;
    const float card0 = u(30) + top0 + u(30) + u(70);
    const float card1 = u(30) + top1 + u(40) + money + u(40) + u(70);
    const std::vector<Case> cases = {
        {"partner, style 0",
         record(false, 0, "订单", "¥800"),
         {u(20), 0, 40, 40},
         {u(130), u(20), u(380), card0},
         u(20) + card0 + u(60)},
        {"mine, style 0",
         record(true, 0, "订单", "¥800"),
         {w - u(100), 0, 40, 40},
         {w - u(130) - u(380), u(20), u(380), card0},
         u(20) + card0 + u(60)},
        {"partner, style 1",
         record(false, 1, "订单", "¥800"),
         {u(20), 0, 40, 40},
         {u(130), u(20), u(380), card1},
         u(20) + card1 + u(60)},
        {"time strip",
         record(false, 0, "订单", "", "2026-12-12 10:00:00"),
         {u(20), u(80), 40, 40},
         {u(130), u(100), u(380), card0},
         u(80) + u(20) + card0 + u(60)},
        {"short time",
         record(false, 0, "订单", "", "10:00"),
         {u(20), 0, 40, 40},
         {u(130), u(20), u(380), card0},
         u(20) + card0 + u(60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = GRMessageCellFrames::forRecord(*c.r, w);
        EXPECT_EQ(f.headImageFrame, c.head);
        EXPECT_EQ(f.cardFrame, c.card);
        EXPECT_FLOAT_EQ(f.cellHeight, c.height);
        // The title strip is the card's bottom 35 points. Card records never get a text bubble, so
        // bubbleFrame stays empty.
        EXPECT_EQ(f.cardTitleFrame, gfx::Rect(0, c.card.height() - u(70), u(380), u(70)));
        // A full date such as "2026-12-12 10:00:00" adds a 40-point time strip above the head and
        // the card. A short time such as "10:00" adds none.
        EXPECT_EQ(f.bubbleFrame, gfx::Rect());
    }
    // Style 1 adds the amount between two 40-unit gaps where other styles have one of 30.
    auto one = GRMessageCellFrames::forRecord(*record(false, 1, "订单", "¥800"), w);
    EXPECT_FLOAT_EQ(one.cardMoneyTextFrame.y(), u(30) + top1 + u(40));
    EXPECT_FLOAT_EQ(one.cardMoneyTextFrame.height(), money);
    EXPECT_FLOAT_EQ(one.cardTopTextFrame.height(), top1);
}

TEST_F(CardRecordsTest, TextRecordsGetABubbleOfAtLeastTheirText) {
    auto shortText = fnd::make<GRMessageObject>();
    shortText->content = "好";
    // A record with only text and the default side is laid out as the partner's text bubble.
    auto f = GRMessageCellFrames::forRecord(*shortText, 320);
    // One wide character of 16 by 19.2 points: 19.2 + 52 units is under 100 units, so the
    // bubble is 80 units high.
    EXPECT_EQ(f.bubbleFrame, gfx::Rect(u(120), 0, 16 + u(52), u(80)));
    // The label is inset 13 points inside the 60-point bubble offset, so x = 73, and it is 16 + 10
    // = 26 wide.
    EXPECT_EQ(f.textLabelFrame, gfx::Rect(u(120) + u(26), 0, 16 + u(20), u(80)));
    // The cell height is 19.2 + 36 = 55.2, which follows from the text height rather than the
    // 40-point minimum bubble.
    EXPECT_FLOAT_EQ(f.cellHeight, 19.2f + u(72));
    // Three lines pass 100 units: the bubble follows the text.
    shortText->content = "我们约在公园门口见面吧然后一起去湖边拍一组外景照片";
    auto tall = GRMessageCellFrames::forRecord(*shortText, 320);
    EXPECT_GT(tall.bubbleFrame.height(), u(100));
    shortText->content = "好";
    // On the user's side the bubble is mirrored: 320 − 60 − 42 = 218.
    shortText->isMeSend = true;
    EXPECT_FLOAT_EQ(GRMessageCellFrames::forRecord(*shortText, 320).bubbleFrame.x(),
                    320 - u(120) - 16 - u(52));
}

// Only text chat exists between the pair, so the card page lists nothing, counts no load and stays
// at offset 0.
TEST_F(CardRecordsTest, APairWithoutCardsShowsNothingAndCountsNoLoad) {
    conversation(kPartner, 10, "只聊天不下单");
    open();
    EXPECT_EQ(page_->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(page_->refreshCount(), 0);
    EXPECT_EQ(page_->tableView()->contentOffset().y, 0);
}

TEST_F(CardRecordsTest, OldCardsAreListedAndTheFirstLoadShowsTheNewest) {
    // This card is three days old, while the other eight fall within the last hour. The oldest
    // must still be listed first.
    card(3 * 86400, false, 0, "三天前的订单");
    // Sides alternate with i, and style 1 is used when i is 0, 3 or 6.
    for (int i = 0; i < 8; ++i)
        card(3600 - i * 60, i % 2 == 0, i % 3 == 0 ? 1 : 0, "订单", "¥500");
    open();
    ASSERT_EQ(page_->chatRecordArray().size(), 9u);
    EXPECT_EQ(page_->chatRecordArray().front()->cardTopText, "三天前的订单");
    EXPECT_EQ(page_->refreshCount(), 1);
    auto table = page_->tableView();
    const float bottom = table->contentSize().height - table->bounds().height();
    ASSERT_GT(bottom, 0);
    // The first load scrolls to the bottom, which is the content height minus the table height, so
    // the newest card is in view.
    EXPECT_FLOAT_EQ(table->contentOffset().y, bottom);

    // A pull loads again and keeps the place.
    table->setContentOffset({0, 100});
    // With the offset set to 100, a pull-up load must leave the offset at 100 rather than jumping
    // back to the bottom.
    page_->scrollToPageUp();
    clock_->advance(1);
    EXPECT_EQ(page_->refreshCount(), 2);
    EXPECT_EQ(page_->querySum(), 20);
    EXPECT_FLOAT_EQ(table->contentOffset().y, 100);
}

// The pair's history of every kind, against its cards only; another pair stays out of both.
TEST_F(CardRecordsTest, ChatRecordsHoldThePairsWholeHistoryCardRecordsItsCards) {
    // The pair's text is 120 seconds old and the user's card 60 seconds old, so in both lists the
    // card comes last.
    chet_message_row text;
    text.send_id = kPartner;
    text.rec_id = kOwn;
    text.content = "明天下午三点在外滩拍";
    text.send_time = fnd::date::format(fnd::Clock::nowSeconds() - 120);
    ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(text));
    card(60, true, 0, "订单已确认", "¥800");
    // The copy keeps rec_id as the user and changes only the sender. This is a different pair that
    // includes the user, and neither list may pick it up.
    chet_message_row other = text;
    other.send_id = "300400";
    other.content = "别的对话";
    ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(other));

    struct Case {
        const char* name;
        std::vector<std::shared_ptr<GRMessageObject>> records;
        std::vector<std::string> types;
    };
    const std::vector<Case> cases = {
        {"chat",
         ChatInfoSetModel::chatRecordsWithMyUserId_toUserId(kOwn, kPartner),
         {"normal", "card"}},
        {"cards", ChatInfoSetModel::cardRecordsWithMyUserId_toUserId(kOwn, kPartner), {"card"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> types;
        for (const auto& r : c.records)
            types.push_back(r->msgType);
        EXPECT_EQ(types, c.types);
        ASSERT_FALSE(c.records.empty());
        EXPECT_TRUE(c.records.back()->isMeSend);
        EXPECT_EQ(c.records.back()->cardTopText, "订单已确认");
    }
    // The whole-history list starts with the older text message.
    EXPECT_EQ(cases[0].records.front()->content, "明天下午三点在外滩拍");
}

// Twelve cards and four pull-up loads. The distinct cells seen across all loads may be at most two
// more than the visible count, so each load reuses cells instead of making new ones.
TEST_F(CardRecordsTest, CellsAreReusedAcrossLoads) {
    for (int i = 0; i < 12; ++i)
        card(3600 - i * 60, i % 2 == 0, 0, "订单");
    open();
    std::set<const ui::TableViewCell*> cells;
    for (int load = 0; load < 4; ++load) {
        page_->scrollToPageUp();
        clock_->advance(1);
        page_->tableView()->layoutIfNeeded();
        for (const auto& c : page_->tableView()->visibleCells())
            cells.insert(c.get());
    }
    EXPECT_LE(cells.size(), page_->tableView()->visibleCells().size() + 2);
}

TEST_F(CardRecordsTest, CardTapPostsTheLinkForTheNetwork) {
    struct Case {
        const char* name;
        net::NetworkState network;
        const char* wifi;
        const char* posted;
    };
    const std::vector<Case> cases = {
        {"mobile", net::NetworkState::Mobile, "http://w/1", "http://o/1"},
        {"wifi", net::NetworkState::WiFi, "http://w/1", "http://w/1"},
        {"wifi, short wifi link", net::NetworkState::WiFi, "w/1", "http://o/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pair's messages are deleted before each case so that row 0 holds this case's card.
        chet_info_db::delete_message_with_send_id_with_rec_id(kOwn, kPartner);
        card(60, false, 0, "订单", "", "http://o/1", c.wifi);
        net::Reachability::setOverride(c.network);
        // A fresh counter for each case, so count and lastValue refer to this case's tap only.
        auto taps = count(GRMessageCell::kTapCard);
        open();
        auto cell = cellAt(0);
        ASSERT_TRUE(cell);
        ui::testing::tap(*cell->msgCardImgView()->cardTitleLabel());
        clock_->advance(1);
        EXPECT_EQ(taps->count, 1);
        EXPECT_EQ(taps->lastValue, c.posted);
        page_->view()->removeFromSuperview();
    }
}

// Head taps post the sender's page links stored by syn_info_with_droskid_with_send_id_with_dic.
// The partner has both links, while the user has only "url", which is posted even on WiFi.
TEST_F(CardRecordsTest, HeadTapPostsThePageOfTheSender) {
    general_fun::syn_info_with_droskid_with_send_id_with_dic(
        kPartner, kOwn, {{"url", "http://p/partner"}, {"wifi_url", "http://w/partner"}});
    general_fun::syn_info_with_droskid_with_send_id_with_dic(kOwn, kOwn, {{"url", "http://p/me"}});
    // The partner's card is older, so it is row 0, and the user's card is row 1.
    card(120, false, 0, "订单");
    card(60, true, 0, "订单");
    struct Case {
        const char* name;
        int row;
        net::NetworkState network;
        const char* posted;
    };
    const std::vector<Case> cases = {
        {"partner", 0, net::NetworkState::Mobile, "http://p/partner"},
        {"partner on wifi", 0, net::NetworkState::WiFi, "http://w/partner"},
        {"mine on wifi without a wifi link", 1, net::NetworkState::WiFi, "http://p/me"},
    };
    // The page is opened once, and only the network override changes between taps.
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net::Reachability::setOverride(c.network);
        auto taps = count(GRMessageCell::kTapHead);
        ui::testing::tap(*cellAt(c.row)->userHeadImgView());
        clock_->advance(1);
        EXPECT_EQ(taps->count, 1);
        EXPECT_EQ(taps->lastValue, c.posted);
    }
}

// Pictures are loaded only by name from near_collision_img_support_dir. The partner's address and
// the user's bare name resolve there, while a full path to outside.png is not shown on either
// side.
TEST_F(CardRecordsTest, PicturesComeFromTheMediaFolderNeverFromAPathInTheMessage) {
    const std::string folder = fnd::Sandbox::documentsPath("near_collision_img_support_dir");
    ASSERT_TRUE(fnd::file::createDirectories(folder));
    // A 20×10 white image, so any picture shown is twice as wide as it is high.
    gfx::Context c({20, 10}, 1, false);
    c.setFillColor(gfx::Color::whiteColor());
    c.fillRect({0, 0, 20, 10});
    auto png = c.makeImage();
    // A downloaded thumbnail (its local name), an own picture by bare name, and a file
    // elsewhere that a message might name by its path.
    ASSERT_TRUE(png->writePNG(folder + "/shttp...m.p.jpg"));
    ASSERT_TRUE(png->writePNG(folder + "/own.png"));
    const std::string outside = fnd::Sandbox::documentsPath("outside.png");
    ASSERT_TRUE(png->writePNG(outside));
    struct Case {
        bool mine;
        std::string address;
        bool shown;
    };
    // The outside path is tried on both sides so that neither side reads a path given in the
    // message.
    for (const Case& k : std::vector<Case>{{false, "http://m/p.jpg", true},
                                           {true, "own.png", true},
                                           {false, outside, false},
                                           {true, outside, false}}) {
        SCOPED_TRACE(k.address);
        auto r = std::make_shared<GRMessageObject>();
        r->isMeSend = k.mine;
        r->smallPicUrl = k.address;
        auto cell = fnd::make<GRMessageCell>();
        cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "c");
        cell->setCellIconFrameDic(GRMessageCellFrames::forRecord(*r, 320));
        cell->setMsgObject(r);
        // Expected width of a shown picture: 200 units high is 100 points, and twice as wide gives
        // 200 points.
        EXPECT_EQ(cell->chatPicImgView()->image() != nullptr, k.shown);
        if (k.shown) {
            // Twice as wide as high, 200 units high.
            EXPECT_FLOAT_EQ(cell->chatPicImgView()->frame().width(), 200);
        }
    }
}

// Renders the card page with head pictures for both people and three cards of both styles and
// sides, sent five days, four days and ten minutes ago.
TEST_F(CardRecordsTest, CardRecordsPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    headPicture(kOwn, 2);
    headPicture(kPartner, 3);
    card(5 * 86400, false, 1, "拍摄订单 5月20日 外景人像", "¥800");
    card(4 * 86400, true, 0, "已确认拍摄时间和地点，请准时到达");
    card(600, false, 1, "补拍订单", "¥1200");
    open();
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("chat_card_records.png")));
}

}  // namespace
}  // namespace zorvan::testing
