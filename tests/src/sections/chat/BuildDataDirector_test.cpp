// Bubble records made from message dictionaries: the side, the text as drawn, and the values a
// dictionary may lack.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sections/chat/BuildDataDirector.h"
#include "sections/chat/NSBubbleData.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

TEST(BuildDataDirectorTest, RecordsFromMessageDictionaries) {
    struct Case {
        const char* name;
        Json dic;
        int type;
        std::string text;
        std::optional<std::string> date;
        int state, played;
    };
    // Line breaks are removed from the drawn text, so "first\nsecond\r\n" becomes "firstsecond". A
    // dictionary with no text, or with only line breaks, draws a single space rather than an empty
    // string.
    const std::vector<Case> cases = {
        {"own text over two lines",
         {{"send_id", "1"},
          {"rec_id", "2"},
          {"content", "first\nsecond\r\n"},
          {"time", "t"},
          {"state", 2},
          {"mp3_read", 1}},
         0,
         "firstsecond",
         "t",
         2,
         1},
        {"partner's picture without text",
         {{"send_id", "2"}, {"rec_id", "1"}, {"small_pic", "s.jpg"}, {"pic", "p.jpg"}},
         1,
         " ",
         std::nullopt,
         0,
         0},
        {"only line breaks", {{"send_id", "2"}, {"content", "\n\n"}}, 1, " ", std::nullopt, 0, 0},
        // Shown on the user's side whoever received it (a message the service marks as own).
        {"own id as sender to self",
         {{"send_id", "1"}, {"rec_id", "1"}, {"content", "x"}},
         0,
         "x",
         std::nullopt,
         0,
         0},
        {"state as text",
         {{"send_id", "2"}, {"state", "1"}, {"mp3_read", "1"}},
         1,
         " ",
         std::nullopt,
         1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument "1" is the user's own id, so a send_id of "1" puts the bubble on the
        // user's side (type 0) and any other sender on the partner's side (type 1).
        auto data = BuildDataDirector::create_data_from_dic(c.dic, "1");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->type, c.type);
        EXPECT_EQ(data->text, c.text);
        // A missing "time" key leaves the date empty (nullopt) rather than setting it to an empty
        // string.
        EXPECT_EQ(data->date, c.date);
        // "state" is stored in down_type. Like "mp3_read", it reads a number or a numeric string,
        // so 1 and "1" give the same result, and a missing key gives 0.
        EXPECT_EQ(data->down_type, c.state);
        EXPECT_EQ(data->mp3_read, c.played);
    }
}

// Fields with no rule of their own are copied as they stand. small_pic goes to img_url, pic to
// big_img_url, mp3 to mp3_url, type to mesg_type, and dif_key to key.
TEST(BuildDataDirectorTest, KeepsPicturesLinksAndCardFields) {
    Json dic = {{"send_id", "2"},          {"rec_id", "1"},
                {"content", "订单"},       {"small_pic", "s.jpg"},
                {"pic", "http://x/p.jpg"}, {"mp3", "v.spx"},
                {"type", "card"},          {"url", "u"},
                {"wifi_url", "w"},         {"dif_key", "2026-12-12 10:00:00"},
                {"card_style", "1"},       {"card_title", "T"},
                {"card_text1", "a"},       {"card_text2", "b"}};
    auto data = BuildDataDirector::create_data_from_dic(dic, "1");
    EXPECT_EQ(data->img_url, "s.jpg");
    EXPECT_EQ(data->big_img_url, "http://x/p.jpg");
    EXPECT_EQ(data->mp3_url, "v.spx");
    EXPECT_EQ(data->mesg_type, "card");
    EXPECT_EQ(data->url, "u");
    EXPECT_EQ(data->wifi_url, "w");
    // The date-like dif_key value ends up in key, not in date. This dictionary has no "time" key.
    EXPECT_EQ(data->key, "2026-12-12 10:00:00");
    EXPECT_EQ((std::vector<std::string>{data->card_style, data->card_title, data->card_text1,
                                        data->card_text2}),
              (std::vector<std::string>{"1", "T", "a", "b"}));
}

}  // namespace
}  // namespace zorvan::testing
