/*
 * Checks the fnd::json helpers over nlohmann::json. parse returns an optional instead of throwing.
 * textValue and the member helpers turn any value into text or numbers and give an empty answer
 * for the wrong kind. dump writes compact text that stays parseable even when a string holds
 * invalid UTF-8.
 */
#include "fnd/json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using fnd::json::Value;

TEST(JsonTest, ParseNeverThrows) {
    // Each input is malformed in its own way: empty, unclosed, missing value, trailing brace, bad
    // literal, an invalid byte inside a string, and 100000 open brackets, which must also come
    // back empty rather than throw or crash.
    const std::vector<std::string> bad = {
        "", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}}", "\"\xFF\"", std::string(100000, '['),
    };
    for (const auto& text : bad)
        EXPECT_FALSE(fnd::json::parse(text).has_value()) << text.substr(0, 20);

    auto v = fnd::json::parse(R"({"code":"0","list":[1,2]})");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ((*v)["code"], "0");
}

TEST(JsonTest, TextValueTable) {
    struct Case {
        std::string json;
        std::string text;
    };
    // Integral doubles drop their fraction ("3.0" gives "3"), large ones keep exponent form
    // ("1e20" gives "1e+20"), booleans become "1" and "0", and null, arrays and objects give the
    // empty text.
    const std::vector<Case> cases = {
        {R"("abc")", "abc"},
        {R"("")", ""},
        {"42", "42"},
        {"-7", "-7"},
        {"18446744073709551615", "18446744073709551615"},
        {"3.0", "3"},
        {"1.5", "1.5"},
        {"0.1", "0.1"},
        {"-2.25", "-2.25"},
        {"121.473701", "121.473701"},
        {"1e20", "1e+20"},
        {"true", "1"},
        {"false", "0"},
        {"null", ""},
        {"[1]", ""},
        {"{}", ""},
    };
    for (const auto& c : cases) {
        auto v = fnd::json::parse(c.json);
        ASSERT_TRUE(v.has_value()) << c.json;
        EXPECT_EQ(fnd::json::textValue(*v), c.text) << c.json;
    }
}

TEST(JsonTest, MemberHelpers) {
    auto v = fnd::json::parse(
        R"({"uid":123,"name":"A","price":"9.5","big":"99999999999","n":null,"list":[],"items":[0]})");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(fnd::json::text(*v, "uid"), "123");
    EXPECT_EQ(fnd::json::text(*v, "missing"), "");
    EXPECT_EQ(fnd::json::text(*v, "n"), "");
    EXPECT_EQ(fnd::json::intValue(*v, "uid"), 123);
    // A text member that is not a number gives 0, while numeric text such as "9.5" for price is
    // converted.
    EXPECT_EQ(fnd::json::intValue(*v, "name"), 0);
    EXPECT_EQ(fnd::json::intValue(*v, "big"), 99999999999LL);  // 64-bit ids are not cut
    EXPECT_DOUBLE_EQ(fnd::json::doubleValue(*v, "price"), 9.5);
    // A missing key yields a null value rather than an error, so calls can be chained without
    // checks.
    EXPECT_TRUE(fnd::json::member(*v, "missing").is_null());
    EXPECT_EQ(fnd::json::member(*v, "name"), "A");
    EXPECT_FALSE(fnd::json::isNonEmptyArray(fnd::json::member(*v, "list")));
    EXPECT_TRUE(fnd::json::isNonEmptyArray(fnd::json::member(*v, "items")));
    EXPECT_FALSE(fnd::json::isNonEmptyArray(fnd::json::member(*v, "name")));

    // Not an object: every helper gives the empty answer.
    Value array = Value::array({1, 2});
    EXPECT_EQ(fnd::json::text(array, "0"), "");
    EXPECT_TRUE(fnd::json::member(Value("text"), "x").is_null());
}

TEST(JsonTest, DumpReplacesInvalidUtf8) {
    // The 0xFF byte is not valid UTF-8; dump replaces it so the output stays valid and parses
    // again.
    Value v = {{"a", std::string("ok\xFF")}, {"b", 1}};
    std::string text = fnd::json::dump(v);
    EXPECT_EQ(text, "{\"a\":\"ok\xEF\xBF\xBD\",\"b\":1}");
    EXPECT_TRUE(fnd::json::parse(text).has_value());
    EXPECT_EQ(fnd::json::dump(Value::parse(R"({"z":[1,"\u4e2d"]})")),
              "{\"z\":[1,\"\xE4\xB8\xAD\"]}");
}

}  // namespace
