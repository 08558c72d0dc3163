#include "sdk/callback_url.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

TEST(CallbackUrlTest, ValuesComeFromQueryAndFragmentAndJSONIsDecoded) {
    struct Case {
        std::string url;
        json expected;
    };
    const std::vector<Case> cases = {
        {"wb1234://response?statusCode=-1&x=a%20b", {{"statusCode", "-1"}, {"x", "a b"}}},
        // The payment result as the wallet hands it back: one escaped JSON object.
        {"zorvan://safepay/?%7B%22memo%22%3A%7B%22ResultStatus%22%3A%229000%22%2C%22result%22%3A%22"
         "ok%22%7D%2C%22requestType%22%3A%22safepay%22%7D",
         {{"memo", {{"ResultStatus", "9000"}, {"result", "ok"}}}, {"requestType", "safepay"}}},
        {"zorvan://platformapi/startapp#result=%7B%22a%22%3A1%7D&resultStatus=9000&list=%5B1%5D",
         {{"result", {{"a", 1}}}, {"resultStatus", "9000"}, {"list", {1}}}},
        // A query value wins over the fragment's, the first of a repeated key wins.
        {"x://h?k=query&k=second#k=fragment&f=1", {{"k", "query"}, {"f", "1"}}},
        // Only objects and arrays are decoded; numbers, broken JSON and bad escapes stay text.
        {"x://h?n=12&t=true&broken=%7B%22a%22&bad=%zz&flag",
         {{"n", "12"}, {"t", "true"}, {"broken", "{\"a\""}, {"bad", "%zz"}, {"flag", ""}}},
        {"x://h", json::object()},
        {"not a url at all", json::object()},
        {"x://h?#", json::object()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdk::callbackValues(c.url), c.expected) << c.url;
}

TEST(CallbackUrlTest, IntegersAndTextsAreReadLeniently) {
    json values = {{"a", "-4"}, {"b", 7},          {"c", "4x"},
                   {"d", ""},   {"e", {{"k", 1}}}, {"f", nullptr}};
    EXPECT_EQ(sdk::callbackInt(values, "a"), -4);
    EXPECT_EQ(sdk::callbackInt(values, "b"), 7);
    EXPECT_EQ(sdk::callbackInt(values, "c"), std::nullopt);
    EXPECT_EQ(sdk::callbackInt(values, "d"), std::nullopt);
    EXPECT_EQ(sdk::callbackInt(values, "missing"), std::nullopt);
    EXPECT_EQ(sdk::callbackText(values, "b"), "7");
    EXPECT_EQ(sdk::callbackText(values, "e"), "{\"k\":1}");
    EXPECT_EQ(sdk::callbackText(values, "f"), "");
    EXPECT_EQ(sdk::callbackText(json::array(), "a"), "");
}

}  // namespace
