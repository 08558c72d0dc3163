/*
 * Checks how SendMessageObjectBase::fromPageParameters fills a payload from a command's json. url
 * goes to tapUrl; pic, or img when pic is absent, goes to imagePathUrl; qrcodeurl goes to qrUrl; a
 * numeric title becomes its text. A non-object or null values leave the fields empty but still
 * yield a payload.
 */
#include "kit/share/SendMessageObjectBase.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zorvan {
namespace {

TEST(SendMessageObjectBaseTest, APayloadIsFilledFromTheCommandsParameters) {
    struct Case {
        std::string name;
        nlohmann::json info;
        std::vector<std::string> expected;  // content, title, tapUrl, imagePathUrl, qrUrl
    };
    const std::vector<Case> cases = {
        {"share command",
         {{"content", "c"},
          {"title", "t"},
          {"url", "https://u"},
          {"pic", "https://p"},
          {"qrcodeurl", "q"}},
         {"c", "t", "https://u", "https://p", "q"}},
        {"card QR command", {{"img", "https://i"}, {"title", 42}}, {"", "42", "", "https://i", ""}},
        {"pic wins over img",
         {{"pic", "https://p"}, {"img", "https://i"}},
         {"", "", "", "https://p", ""}},
        {"not an object", nlohmann::json::array({1}), {"", "", "", "", ""}},
        {"nulls", {{"content", nullptr}, {"url", nullptr}}, {"", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = SendMessageObjectBase::fromPageParameters(c.info);
        ASSERT_TRUE(m);
        EXPECT_EQ(
            (std::vector<std::string>{m->content, m->title, m->tapUrl, m->imagePathUrl, m->qrUrl}),
            c.expected);
    }
}

}  // namespace
}  // namespace zorvan
