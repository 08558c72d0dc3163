/*
 * Checks ModelCardEditorObject in four areas: reading an editable card from an answer, building
 * the save form, deep copying, and the change test that decides whether an edit would alter what
 * is saved. loaded parses a recorded answer, and most tests start from that card. The save-form
 * test fixes exactly which fields are saved. The change test is then checked against the same
 * split: edits to saved fields count as changes, and edits to anything else do not.
 */
#include "service/ModelCardEditorObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "src/service/record_test_support.h"

namespace zorvan::testing {
namespace {

using nlohmann::json;
using Card = std::shared_ptr<ModelCardEditorObject>;
using Text = std::optional<std::string>;

// Each call parses the fixture afresh, so every test gets its own card.
Card loaded() {
    return ModelCardEditorObject::fromAnswer(recordFixture("editable_card.json"));
}

TEST(ModelCardEditorObjectTest, ReadsTheEditableCard) {
    auto card = loaded();
    EXPECT_EQ(card->userId(), "2001");
    EXPECT_EQ(card->nickName(), "小雨");
    EXPECT_EQ(card->sex(), "女");
    EXPECT_EQ(card->locationId(), "101029001");  // a number in the answer
    EXPECT_EQ(card->height(), "170");
    EXPECT_EQ(card->chestInch(), "34");
    EXPECT_EQ(card->hip(), "88");
    EXPECT_EQ(card->dateNum(), "3");
    EXPECT_EQ(card->remark(), "周末可约");
    EXPECT_EQ(card->creditReq(), "2");
    ASSERT_EQ(card->creditReqTextArr().size(), 3u);
    EXPECT_EQ(card->creditReqTextArr()[1]->title(), "二级");
    EXPECT_EQ(card->creditReqTextArr()[1]->subTitle(), "有过约拍");
    ASSERT_TRUE(card->mainStyleObj());
    EXPECT_EQ(card->mainStyleObj()->price(), "300");
    EXPECT_EQ(card->mainStyleObj()->continuePrice(), "100");
    EXPECT_EQ(card->mainStyleObj()->style(), "清新 日系");
    ASSERT_EQ(card->otherStyleArray().size(), 2u);
    EXPECT_EQ(card->otherStyleArray()[1]->style(), "婚纱 礼服");
    EXPECT_EQ(card->styleForSelectArray(), (std::vector<std::string>{"清新", "日系", ""}));
    EXPECT_EQ(card->headImgStr(), "http://img.example/head.jpg");
    EXPECT_EQ(card->headImgSize(), "200*200");
    EXPECT_EQ(card->postHeadUrl(), Text("http://up.example/icon"));
    EXPECT_EQ(card->postCoverWifiUrl(), Text("http://upw.example/cover"));
    EXPECT_EQ(card->postPictureUrl(), Text("http://up.example/pic"));
    EXPECT_EQ(card->coverImgSize(), "640*360");
    EXPECT_EQ(card->pictureNum(), 15);
    EXPECT_EQ(card->pictureSize(), "640*960");
    EXPECT_EQ(card->worksArray(),
              (std::vector<std::string>{"http://img.example/w3.jpg", "http://img.example/w2.jpg",
                                        "http://img.example/w1.jpg"}));
}

TEST(ModelCardEditorObjectTest, MissingNullAndOddMembers) {
    // Each member has a missing or wrong type. A non-numeric pic_num reads as 0, and a level_text
    // that is not a list gives no credit texts. An other_style given as one object gives no other
    // styles. In style_text a numeric name becomes "7" and a junk entry "". In pic_arr a null img
    // and a bare number each give "", so there is one work per array item.
    json data = {{"nickname", nullptr},
                 {"height", 170.5},
                 {"sex", true},
                 {"pic_num", "abc"},
                 {"post_icon", ""},
                 {"post_cover", nullptr},
                 {"level_text", "not a list"},
                 {"other_style", {{"price", "1"}}},
                 {"style_text", json::array({{{"name", 7}}, "junk"})},
                 {"pic_arr", json::array({{{"img", nullptr}}, 3})}};
    auto card = ModelCardEditorObject::fromAnswer(data);
    EXPECT_EQ(card->nickName(), "");
    // Non-text scalars are turned into text: 170.5 keeps its fraction and true becomes "1".
    EXPECT_EQ(card->height(), "170.5");
    EXPECT_EQ(card->sex(), "1");
    EXPECT_EQ(card->weight(), "");
    EXPECT_EQ(card->pictureNum(), 0);
    // Upload addresses: present stays present (even empty), missing or null stays unset.
    EXPECT_EQ(card->postHeadUrl(), Text(""));
    EXPECT_EQ(card->postCoverUrl(), std::nullopt);
    EXPECT_EQ(card->postPictureWifiUrl(), std::nullopt);
    EXPECT_TRUE(card->creditReqTextArr().empty());
    EXPECT_TRUE(card->otherStyleArray().empty());
    EXPECT_EQ(card->styleForSelectArray(), (std::vector<std::string>{"7", ""}));
    EXPECT_EQ(card->worksArray(), (std::vector<std::string>{"", ""}));
    // No main style in the answer still gives an item of four empty texts.
    ASSERT_TRUE(card->mainStyleObj());
    EXPECT_EQ(card->mainStyleObj()->price(), "");
    EXPECT_EQ(card->mainStyleObj()->style(), "");

    // An array instead of an object still gives a card with a blank main style and no works.
    auto empty = ModelCardEditorObject::fromAnswer(json::array());
    ASSERT_TRUE(empty && empty->mainStyleObj());
    EXPECT_TRUE(empty->worksArray().empty());
}

TEST(ModelCardEditorObjectTest, FilterNullGivesTextForEveryValue) {
    struct Case {
        json value;
        std::string text;
    };
    for (const auto& c : std::vector<Case>{{nullptr, ""},
                                           {"", ""},
                                           {"abc", "abc"},
                                           {170, "170"},
                                           {-3, "-3"},
                                           {2.5, "2.5"},
                                           {true, "1"}}) {
        // Only scalars are checked here. Null and the empty string both give "", and 2.5 keeps its
        // fraction.
        EXPECT_EQ(ModelCardEditorObject::filter_null(c.value), c.text) << c.value.dump();
    }
}

TEST(ModelCardEditorObjectTest, SaveFormHasExactlyTheSavedKeys) {
    json form = ModelCardEditorObject::transToStringForObject(loaded());
    // Seventeen keys make up the form. The remark is saved as "intro", the people count as
    // "limit_num" and the credit requirement as "level_require". Each work becomes an {"img": url}
    // item, and the main style is a one-item array beside the list of other styles.
    json expected = {
        {"nickname", "小雨"},
        {"sex", "女"},
        {"intro", "周末可约"},
        {"location_id", "101029001"},
        {"height", "170"},
        {"weight", "48"},
        {"chest_inch", "34"},
        {"cup", "B"},
        {"chest", "84"},
        {"waist", "60"},
        {"hip", "88"},
        {"limit_num", "3"},
        {"level_require", "2"},
        {"pic_arr", json::array({{{"img", "http://img.example/w3.jpg"}},
                                 {{"img", "http://img.example/w2.jpg"}},
                                 {{"img", "http://img.example/w1.jpg"}}})},
        {"cover_img", "http://img.example/cover-000001.jpg"},
        {"icon", "http://img.example/head.jpg"},
        {"new_model_style_arr",
         {{"main", json::array({{{"price", "300"},
                                 {"hour", "2"},
                                 {"continue_price", "100"},
                                 {"style", "清新 日系"}}})},
          {"other",
           json::array(
               {{{"price", "500"}, {"hour", "4"}, {"continue_price", "120"}, {"style", "复古"}},
                {{"price", "800"},
                 {"hour", "4"},
                 {"continue_price", "150"},
                 {"style", "婚纱 礼服"}}})}}}};
    EXPECT_EQ(form, expected);
    EXPECT_FALSE(form.contains("remark"));
    // Neither the remark under its own name nor the user id goes into the form.
    EXPECT_FALSE(form.contains("user_id"));
}

TEST(ModelCardEditorObjectTest, SaveFormOfAnEmptyCard) {
    json blankStyle = {{"price", ""}, {"hour", ""}, {"continue_price", ""}, {"style", ""}};
    // Read from an answer without main style and works, or built empty, or missing entirely.
    for (const Card& card : {ModelCardEditorObject::fromAnswer(json::object()),
                             fnd::make<ModelCardEditorObject>(), Card()}) {
        json form = ModelCardEditorObject::transToStringForObject(card);
        EXPECT_EQ(form["pic_arr"], json::array());
        EXPECT_EQ(form["new_model_style_arr"]["main"], json::array({blankStyle}));
        EXPECT_EQ(form["new_model_style_arr"]["other"], json::array());
        EXPECT_EQ(form["nickname"], "");
        // All 17 keys are present even for an empty or missing card, filled with empty texts and
        // arrays.
        EXPECT_EQ(form.size(), 17u);
    }
    // A missing style item gives the same blank item of four empty texts.
    EXPECT_EQ(ModelCardEditorObject::dicForStyleObject(nullptr), blankStyle);
}

TEST(ModelCardEditorObjectTest, CopyIsIndependent) {
    auto card = loaded();
    auto copy = card->copy();
    EXPECT_EQ(ModelCardEditorObject::transToStringForObject(copy),
              ModelCardEditorObject::transToStringForObject(card));
    EXPECT_EQ(copy->postHeadUrl(), card->postHeadUrl());
    EXPECT_EQ(copy->postCoverUrl(), card->postCoverUrl());
    EXPECT_EQ(copy->pictureNum(), 15);
    EXPECT_EQ(copy->userId(), "2001");
    EXPECT_EQ(copy->styleForSelectArray(), card->styleForSelectArray());

    // Editing the original's works, style items, credit texts and nickname must leave the copy
    // unchanged, which shows the lists and their items were copied rather than shared.
    card->worksArray().erase(card->worksArray().begin());
    card->mainStyleObj()->setPrice("999");
    card->otherStyleArray()[0]->setStyle("改");
    card->creditReqTextArr()[0]->setTitle("改");
    card->setNickName("改");
    EXPECT_EQ(copy->worksArray().size(), 3u);
    EXPECT_EQ(copy->mainStyleObj()->price(), "300");
    EXPECT_EQ(copy->otherStyleArray()[0]->style(), "复古");
    EXPECT_EQ(copy->creditReqTextArr()[0]->title(), "一级");
    EXPECT_EQ(copy->nickName(), "小雨");

    // Clearing the copy's list leaves the original's two other styles in place, so the copy owns
    // its own list.
    copy->otherStyleArray().clear();
    EXPECT_EQ(card->otherStyleArray().size(), 2u);
}

TEST(ModelCardEditorObjectTest, ChangeTestSeesEveryEditThatWouldBeSaved) {
    struct Case {
        const char* name;
        std::function<void(ModelCardEditorObject&)> edit;
        bool changed;
    };
    std::vector<Case> cases = {
        {"nothing", [](ModelCardEditorObject&) {}, false},
        {"nickname", [](ModelCardEditorObject& c) { c.setNickName("小雪"); }, true},
        {"hip", [](ModelCardEditorObject& c) { c.setHip("90"); }, true},
        {"remark", [](ModelCardEditorObject& c) { c.setRemark(""); }, true},
        {"head picture",
         [](ModelCardEditorObject& c) { c.setHeadImgStr("http://img.example/new.jpg"); }, true},
        {"cover", [](ModelCardEditorObject& c) { c.setCoverImgStr("http://img.example/c2.jpg"); },
         true},
        {"works swapped",
         [](ModelCardEditorObject& c) { std::swap(c.worksArray()[0], c.worksArray()[1]); }, true},
        {"work added",
         [](ModelCardEditorObject& c) { c.worksArray().push_back("http://img.example/w4.jpg"); },
         true},
        {"main price", [](ModelCardEditorObject& c) { c.mainStyleObj()->setPrice("350"); }, true},
        {"main replaced by an equal item",
         [](ModelCardEditorObject& c) { c.setMainStyleObj(c.mainStyleObj()->copy()); }, false},
        // Saved fields that a narrower test would miss: leaving without a prompt would lose them.
        {"credit requirement", [](ModelCardEditorObject& c) { c.setCreditReq("3"); }, true},
        {"people per shoot", [](ModelCardEditorObject& c) { c.setDateNum("5"); }, true},
        {"other style changed",
         [](ModelCardEditorObject& c) { c.otherStyleArray()[1]->setHour("2"); }, true},
        {"other style deleted", [](ModelCardEditorObject& c) { c.otherStyleArray().pop_back(); },
         true},
        {"other style added",
         [](ModelCardEditorObject& c) {
             c.otherStyleArray().push_back(fnd::make<StylePriceEditorObject>());
         },
         true},
        // Fields that are never saved are no change.
        {"upload address", [](ModelCardEditorObject& c) { c.setPostCoverUrl(std::nullopt); },
         false},
        {"picture count", [](ModelCardEditorObject& c) { c.setPictureNum(3); }, false},
        {"style choices", [](ModelCardEditorObject& c) { c.styleForSelectArray().clear(); }, false},
        {"credit texts", [](ModelCardEditorObject& c) { c.creditReqTextArr().clear(); }, false},
    };
    auto original = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh copy, so edits from earlier cases never accumulate.
        auto edited = original->copy();
        c.edit(*edited);
        EXPECT_EQ(ModelCardEditorObject::isChangeEditWithOriginalEditorObject_lastEditorObject(
                      original, edited),
                  c.changed);
    }
    // A missing card on either side is reported as no change.
    EXPECT_FALSE(ModelCardEditorObject::isChangeEditWithOriginalEditorObject_lastEditorObject(
        nullptr, original));
    EXPECT_FALSE(ModelCardEditorObject::isChangeEditWithOriginalEditorObject_lastEditorObject(
        original, nullptr));
}

}  // namespace
}  // namespace zorvan::testing
