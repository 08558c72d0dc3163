/*
 * Checks that GRModelCardRequestObject::fromAnswer turns a JSON answer into a card whose blocks
 * (figure, history, pictures, score, style and price, conditions, owner, share) give their fields
 * as optional text. One full fixture pins each field. Table tests then show three things: the card
 * kind comes from "mid"; flags and counters accept texts, numbers and booleans and fall back to
 * false or 0; and missing or wrong-typed blocks still give every block object with empty fields.
 * The last test reads RequestSetFollowObject's "result" the same way.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "service/GRModelCardRequestObject.h"
#include "src/service/record_test_support.h"

namespace zorvan::testing {
namespace {

using nlohmann::json;
using Text = std::optional<std::string>;

TEST(CardRecordsTest, FullAnswerFillsEveryBlock) {
    // The fixture answer is model_card.json, so editing that file means editing the expectations
    // below.
    auto card = GRModelCardRequestObject::fromAnswer(recordFixture("model_card.json"));
    ASSERT_TRUE(card);
    // This mid counts as a model card; the CardKind table shows a different module in the same
    // position does not.
    EXPECT_EQ(card->mid(), Text("122RO01001"));
    EXPECT_TRUE(card->isModelCard());
    EXPECT_EQ(card->nickNameStr(), Text("小雨"));

    // Dereferenced without a check; the malformed-blocks test asserts every block is present even
    // for empty or non-object answers.
    const auto& figure = *card->figureObj();
    EXPECT_EQ(figure.bwhSizeStr(), Text("84-60-88"));
    EXPECT_EQ(figure.cupSizeStr(), Text("B"));
    // Numeric members come back as their decimal text, not as nullopt.
    EXPECT_EQ(figure.heightStr(), Text("168"));  // a number in the answer
    EXPECT_EQ(figure.weightStr(), Text("48"));

    // The history's users carry the person's name in gradeValueStr, not in userName.
    const auto& history = *card->dateFriendsObj();
    EXPECT_EQ(history.titleStr(), Text("约拍过的人"));
    ASSERT_EQ(history.userObjectArray().size(), 2u);
    const auto& first = *history.userObjectArray()[0];
    // Ids are kept as given: "u:1001" here and plain "1002" below, with no prefix added or
    // removed.
    EXPECT_EQ(first.userId(), "u:1001");
    EXPECT_EQ(first.userHeadImageName(), "http://img.example/1001.jpg");
    EXPECT_EQ(first.gradeValueStr(), "阿杰");
    EXPECT_EQ(first.userName(), "");
    EXPECT_EQ(first.creditStr(), "3");
    const auto& second = *history.userObjectArray()[1];
    EXPECT_EQ(second.userId(), "1002");
    // History users' fields are plain strings, so an absent member reads as "", unlike the card's
    // optional fields, which give nullopt.
    EXPECT_EQ(second.userHeadImageName(), "");
    EXPECT_EQ(second.creditStr(), "");

    // Pictures keep the answer's array order, so index 1 is the array's second element.
    ASSERT_EQ(card->picShowObjArray().size(), 2u);
    EXPECT_EQ(card->picShowObjArray()[1]->textStr(), Text("第二张"));
    EXPECT_EQ(card->picShowObjArray()[1]->smallImageUrl(), Text("http://img.example/s2.jpg"));
    EXPECT_EQ(card->picShowObjArray()[1]->bigImageUrl(), Text("http://img.example/b2.jpg"));

    const auto& credit = *card->creditObj();
    EXPECT_EQ(credit.evaluateKey(), Text("评分"));
    EXPECT_EQ(credit.evaluateValue(), Text("4.5"));
    EXPECT_EQ(credit.evaluateUnit(), Text("分"));
    EXPECT_EQ(credit.kitrelNumValue(), Text("12"));
    // A member absent from a block that is otherwise filled still gives nullopt.
    EXPECT_EQ(credit.tapUrl(), std::nullopt);
    EXPECT_EQ(credit.attendanceRateValue(), Text("98%"));
    EXPECT_EQ(credit.remarkValue(), Text("准时"));

    const auto& style = *card->stylePriceObj();
    EXPECT_EQ(style.key1(), Text("风格"));
    EXPECT_EQ(style.value2(), Text("300元/2小时"));
    EXPECT_EQ(style.moreTitleStr(), Text("更多价格"));
    EXPECT_EQ(style.moreUrlStr(), Text("http://m.example/price"));
    EXPECT_EQ(style.moreWifiUrlStr(), std::nullopt);

    const auto& condition = *card->conditionObj();
    EXPECT_EQ(condition.creditGradeValue(), Text("2"));
    EXPECT_EQ(condition.shootNumValue(), Text("3"));
    EXPECT_EQ(condition.remarkValue(), Text("需提前一天"));

    const auto& owner = *card->userInfoObj();
    EXPECT_EQ(owner.key1(), Text("粉丝"));
    EXPECT_EQ(owner.value1(), Text("120"));
    EXPECT_EQ(owner.tapUrl2(), Text("http://m.example/follow"));
    EXPECT_EQ(owner.tapUrl3(), std::nullopt);  // null in the answer
    EXPECT_EQ(owner.creditGradeStr(), Text("3"));
    EXPECT_EQ(owner.nickName(), Text("小雨"));
    EXPECT_EQ(owner.userId(), Text("m:2001"));
    EXPECT_EQ(owner.userLocation(), Text("杭州"));
    // With this fixture the owner is not a man and follow type is 2; the FlagsAndCounters table
    // shows how texts and numbers map to these.
    EXPECT_FALSE(owner.isMan());
    EXPECT_EQ(owner.followType(), 2);
    EXPECT_EQ(owner.followTapUrl(), Text("http://m.example/do_follow"));

    EXPECT_EQ(card->tipsStr(), Text("本周末有空"));
    EXPECT_TRUE(card->isShowTips());
    // fromAnswer leaves the follow outcome empty; it is a separate object built by
    // RequestSetFollowObject::fromAnswer, tested at the end.
    EXPECT_EQ(card->reqSetFollowObj(), nullptr);
    const auto& share = *card->shareInfoObj();
    EXPECT_EQ(share.sinaContent(), Text("#约拍# 小雨"));
    EXPECT_EQ(share.imageUrl(), Text("http://img.example/share.jpg"));
    EXPECT_EQ(share.tapUrl(), Text("http://m.example/card/2001"));
    EXPECT_EQ(share.qrcodeUrl(), Text("http://m.example/qr/2001"));
    EXPECT_TRUE(card->isPermisKitrel());
    // An empty string present in the answer stays "" rather than becoming nullopt.
    EXPECT_EQ(card->permisKitrelTip(), Text(""));
    EXPECT_EQ(card->kitrelTapUrl(), Text("http://m.example/book/2001"));
    EXPECT_EQ(card->kitrelTapWifiUrl(), Text("http://w.example/book/2001"));
    EXPECT_TRUE(card->isPermisChat());
    EXPECT_EQ(card->chatAuthUrl(), Text("http://m.example/auth"));
}

// The table pins the kind rule by example. A card with no mid counts as a model card. An empty mid
// does not. A numeric mid is not read as text here, unlike heightStr.
TEST(CardRecordsTest, CardKindFollowsTheModule) {
    struct Case {
        const char* name;
        json mid;  // null: no "mid" member
        bool model;
    };
    std::vector<Case> cases = {
        {"no mid", nullptr, true},
        {"model module", "RO01001", true},
        {"model module with prefix", "122RO01001", true},
        {"photographer module", "122RO02001", false},
        {"empty mid", "", false},
        {"number", 1001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json data = {{"nickname", "x"}};
        // The member is added only for non-null cases, so "no mid" tests an absent member, not a
        // JSON null.
        if (!c.mid.is_null()) data["mid"] = c.mid;
        EXPECT_EQ(GRModelCardRequestObject::fromAnswer(data)->isModelCard(), c.model);
    }
}

// Each flag accepts "1"/"0" texts, numbers and JSON booleans. Null, other text such as "no", and
// arrays give false, and a non-numeric is_follow gives 0. For example, sex "1" gives isMan true,
// while sex 0 gives false.
TEST(CardRecordsTest, FlagsAndCounters) {
    struct Case {
        const char* name;
        json data;
        bool booking, chat, tips, man;
        int follow;
    };
    std::vector<Case> cases = {
        {"all missing", json::object(), false, false, false, false, 0},
        {"texts",
         {{"qiv_permis", "0"},
          {"chat_permis", "1"},
          {"tips_icon", "1"},
          {"user_info", {{"sex", "1"}, {"is_follow", "2"}}}},
         false,
         true,
         true,
         true,
         2},
        {"numbers and booleans",
         {{"qiv_permis", 1},
          {"chat_permis", false},
          {"tips_icon", true},
          {"user_info", {{"sex", 0}, {"is_follow", 1}}}},
         true,
         false,
         true,
         false,
         1},
        {"nulls and junk",
         {{"qiv_permis", nullptr},
          {"chat_permis", "no"},
          {"tips_icon", json::array()},
          {"user_info", {{"sex", nullptr}, {"is_follow", "abc"}}}},
         false,
         false,
         false,
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto card = GRModelCardRequestObject::fromAnswer(c.data);
        EXPECT_EQ(card->isPermisKitrel(), c.booking);
        EXPECT_EQ(card->isPermisChat(), c.chat);
        EXPECT_EQ(card->isShowTips(), c.tips);
        // In "all missing" there is no user_info, yet userInfoObj is dereferenced, relying on
        // fromAnswer always supplying the block.
        EXPECT_EQ(card->userInfoObj()->isMan(), c.man);
        EXPECT_EQ(card->userInfoObj()->followType(), c.follow);
    }
}

// Each case must still yield all seven blocks. A block of the wrong type reads as an empty one, so
// its fields are nullopt and its lists are empty.
TEST(CardRecordsTest, MissingOrMalformedBlocksStillGiveEveryBlock) {
    struct Case {
        const char* name;
        json data;
        std::size_t historyUsers, pictures;
    };
    std::vector<Case> cases = {
        {"empty data", json::object(), 0, 0},
        {"data is not an object", json::array({1, 2}), 0, 0},
        {"blocks of the wrong type",
         {{"figure", "tall"},
          {"history", 5},
          {"score", json::array()},
          {"style", nullptr},
          {"state", true},
          {"share", "x"},
          {"user_info", json::array({"a"})},
          {"img_arr", {{"a", 1}}}},
         0,
         0},
        {"history list as an object",
         {{"history", {{"name", "t"}, {"user_list", {{"u_id", "1"}}}}}},
         0,
         0},
        {"elements of the wrong type keep their place",
         {{"history", {{"user_list", json::array({"junk", {{"u_id", "7"}}})}}},
          {"img_arr", json::array({nullptr, {{"url", "b"}}})}},
         2,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto card = GRModelCardRequestObject::fromAnswer(c.data);
        ASSERT_TRUE(card);
        ASSERT_TRUE(card->figureObj());
        ASSERT_TRUE(card->dateFriendsObj());
        ASSERT_TRUE(card->creditObj());
        ASSERT_TRUE(card->stylePriceObj());
        ASSERT_TRUE(card->conditionObj());
        ASSERT_TRUE(card->userInfoObj());
        ASSERT_TRUE(card->shareInfoObj());
        EXPECT_EQ(card->figureObj()->heightStr(), std::nullopt);
        EXPECT_EQ(card->figureObj()->bwhSizeStr(), std::nullopt);
        EXPECT_EQ(card->userInfoObj()->userId(), std::nullopt);
        // A history whose user_list is an object, not an array, gives no users; only arrays are
        // read as lists.
        EXPECT_EQ(card->dateFriendsObj()->userObjectArray().size(), c.historyUsers);
        EXPECT_EQ(card->picShowObjArray().size(), c.pictures);
    }
    // Parses the last case again to look inside. Wrong-typed elements become empty records in
    // their slot, so index 1 still matches the answer's second element.
    auto card = GRModelCardRequestObject::fromAnswer(cases.back().data);
    EXPECT_EQ(card->dateFriendsObj()->userObjectArray()[0]->userId(), "");
    EXPECT_EQ(card->dateFriendsObj()->userObjectArray()[1]->userId(), "7");
    EXPECT_EQ(card->picShowObjArray()[0]->bigImageUrl(), std::nullopt);
    EXPECT_EQ(card->picShowObjArray()[1]->bigImageUrl(), Text("b"));
}

TEST(CardRecordsTest, FollowOutcomeReadsTheResult) {
    // "result" is read as text whether it is a string or a number; a non-object answer gives
    // nullopt.
    EXPECT_EQ(RequestSetFollowObject::fromAnswer({{"result", "1"}})->responseSetFollowStr(),
              Text("1"));
    EXPECT_EQ(RequestSetFollowObject::fromAnswer({{"result", 0}})->responseSetFollowStr(),
              Text("0"));
    EXPECT_EQ(RequestSetFollowObject::fromAnswer(json::array())->responseSetFollowStr(),
              std::nullopt);
}

}  // namespace
}  // namespace zorvan::testing
