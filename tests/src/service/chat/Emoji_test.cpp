// The face tables and emoji lists: display conversion, the packed words, and which emoji each
// list holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "service/chat/Emoji.h"
#include "service/chat/EmojiPictographs.h"
#include "ui/screen.h"

namespace zorvan::testing {
namespace {

// A linear search, enough for lists of about fifty entries.
bool holds(const std::vector<std::string>& list, const std::string& emoji) {
    return std::find(list.begin(), list.end(), emoji) != list.end();
}

TEST(EmojiTest, FaceCodesDisplayAsEmoji) {
    Emoji::init_emoji_info();
    // Codes are replaced wherever they appear, even inside words as in "a/向右b". A slash that does
    // not start a known code, including a doubled leading one, is left as it is. Adjacent codes
    // are each replaced.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/憨笑", "😃"},
        {"a/向右b", "a👇b"},
        {"/抓狂 /爱心/OK", "😵 ❤👌"},
        {"/不是表情 /", "/不是表情 /"},
        {"//憨笑/", "/😃/"},
        {"/炸弹/炸弹", "💣💣"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(Emoji::replace_content_with_face(text), shown) << text;
    // No text in gives no text out, which is distinct from an empty string.
    EXPECT_EQ(Emoji::replace_content_with_face(std::nullopt), std::nullopt);

    // return_emoji_dic maps emoji to code, and return_reflect_emoji_dic maps code back to emoji.
    EXPECT_EQ(Emoji::return_emoji_dic().size(), 50u);
    EXPECT_EQ(Emoji::return_emoji_dic().at("😃"), "/憨笑");
    EXPECT_EQ(Emoji::return_emoji_dic().at("❤"), "/爱心");
    EXPECT_EQ(Emoji::return_reflect_emoji_dic().at("/向左"), "👈");
    // Any order of replacing gives the same text only when no code is part of another.
    for (const auto& a : Emoji::face_codes())
        for (const auto& b : Emoji::face_codes())
            if (a != b) {
                EXPECT_EQ(b.find(a), std::string::npos) << a << " in " << b;
            }
}

// A three-byte character leaves the word's top byte zero. A word of 0 gives an empty string.
TEST(EmojiTest, WordsHoldUtf8BytesLowestFirst) {
    EXPECT_EQ(EmojiPictographs::paired_words()[0], 0x83989FF0u);   // F0 9F 98 83
    EXPECT_EQ(EmojiPictographs::paired_words()[31], 0x008A9CE2u);  // ✊ E2 9C 8A
    EXPECT_EQ(Emoji::emojiWithCode(0x83989FF0u), "😃");
    EXPECT_EQ(Emoji::emojiWithCode(0x00A49DE2u), "❤");
    EXPECT_EQ(Emoji::emojiWithCode(0), "");
}

TEST(EmojiTest, ListsHoldTheirEmoji) {
    EXPECT_EQ(EmojiPictographs::all_ios_emoji().size(), 50u);
    auto keyboard = Emoji::allEmoji();
    // The keyboard holds 49 of the 50 emoji and leaves out 😵.
    EXPECT_EQ(keyboard.size(), 49u);
    EXPECT_FALSE(holds(keyboard, "😵"));
    EXPECT_EQ(keyboard[5], "😘");  // the sixth key
    // Emoji_dic keys are 1-based positions written as text: keyboard[5] pairs with "6", and
    // Emoji_key_dic is the reverse.
    EXPECT_EQ(Emoji::Emoji_dic().at("6"), "😘");
    EXPECT_EQ(Emoji::Emoji_key_dic().at("😘"), "6");
    EXPECT_EQ(Emoji::Emoji_dic().size(), 49u);

    EXPECT_EQ(EmojiPictographs::un_sqlite_emoji(),
              (std::vector<std::string>{"✊", "✌", "❤", "☀", "⚡", "☕", "⚽"}));
    // The face tables keep no copy of that list.
    EXPECT_EQ(Emoji::un_sqlite_emoji(), std::nullopt);
    EXPECT_EQ(Emoji::return_un_sql_dic(), std::nullopt);
    EXPECT_EQ(Emoji::facebooknothaveEmoji(),
              (std::vector<std::string>{"😊", "✊", "✌", "👏", "❤", "☀", "⚡", "☕", "🎂", "⚽", "💣"}));

    // The profile is saved here and restored at the end so later tests see the original system
    // version.
    const auto profile = ui::Screen::main().profile();
    struct Case {
        std::string version;
        std::size_t size;
        bool dizzy;
    };
    // The info list depends on systemVersion: "7.1" gives 44 entries including 😵, and "5.1" gives
    // 43 without it. ❤ is never included, and 👈 is always directly followed by 👉.
    for (const auto& c : {Case{"7.1", 44, true}, Case{"5.1", 43, false}}) {
        auto changed = profile;
        changed.systemVersion = c.version;
        ui::Screen::setProfile(changed);
        auto info = Emoji::allEmoji_info();
        EXPECT_EQ(info.size(), c.size) << c.version;
        EXPECT_EQ(holds(info, "😵"), c.dizzy);
        EXPECT_FALSE(holds(info, "❤"));
        auto left = std::find(info.begin(), info.end(), "👈");
        ASSERT_NE(left, info.end());
        EXPECT_EQ(*(left + 1), "👉");
    }
    ui::Screen::setProfile(profile);
}

}  // namespace
}  // namespace zorvan::testing
