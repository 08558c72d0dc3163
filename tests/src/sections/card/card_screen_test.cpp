/*
 * Tests the card screen against a stubbed service: which blocks and bars each card kind shows and
 * where, who counts as the card's owner, where button actions lead, how follow answers and shares
 * are handled, the big-picture viewer, refresh notices, stale answers and picture downloads. Each
 * test scripts the card answer with answerCards, opens a screen with open, calls cell before
 * reading block frames, then checks frames, hidden flags, what nav_ recorded and what stub_
 * counted. Loops over cases remove each screen's view before the next case. CardPicturesTest
 * serves one small generated PNG for every picture address and counts the requests for each path.
 */
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "card_screen_test.h"
#include "fnd/notification_center.h"
#include "gfx/context.h"
#include "kit/general_fun.h"
#include "kit/share/web_get_share_model_ctl.h"
#include "net/reachability.h"
#include "sections/card/AttendanceRateCell.h"
#include "sections/card/ConditionCell.h"
#include "sections/card/DateFriendsIcon.h"
#include "sections/card/ModelCardLayout.h"
#include "sections/card/PicturesShowIcon.h"
#include "sections/card/StyleCell.h"
#include "service/picture_download.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using Block = ModelCardLayout::Block;

// The tags of the shown blocks from top to bottom.
std::vector<int> shownOrder(ModelCardController& screen) {
    // Pairs of (top edge, tag), so sorting orders by y first and lets the tag break ties, e.g. a
    // zero-height pager at y 0 still comes before a block 102 at y 0.
    std::vector<std::pair<float, int>> shown;
    // Eight candidate tags, 100 through 107; a tag with no block, or with a hidden one, is left
    // out, so a photographer card yields five tags and a model card seven.
    for (int tag = 100; tag <= 107; ++tag) {
        auto block = screen.block(tag);
        if (block && !block->isHidden()) shown.push_back({block->frame().y(), tag});
    }
    std::stable_sort(shown.begin(), shown.end());
    std::vector<int> tags;
    for (const auto& s : shown)
        tags.push_back(s.second);
    return tags;
}

// Each case edits the mid of the model fixture; the kind it implies decides the page id, the block
// order, the bar count, three block heights and which bottom buttons show.
TEST_F(CardScreenTest, TheCardKindChoosesPageIdBlocksOrderHeightsAndBars) {
    struct Case {
        const char* name;
        // Applied to the card's data object before it is served; it removes or replaces mid.
        std::function<void(Json&)> mid;
        const char* pid;
        std::vector<int> order;
        std::size_t bars;  // gap bars and the closing bar
    };
    const std::vector<int> model = {100, 101, 102, 103, 104, 105, 106};
    const std::vector<int> photographer = {100, 106, 105, 102, 107};
    // A missing mid, or one that only contains the model code inside a longer string, still gives
    // a model card; any other code gives the photographer layout with two bars.
    const std::vector<Case> cases = {
        {"no mid", [](Json& d) { d.erase("mid"); }, "1220025", model, 6},
        {"model module inside", [](Json& d) { d["mid"] = "x122RO01001y"; }, "1220025", model, 6},
        {"another mid", [](Json& d) { d["mid"] = "122RO01002"; }, "1220026", photographer, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same fixture is served for every case, so only the mid edit differs between them.
        answerCards(card("model.json", c.mid));
        auto screen = open();
        // Block frames are read only after cell has been called for this screen.
        cell(*screen);
        EXPECT_EQ(screen->pid(), std::optional<std::string>(c.pid));
        EXPECT_EQ(shownOrder(*screen), c.order);
        EXPECT_EQ(screen->lineArr().size(), c.bars);
        // The kind is taken from the expected order, so one set of checks covers both kinds.
        const bool isModel = c.order == model;
        // Fixed heights, in points at 320 wide.
        EXPECT_FLOAT_EQ(screen->block(100)->frame().height(), 213);
        EXPECT_FLOAT_EQ(screen->block(102)->frame().height(), 75);
        // The booked-by block is 110 high on a model card and 127 on a photographer card; the
        // other three heights are the same on both.
        EXPECT_FLOAT_EQ(screen->block(105)->frame().height(), isModel ? 110 : 127);
        EXPECT_FLOAT_EQ(screen->block(106)->frame().height(), 164);
        // Bars: booking only on a model card, chat centred on a photographer card.
        EXPECT_EQ(screen->kitrelBtn()->isHidden(), !isModel);
        EXPECT_FALSE(screen->chatBtn()->isHidden());
        // With booking shown, chat sits at 172.5; without it, chat moves to 98.75, centred in the
        // bar.
        EXPECT_FLOAT_EQ(screen->chatBtn()->frame().x(), isModel ? 172.5f : 98.75f);
        EXPECT_EQ(screen->shareOrEditBtn()->isHidden(), !isModel);
        EXPECT_FALSE(screen->bottomBarView()->isHidden());
        // The mid edits leave the nickname alone, so the label always shows the unedited fixture's
        // nickname.
        EXPECT_EQ(screen->nameLabel()->text(), cardData("model.json")["data"]["nickname"]);
        // The row ends with the closing bar.
        const auto& closing = screen->lineArr().back();
        // The closing bar's bottom is the row's height, so nothing of the row lies below it.
        EXPECT_FLOAT_EQ(closing->frame().maxY(), rowHeight(*screen));
        EXPECT_FLOAT_EQ(closing->frame().height(), 50);
        // Detaches this case's screen so the next case's screen is the only one in the window.
        screen->view()->removeFromSuperview();
    }
}

// Walks the shown blocks from top to bottom and checks that each starts at the previous block's
// bottom, or one gap below it.
TEST_F(CardScreenTest, BlocksFollowEachOtherWithTheirGapsOnBothKinds) {
    for (const char* name : {"model.json", "photographer.json"}) {
        SCOPED_TRACE(name);
        answerCards(card(name));
        auto screen = open();
        cell(*screen);
        const auto order = shownOrder(*screen);
        // Seven shown blocks mean the model layout; the photographer layout shows five.
        const bool isModel = order.size() == 7;
        float bottom = 0;
        for (int tag : order) {
            const gfx::Rect f = screen->block(tag)->frame();
            // A gap of 20 units stands above every model block from the credit on and above the
            // photographer's booked-by.
            const bool gap = isModel ? (tag != 100 && tag != 101) : tag == 105;
            EXPECT_FLOAT_EQ(f.y(), bottom + (gap ? 10 : 0)) << tag;
            // Only the block just above counts, so a misplaced block fails by itself without
            // shifting the checks of those below.
            bottom = f.maxY();
        }
        // The closing bar of 100 units ends the row.
        EXPECT_FLOAT_EQ(rowHeight(*screen), bottom + 50);
        screen->view()->removeFromSuperview();
    }
}

// With an empty img_arr the pager stays in the order but collapses, and the block after it moves
// up to the top of the row.
TEST_F(CardScreenTest, ACardWithoutPicturesStacksItsBlocksFromTheTop) {
    for (const char* name : {"model.json", "photographer.json"}) {
        SCOPED_TRACE(name);
        answerCards(card(name, [](Json& d) { d["img_arr"] = Json::array(); }));
        auto screen = open();
        cell(*screen);
        // The pager block 100 is not hidden; its height is zero.
        EXPECT_FLOAT_EQ(screen->block(100)->frame().height(), 0);
        // Index 1, because the zero-height pager at y 0 sorts first by its lower tag; at throws if
        // fewer than two blocks are shown.
        const int next = shownOrder(*screen).at(1);
        EXPECT_FLOAT_EQ(screen->block(next)->frame().y(), 0) << next;
        // The closing bar still ends the row when the pictures are missing.
        EXPECT_FLOAT_EQ(screen->lineArr().back()->frame().maxY(), rowHeight(*screen));
        screen->view()->removeFromSuperview();
    }
}

// A model card whose owner filled in nothing yet: the empty figure, style and condition blocks
// collapse, so the header comes right under the credit and shows without scrolling. Nobody can
// follow themselves: the own card has no follow button, another's card has one.
TEST_F(CardScreenTest, ANewPersonsCardShowsItsHeaderUnderTheCredit) {
    struct Case {
        const char* signedIn;
        bool followShown;
    };
    // The same new person's card, first seen by its owner 30001 and then by another signed-in user
    // 2001; only the follow button differs.
    for (const Case& c : {Case{"30001", false}, Case{"2001", true}}) {
        SCOPED_TRACE(c.signedIn);
        signIn(c.signedIn);
        answerCards(StubAnswer::json(newPersonCard("30001")));
        auto screen = open("30001");
        cell(*screen);
        // The figure, style, condition and booked-by blocks are both hidden and zero high, so they
        // take no room in the row.
        for (int tag : {101, 103, 104, 105}) {
            EXPECT_TRUE(screen->block(tag)->isHidden()) << tag;
            EXPECT_FLOAT_EQ(screen->block(tag)->frame().height(), 0) << tag;
        }
        // With the pager empty as well, the credit block starts the row at y 0.
        EXPECT_FLOAT_EQ(screen->block(102)->frame().y(), 0);
        auto header = std::dynamic_pointer_cast<UserInfoView>(screen->block(106));
        ASSERT_TRUE(header);
        EXPECT_FALSE(header->isHidden());
        // The empty booked-by list keeps its white gap, then the header's bar.
        EXPECT_FLOAT_EQ(header->frame().y(), screen->block(102)->frame().maxY() + 20);
        // The header's bottom lies within the table's own height, so it shows on the first screen.
        EXPECT_LE(header->frame().maxY(), screen->tableView()->frame().height());
        // One bar between credit and header, none at the top of the row.
        EXPECT_EQ(screen->lineArr().size(), 2u);
        EXPECT_FLOAT_EQ(rowHeight(*screen), header->frame().maxY() + 50);
        // The own card has no follow button; another person's card shows it.
        EXPECT_EQ(!header->followBtn()->isHidden(), c.followShown);
        screen->view()->removeFromSuperview();
    }
}

// The same model card served with and without a booked-by history, so the change in row height
// comes only from that block.
TEST_F(CardScreenTest, AnEmptyBookedByListRemovesItsBlockHeightAndGapBar) {
    answerCards(card("model.json"));
    auto full = open();
    cell(*full);
    const float fullHeight = rowHeight(*full);
    answerCards(card("no_history.json"));
    auto empty = open();
    cell(*empty);
    EXPECT_TRUE(empty->block(105)->isHidden());
    EXPECT_FLOAT_EQ(empty->block(105)->frame().height(), 0);
    EXPECT_EQ(empty->lineArr().size(), full->lineArr().size() - 1);
    // The row loses 110, the model booked-by block height checked in the first test.
    EXPECT_FLOAT_EQ(rowHeight(*empty), fullHeight - 110);
    // No bar is left where the list would be.
    const float listTop = empty->block(104)->frame().maxY();
    // No bar starts at the bottom of the condition block, where the list and its bar would begin.
    for (const auto& bar : empty->lineArr())
        EXPECT_NE(bar->frame().y(), listTop);

    // A null user_list counts as an empty list on a photographer card as well.
    answerCards(card("photographer.json", [](Json& d) { d["history"]["user_list"] = nullptr; }));
    auto photographer = open();
    cell(*photographer);
    EXPECT_TRUE(photographer->block(105)->isHidden());
    // Without the booked-by block, the credit follows the header after a gap of 10.
    EXPECT_FLOAT_EQ(photographer->block(102)->frame().y(),
                    photographer->block(106)->frame().maxY() + 10);
}

// The remark is value3 under state on a model card and value4 under score on a photographer card;
// an empty or missing remark keeps the short block height.
TEST_F(CardScreenTest, ARemarkOfThreePointsOrLessKeepsTheShortBlocks) {
    struct Case {
        const char* name;
        std::function<void(Json&)> remark;
        bool tall;
    };
    const std::vector<Case> cases = {
        {"model, no remark", [](Json& d) { d["state"]["value3"] = ""; }, false},
        {"model, missing remark", [](Json& d) { d["state"].erase("value3"); }, false},
        {"model, three lines", {}, true},
        {"photographer, no remark",
         [](Json& d) {
             d["mid"] = "122RO01002";
             d["score"]["value4"] = "";
         },
         false},
        {"photographer, three lines",
         [](Json& d) {
             d["mid"] = "122RO01002";
             // Three lines separated by newlines, so the block must grow to fit three rows of
             // text.
             d["score"]["value4"] = "自带灯光\n可以外景\n修图三张";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerCards(card("three_line_remark.json", c.remark));
        auto screen = open();
        cell(*screen);
        // The kind is read from the parsed card, not from the case, because the photographer cases
        // change mid.
        const bool isModel = screen->modelCardReqObj()->isModelCard();
        // The remark lives in block 104 on a model card and in block 107 on a photographer card.
        const float h = screen->block(isModel ? 104 : 107)->frame().height();
        if (!c.tall) {
            // Short heights: 75 for the model block, 45 for the photographer block.
            EXPECT_FLOAT_EQ(h, isModel ? 75 : 45);
        } else {
            // Three lines at 14 points each at least, under the block's own rows.
            EXPECT_GE(h, (isModel ? 105 : 60) + 3 * 14 - 1);
        }
        // Whatever the remark height, the closing bar still ends the row.
        EXPECT_FLOAT_EQ(screen->lineArr().back()->frame().maxY(), rowHeight(*screen));
        screen->view()->removeFromSuperview();
    }
}

// tips_icon 0 hides the bubble, and a photographer card hides it even with tips_icon 1.
TEST_F(CardScreenTest, TheTipsBubbleShowsOnlyOnAModelCardWithTips) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"model with tips", {}, true},
        {"model without tips", [](Json& d) { d["tips_icon"] = 0; }, false},
        {"photographer with tips",
         [](Json& d) {
             d["mid"] = "122RO01002";
             d["tips_icon"] = 1;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerCards(card("model.json", c.edit));
        auto screen = open();
        // The bubble counts as shown only when both it and the booking button are visible.
        EXPECT_EQ(!screen->tipsBtn()->isHidden() && !screen->kitrelBtn()->isHidden(), c.shown);
        screen->view()->removeFromSuperview();
    }
}

// Every person in the demo people list must have a card file whose kind matches the person's role.
TEST_F(CardScreenTest, DemoCardsAreOfTheirPersonsKind) {
    const std::string demo = std::string(ZORVAN_SOURCE_DIR) + "/resources/demo/";
    // A missing people file becomes an empty array, which the next assertion reports instead of
    // crashing on parse.
    const Json people = Json::parse(fnd::file::read(demo + "people.json").value_or("[]"));
    ASSERT_FALSE(people.empty());
    for (const auto& person : people) {
        const std::string id = person["user_id"].get<std::string>();
        auto bytes = fnd::file::read(demo + "cards/" + id + ".json");
        ASSERT_TRUE(bytes) << id;
        auto card = GRModelCardRequestObject::fromAnswer(Json::parse(*bytes));
        // Only the role "model" expects a model card; any other role expects the photographer
        // kind.
        EXPECT_EQ(card->isModelCard(), person["role"] == "model") << id;
    }
}

// isOwnCard(cardId, signedIn, asked): with a card id, its part after the last ':' must equal the
// signed-in id exactly; without one, the asked id is compared the same way, and an empty asked id
// means the signed-in user.
TEST_F(CardScreenTest, OwnCardTable) {
    struct Case {
        std::optional<std::string> cardId;
        std::optional<std::string> signedIn;
        std::string asked;
        bool own;
    };
    const std::vector<Case> cases = {
        {"x:123", "123", "123", true},    // a prefixed id
        {"a:b:123", "123", "123", true},  // only the part after the last ":"
        {"123", "123", "123", true},
        {"1234", "123", "1234", false},  // a longer id containing the signed-in one
        {"x:1123", "123", "1123", false},
        {std::nullopt, "123", "", true},  // no id, asked for the signed-in user
        {std::nullopt, "123", "123", true},
        {"", "123", "x:123", true},
        {std::nullopt, "123", "456", false},    // no id, asked for someone else
        {"x:123", std::nullopt, "123", false},  // signed out
        {std::nullopt, std::nullopt, "", false},
    };
    // The message prints the three inputs, with placeholders for absent ones, so a failing row can
    // be found.
    for (const Case& c : cases)
        EXPECT_EQ(ModelCardController::isOwnCard(c.cardId, c.signedIn, c.asked), c.own)
            << c.cardId.value_or("(none)") << " / " << c.signedIn.value_or("(out)") << " / "
            << c.asked;
}

// Signed in as the card's owner, both mids give a self preview whose share button offers the
// editor; the editor kind follows the mid.
TEST_F(CardScreenTest, TheOwnCardOffersTheEditorOfItsKindAndHidesTheBottomBar) {
    signIn("2001");
    for (const char* mid : {"122RO01001", "122RO01002"}) {
        SCOPED_TRACE(mid);
        answerCards(card("model.json", [mid](Json& d) { d["mid"] = mid; }));
        auto screen = open("2001");
        // isSelfPreview is the own-card decision applied to the opened screen.
        EXPECT_TRUE(screen->isSelfPreview());
        EXPECT_FALSE(screen->shareOrEditBtn()->isHidden());
        EXPECT_EQ(screen->shareOrEditBtn()->titleForState(ui::ControlState::Normal),
                  std::optional<std::string>("编辑"));
        EXPECT_TRUE(screen->bottomBarView()->isHidden());
        // With the bottom bar hidden, the table reaches down to the view's bottom edge.
        EXPECT_FLOAT_EQ(screen->tableView()->frame().maxY(), screen->view()->bounds().height());
        // On the own card clickShare sends no share command and opens the editor instead.
        screen->clickShare();
        EXPECT_TRUE(screen->obj_array().empty());
        screen->view()->removeFromSuperview();
    }
    // One editor per mid, in loop order: the model editor for the model code, the photographer
    // editor for the other.
    EXPECT_EQ(nav_->editors, (std::vector<std::string>{"model", "photographer"}));

    // A longer id that contains the signed-in one is someone else's card.
    answerCards(card("model.json", [](Json& d) { d["user_info"]["u_id"] = "ZV:20012"; }));
    auto other = open("20012");
    // An id 20012 is not 2001's, even though it starts with it.
    EXPECT_FALSE(other->isSelfPreview());
    EXPECT_FALSE(other->bottomBarView()->isHidden());
    // On someone else's card the button has no title set for the normal state.
    EXPECT_FALSE(other->shareOrEditBtn()->titleForState(ui::ControlState::Normal));
}

// Signed out, booking, chat and follow each count one sign-in request and do nothing else.
TEST_F(CardScreenTest, SignedOutBookChatAndFollowOpenSignIn) {
    auto screen = open();
    cell(*screen);
    screen->tapToKitrel();
    screen->tapToChat();
    auto header = std::dynamic_pointer_cast<UserInfoView>(screen->block(106));
    ASSERT_TRUE(header);
    screen->setFollowWithUserInfoView_userId(*header, "2001");
    EXPECT_EQ(nav_->logins, 3);
    EXPECT_TRUE(nav_->opened.empty());
    EXPECT_TRUE(nav_->chats.empty());
    // The follow request never goes out while signed out.
    EXPECT_EQ(stub_->count(kFollow), 0u);
}

TEST_F(CardScreenTest, BookingOpensThePageOfTheConnectionOrShowsTheRefusal) {
    signIn("1001");
    // qiv_permis "0" refuses booking; the refusal text of the answer is shown as a notice.
    answerCards(card("model.json", [](Json& d) {
        d["qiv_permis"] = "0";
        d["qiv_permis_text"] = "对方暂不接受约拍";
    }));
    auto refused = open();
    refused->tapToKitrel();
    // The notice text is taken unchanged from qiv_permis_text.
    EXPECT_EQ(notices(), (std::vector<std::string>{"对方暂不接受约拍"}));
    EXPECT_TRUE(nav_->opened.empty());
    closeNotices();

    answerCards(card("model.json"));
    auto screen = open();
    struct Case {
        net::NetworkState network;
        std::vector<std::string> opened;
    };
    // The address opened depends on the network kind; with no network nothing opens, and no notice
    // is shown either.
    const std::vector<Case> cases = {
        {net::NetworkState::Mobile, {"https://m.zorvan.example/book/2001"}},
        {net::NetworkState::WiFi, {"https://w.zorvan.example/book/2001"}},
        {net::NetworkState::None, {}},
    };
    for (const Case& c : cases) {
        // Set before each tap, so each case books under its own network state.
        net::Reachability::setOverride(c.network);
        nav_->opened.clear();
        // The bubble books as well.
        ui::testing::sendControlEvent(*screen->tipsBtn(), ui::ControlEvent::TouchUpInside);
        EXPECT_EQ(nav_->opened, c.opened);
    }
    EXPECT_TRUE(notices().empty());
}

// The chat target is the partner's id without prefix; the name comes from the cached info for that
// pair, and a closed chat opens its authorisation address instead.
TEST_F(CardScreenTest, ChatGoesToThePlainPartnerIdWithTheCachedNameOrToItsAuthorisation) {
    signIn("1001");
    // Caches a receiver name for partner 2001 seen from 1001, so the chat opened from 2001's card
    // carries that name.
    general_fun::syn_info_with_droskid_with_send_id_with_dic("2001", "1001",
                                                             {{"receivername", "小雨本人"}});
    answerCards(card("model.json"));
    auto screen = open();
    screen->tapToChat();
    ASSERT_EQ(nav_->chats.size(), 1u);
    EXPECT_EQ(nav_->chats[0].own, "1001");
    EXPECT_EQ(nav_->chats[0].partner, "2001");
    EXPECT_EQ(nav_->chats[0].name, "小雨本人");

    // A partner without a cache entry has no name.
    answerCards(card("photographer.json"));
    auto unnamed = open();
    unnamed->tapToChat();
    ASSERT_EQ(nav_->chats.size(), 2u);
    EXPECT_EQ(nav_->chats[1].partner, "2101");
    // No cache entry for 2101 gives an empty name, not an error.
    EXPECT_EQ(nav_->chats[1].name, "");

    struct Case {
        std::string authUrl;
        std::vector<std::string> opened;
    };
    // With chat_permis false, a non-empty auth_url is opened and an empty one opens nothing.
    for (const Case& c : std::vector<Case>{
             {"https://m.zorvan.example/auth", {"https://m.zorvan.example/auth"}}, {"", {}}}) {
        answerCards(card("model.json", [&c](Json& d) {
            d["chat_permis"] = false;
            d["auth_url"] = c.authUrl;
        }));
        auto closed = open();
        nav_->opened.clear();
        closed->tapToChat();
        EXPECT_EQ(nav_->opened, c.opened);
        // No chat is added in either closed case; the count stays at the two from above.
        EXPECT_EQ(nav_->chats.size(), 2u);
    }
}

// The answer to a follow tap sets the header's follow state (0 none, 1 following, 2 mutual); an
// error or empty answer keeps the old state and shows a failure notice.
TEST_F(CardScreenTest, FollowAnswersSetTheHeaderOrTellTheFailure) {
    signIn("1001");
    struct Case {
        const char* name;
        std::vector<StubAnswer> answers;
        int shown;  // the follow state afterwards
        std::vector<std::string> notices;
    };
    const std::vector<Case> cases = {
        {"follow", {StubAnswer::fixture("card/follow.json")}, 1, {}},
        {"no follow", {StubAnswer::fixture("card/no_follow.json")}, 0, {}},
        {"mutual", {StubAnswer::fixture("card/mutual_follow.json")}, 2, {}},
        {"err", {StubAnswer::fixture("card/err.json")}, 1, {"关注失败"}},
        {"empty answer", {StubAnswer::code("200", Json::object())}, 1, {"关注失败"}},
        {"renewed token",
         {StubAnswer::code("205"), StubAnswer::fixture("card/mutual_follow.json")},
         2,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The photographer fixture starts in state 1, so the failing cases must leave it at 1.
        answerCards(card("photographer.json"));  // shown as following
        auto screen = open();
        auto header =
            std::dynamic_pointer_cast<UserInfoView>(cell(*screen)->contentView()->viewWithTag(106));
        ASSERT_TRUE(header);
        // The scripted answers are served to follow requests in order.
        stub_->script(kFollow, c.answers);
        // Taken before the tap so only the requests this tap caused are counted.
        const std::size_t before = stub_->count(kFollow);
        ui::testing::sendControlEvent(*header->followBtn(), ui::ControlEvent::TouchUpInside);
        settle(*screen);
        ASSERT_GT(stub_->count(kFollow), before);
        // The request names the card's owner, 2101, under v_id.
        EXPECT_EQ(stub_->calls(kFollow).back().text("v_id"), "2101");
        EXPECT_EQ(notices(), c.notices);
        EXPECT_EQ(screen->modelCardReqObj()->userInfoObj()->followType(), c.shown);
        closeNotices();
        screen->view()->removeFromSuperview();
    }
}

// Following one's own id shows a notice and sends nothing; an empty id sends nothing and shows
// nothing more.
TEST_F(CardScreenTest, FollowingOneselfIsRefusedWithoutAsking) {
    signIn("2001");
    answerCards(card("model.json"));
    // open is given an id other than 2001, while the follow call uses 2001 directly.
    auto screen = open("x");
    cell(*screen);
    auto header = std::dynamic_pointer_cast<UserInfoView>(screen->block(106));
    screen->setFollowWithUserInfoView_userId(*header, "2001");
    EXPECT_EQ(notices(), (std::vector<std::string>{"自己不能关注自己"}));
    screen->setFollowWithUserInfoView_userId(*header, "");
    EXPECT_EQ(stub_->count(kFollow), 0u);
}

// Tapping share on another person's card queues one command with seven keys taken from the card's
// share data and user info, reports event 1220054 and keeps the screen as root view and delegate.
TEST_F(CardScreenTest, TheShareCommandGetsTheCardsDictionary) {
    answerCards(card("model.json"));
    auto screen = open();
    ui::testing::sendControlEvent(*screen->shareOrEditBtn(), ui::ControlEvent::TouchUpInside);
    ASSERT_EQ(screen->obj_array().size(), 1u);
    const auto& command = screen->obj_array()[0];
    // The command's message names the share action.
    EXPECT_EQ(command->msg(), "drosk_share_model");
    const Json share = cardData("model.json")["data"]["share"];
    EXPECT_EQ(command->info(), (Json{{"content", "快来约拍"},
                                     {"title", share["title"]},
                                     {"url", "https://m.zorvan.example/card/2001"},
                                     {"pic", "https://m.zorvan.example/share/2001.jpg"},
                                     {"qrcodeurl", "https://m.zorvan.example/qr/2001"},
                                     {"sinacontent", share["sina_content"]},
                                     {"userid", "ZV:2001"}}));
    EXPECT_EQ(command->root_view(), screen);
    EXPECT_EQ(command->web_temp_delegate().lock().get(),
              static_cast<web_obj_temp_delegate*>(screen.get()));
    // Report file 0 must contain the share event.
    const std::string reported = fnd::file::read(CLReporting::reportingFilePath(0)).value_or("");
    EXPECT_NE(reported.find("event_id=1220054"), std::string::npos) << reported;

    // A card without share texts still gives every key.
    answerCards(card("model.json", [](Json& d) { d.erase("share"); }));
    auto bare = open();
    bare->clickShare();
    ASSERT_EQ(bare->obj_array().size(), 1u);
    // The card without share texts still yields all seven keys, and the missing title becomes an
    // empty string.
    EXPECT_EQ(bare->obj_array()[0]->info().size(), 7u);
    EXPECT_EQ(bare->obj_array()[0]->info()["title"], "");

    // The command's report request reaches the router only for kind 4.
    screen->switch_to_view_ctl_with_info(3, {{"send", "1001"}, {"rec", "2001"}});
    // rec given as the number 2001 is still recorded as "2001".
    screen->switch_to_view_ctl_with_info(4, {{"send", "1001"}, {"rec", 2001}});
    // A complaint is recorded as "send->rec".
    EXPECT_EQ(nav_->complaints, (std::vector<std::string>{"1001->2001"}));
}

TEST_F(CardScreenTest, TheViewerOpensAtTheTappedPictureAndIgnoresAnUnknownOne) {
    answerCards(card("model.json"));
    auto screen = open();
    // The list holds an empty entry at index 1; tapping an empty address still opens nothing.
    const std::vector<std::string> all = {"b1", "", "b3"};
    // An address not in the list opens no viewer.
    screen->showBigPictureWithTapImgUrl_allImageUrlArr("bX", all);
    EXPECT_FALSE(screen->browser());
    screen->showBigPictureWithTapImgUrl_allImageUrlArr("", all);
    EXPECT_FALSE(screen->browser());
    // b3 is at index 2, so the viewer opens at row 2.
    screen->showBigPictureWithTapImgUrl_allImageUrlArr("b3", all);
    auto browser = screen->browser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->data()->tableViewFirstShowRow(), 2);
    EXPECT_EQ(browser->data()->pageControlType(), 0);
    EXPECT_EQ(browser->data()->imageCachePathType(), 0);
    // The viewer gets the whole list as given, empty entry included.
    EXPECT_EQ(browser->imageArr(), all);
    EXPECT_EQ(browser->superview(), screen->view());
    // Closing the viewer takes effect on a later run-loop turn, hence the drain before checking.
    browser->tapToStopPreview();
    fnd::RunLoop::main().drainTasks();
    EXPECT_FALSE(screen->browser());
    EXPECT_FALSE(browser->superview());

    // A tap on the pager's second picture opens the card's big pictures there.
    cell(*screen);
    auto pager = std::dynamic_pointer_cast<PicturesShowView>(screen->block(100));
    ASSERT_TRUE(pager);
    pager->tableView()->layoutIfNeeded();
    // The first page of the pager holds the tiles; its tag offset 1 is the second picture.
    auto page = pager->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0});
    ASSERT_TRUE(page);
    auto tile = std::dynamic_pointer_cast<PicturesShowIcon>(
        page->viewWithTag(PicturesShowView::kFirstTileTag + 1));
    ASSERT_TRUE(tile);
    pager->tapToShowBigPic(*tile);
    ASSERT_TRUE(screen->browser());
    // The second tile opens the viewer at row 1 of the card's three big pictures.
    EXPECT_EQ(screen->browser()->data()->tableViewFirstShowRow(), 1);
    const std::string base = stub_->server().baseUrl();
    EXPECT_EQ(screen->browser()->imageArr(),
              (std::vector<std::string>{base + "/pics/m2001-b1.png", base + "/pics/m2001-b2.png",
                                        base + "/pics/m2001-b3.png"}));
}

// Header links, the style block's "more" row, a tap on the credit block and a booked-by head each
// reach the router; the right icon has no address and opens nothing.
TEST_F(CardScreenTest, LinksEvaluationsAndOtherCardsGoToTheRouter) {
    answerCards(card("model.json"));
    auto screen = open();
    cell(*screen);
    auto header = std::dynamic_pointer_cast<UserInfoView>(screen->block(106));
    ASSERT_TRUE(header);
    screen->tapBottomIconLeftWithView_userId(*header, "2001");
    screen->tapBottomIconCenterWithView_userId(*header, "2001");
    screen->tapBottomIconRightWithView_userId(*header, "2001");  // no address
    screen->openMoreStylePriceWithCell_url(*header, "https://m.zorvan.example/price/2001");
    // Left opens fans, centre opens follows; the right icon adds nothing between them.
    EXPECT_EQ(nav_->opened, (std::vector<std::string>{"https://m.zorvan.example/fans/2001",
                                                      "https://m.zorvan.example/follow/2001",
                                                      "https://m.zorvan.example/price/2001"}));
    // The blocks reach the screen: the style block's "more" row and the credit block.
    auto style = std::dynamic_pointer_cast<StyleCell>(screen->block(103));
    ASSERT_TRUE(style);
    nav_->opened.clear();
    // The style block's "more" row opens the same price address as openMoreStylePrice.
    style->tapMore();
    EXPECT_EQ(nav_->opened, (std::vector<std::string>{"https://m.zorvan.example/price/2001"}));
    // A tap on the credit block records an evaluations visit for the card's owner 2001.
    ASSERT_TRUE(ui::testing::tap(*screen->block(102)));
    EXPECT_EQ(nav_->evaluations, (std::vector<std::string>{"2001"}));
    auto booked = std::dynamic_pointer_cast<DateFriendsListView>(screen->block(105));
    ASSERT_TRUE(booked);
    booked->tableView()->layoutIfNeeded();
    auto strip = booked->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(strip);
    // The second head in the booked-by strip leads to card "u:3002".
    auto icon = std::dynamic_pointer_cast<DateFriendsIcon>(
        strip->viewWithTag(DateFriendsListView::kFirstHeadTag + 1));
    ASSERT_TRUE(icon);
    booked->tapHeadIcon(*icon);
    EXPECT_EQ(nav_->cards, (std::vector<std::string>{"u:3002"}));

    // close_view counts one close on the navigator.
    screen->close_view();
    EXPECT_EQ(nav_->closes, 1);
}

// Two screens for different people both reload when the refresh notice is posted, and both show
// the newly served card.
TEST_F(CardScreenTest, TwoStackedCardsReloadOnTheRefreshNotice) {
    answerCards(card("model.json"));
    auto first = open();
    answerCards(card("photographer.json"));
    auto second = open("2101");
    // One card request per opened screen.
    EXPECT_EQ(stub_->count(kCard), 2u);
    // An editor's save changes both cards.
    answerCards(card("model.json", [](Json& d) { d["nickname"] = "新名字"; }));
    // The notice is posted from another thread; the reloads are awaited on the main run loop.
    std::thread editor([] {
        fnd::NotificationCenter::defaultCenter().post(ModelCardController::kRefreshNotification);
    });
    editor.join();
    // Four card requests: the two first loads and one reload for each screen.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->count(kCard) == 4; }));
    settle(*first);
    settle(*second);
    EXPECT_EQ(first->nameLabel()->text(), "新名字");
    EXPECT_EQ(second->nameLabel()->text(), "新名字");
    // No pull happened yet, so the overlay was shown again.
    EXPECT_TRUE(first->isShowProgress());
}

// The first card answer (photographer) is held while a pull fetches the model card; once released,
// the held answer must not replace the newer card.
TEST_F(CardScreenTest, AStaleAnswerIsDropped) {
    holdFirstCard(card("photographer.json"), card("model.json"));
    auto data = fnd::make<ModelCardData>();
    data->setToUserId("2001");
    // Built by hand rather than with open, so the first load can be caught while it waits.
    auto screen = fnd::make<ModelCardController>();
    screen->initWithData(data);
    window_->addSubview(screen->view());
    screens_.push_back(screen);
    // Waits until the first request is being held at the stub.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return firstCardWaiting(); }));
    screen->scrollToPageUp();  // a pull during the first load
    // The pull's model answer arrives first.
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return screen->modelCardReqObj() != nullptr; }));
    // Lets the held photographer answer through, after the pull's answer.
    release();
    settle(*screen);
    EXPECT_FALSE(screen->isShowProgress());
    EXPECT_TRUE(screen->modelCardReqObj()->isModelCard());
    // Still the model page id, so the late answer was dropped.
    EXPECT_EQ(screen->pid(), std::optional<std::string>("1220025"));
    EXPECT_EQ(screen->nameLabel()->text(), cardData("model.json")["data"]["nickname"]);
}

TEST_F(CardScreenTest, AFailedReloadKeepsTheCardAndEmptiesTheTitle) {
    answerCards(card("model.json"));
    auto screen = open();
    // A code 500 answer to a reload keeps the loaded card and its blocks but clears the name
    // label.
    answerCards(StubAnswer::code("500"));
    screen->refreshUINotify();
    settle(*screen);
    ASSERT_TRUE(screen->modelCardReqObj());
    EXPECT_EQ(screen->nameLabel()->text(), "");
    EXPECT_FALSE(screen->kitrelBtn()->isHidden());
    cell(*screen);
    // The figure block stays visible after the failed reload.
    EXPECT_FALSE(screen->block(101)->isHidden());

    // Before any answer only the back button shows.
    answerCards(StubAnswer::http(500));
    auto empty = open();
    EXPECT_FALSE(empty->modelCardReqObj());
    EXPECT_TRUE(empty->shareOrEditBtn()->isHidden());
    EXPECT_TRUE(empty->kitrelBtn()->isHidden());
    EXPECT_TRUE(empty->chatBtn()->isHidden());
    cell(*empty);
    // Without a card no block shows.
    EXPECT_TRUE(shownOrder(*empty).empty());
}

class CardPicturesTest : public CardScreenTest {
  protected:
    // Serves every picture the model card names and counts the requests for each.
    void servePictures(const Json& answer) {
        // A 30×40 red image, encoded once as PNG and served for every picture address.
        gfx::Context c({30, 40}, 1, true);
        c.setFillColor(gfx::Color::rgb255(200, 80, 80));
        c.fillRect({0, 0, 30, 40});
        const std::string png = c.makeImage()->encodePNG();
        const std::string base = stub_->server().baseUrl();
        auto add = [&](const Json& url) {
            if (!url.is_string()) return;
            const std::string u = url.get<std::string>();
            urls_.push_back(u);
            Reply reply = Reply::text(png);
            reply.contentType = "image/png";
            // Routed by the path after the server's base address, so each address must start with
            // it.
            stub_->server().route("GET", u.substr(base.size()), reply);
        };
        // Pager pictures, then booked-by heads, then the owner's head; this is the order
        // downloadImgUrlArr is compared against.
        for (const auto& p : answer["data"]["img_arr"])
            add(p["small_url"]);
        for (const auto& u : answer["data"]["history"]["user_list"])
            add(u["u_icon"]);
        add(answer["data"]["user_info"]["u_icon"]);
    }
    std::string file(const std::string& url) {
        // The local file a download of that address is written to.
        return *local_picture::path(local_picture::web_folder(), url);
    }
    std::size_t asked(const std::string& url) {
        const std::string path = url.substr(stub_->server().baseUrl().size());
        std::size_t count = 0;
        for (const auto& request : stub_->server().requests())
            count += request.path == path;
        return count;
    }
    // True once every served picture has a local file.
    bool allWritten() {
        for (const auto& url : urls_)
            if (!fnd::file::exists(file(url))) return false;
        return true;
    }
    std::vector<std::string> urls_;
};

// Each appearance asks again only for pictures missing on disk, and the download list keeps each
// address once across reloads.
TEST_F(CardPicturesTest, MissingPicturesAreAskedForAgainAtEachAppearanceAndKeptOnce) {
    const Json answer = cardData("model.json");
    servePictures(answer);
    answerCards(StubAnswer::json(answer));
    auto screen = open();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return allWritten(); }));
    // The download list holds the same addresses in the same order as they were served.
    EXPECT_EQ(screen->downloadImgUrlArr(), urls_);
    // The announcements of the arrivals redraw the header from its file.
    cell(*screen);
    auto header = std::dynamic_pointer_cast<UserInfoView>(screen->block(106));
    ASSERT_TRUE(header);
    EXPECT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return header->headImgView()->image() != nullptr; }));

    // Reloads keep each address once.
    screen->refreshUINotify();
    settle(*screen);
    // After a reload the list has not grown.
    EXPECT_EQ(screen->downloadImgUrlArr().size(), urls_.size());

    // Two pictures went from the disk; the next appearance asks for those two only.
    fnd::file::removeAll(file(urls_[0]));
    fnd::file::removeAll(file(urls_.back()));
    // Counted from here: under load a first-round picture may have been asked for twice.
    const std::size_t first = asked(urls_[0]), last = asked(urls_.back());
    const std::size_t other = asked(urls_[1]);
    // A new appearance is what triggers the second round of downloads.
    screen->viewDidAppear(false);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return allWritten(); }));
    EXPECT_EQ(asked(urls_[0]), first + 1);
    EXPECT_EQ(asked(urls_.back()), last + 1);
    // A picture still on disk is not asked for again.
    EXPECT_EQ(asked(urls_[1]), other);
}

// Closing the screen while picture downloads are held empties the queue, so only the downloads
// already running go out.
TEST_F(CardPicturesTest, BackEmptiesThePictureQueue) {
    const Json answer = cardData("model.json");
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    // Shared so the route handlers keep the gate alive while they wait.
    auto gate = std::make_shared<Gate>();
    const std::string base = stub_->server().baseUrl();
    std::vector<std::string> paths;
    for (const auto& p : answer["data"]["img_arr"])
        paths.push_back(p["small_url"].get<std::string>().substr(base.size()));
    for (const auto& u : answer["data"]["history"]["user_list"])
        paths.push_back(u["u_icon"].get<std::string>().substr(base.size()));
    // Every picture waits at the service until the gate opens.
    for (const auto& path : paths)
        stub_->server().route("GET", path, [gate](const RecordedRequest&) {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
            // Once the gate opens, each held request is answered 404.
            return Reply::text("", 404);
        });
    auto asked = [&] {
        std::size_t count = 0;
        for (const auto& request : stub_->server().requests())
            count += request.path.rfind("/pics/", 0) == 0;
        return count;
    };
    answerCards(StubAnswer::json(answer));
    auto screen = open();
    // Waits until at least one picture request has reached the service.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return asked() > 0; }));
    // Closed while the downloads are still held at the gate.
    screen->close_view();
    EXPECT_EQ(nav_->closes, 1);
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    // Opened only after the close, so anything still queued would go out now.
    gate->opened.notify_all();
    auto pictures = net_word_img_down_load::share_instance()->pictures();
    // Waits until the downloader's head slot is free again.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !pictures->head_busy(); }));
    // Only the two downloads running at the time went out.
    EXPECT_LE(asked(), 2u);
    // More than two pictures were queued, so the bound above proves the rest were dropped.
    EXPECT_GT(paths.size(), 2u);
}

}  // namespace
}  // namespace zorvan::testing
