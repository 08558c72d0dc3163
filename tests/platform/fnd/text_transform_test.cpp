/*
 * Tests the text transforms that turn a name into a sort key. `key` chains Mandarin romanization,
 * diacritic stripping and capitalization in that order. Separate cases check that romanization
 * keeps tone marks until they are stripped, that trimming removes Unicode white space at both ends
 * only, and that threads calling the chain at once all get the same result.
 */
#include "fnd/text_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace fnd {
namespace {

// The three transforms chained as a sort key is made.
std::string key(const std::string& text) {
    // Romanization runs first so its tone-marked syllables reach stripDiacritics, and
    // capitalization then sees plain Latin words.
    return text_transform::capitalized(
        text_transform::stripDiacritics(text_transform::mandarinToLatin(text)));
}

TEST(TextTransformTest, ChainedTransformsGiveLatinWordsWithCapitals) {
    struct Case {
        std::string in, out;
    };
    // Each romanized syllable becomes its own capitalized word. Latin text is only stripped and
    // capitalized, so "mcQUEEN" has every letter after the first lowered. A digit stays joined to
    // the following syllable, as in "1hao", and text with no romanization, such as the emoji,
    // passes through unchanged.
    const std::vector<Case> cases = {
        {"张三", "Zhang San"},
        {"李四", "Li Si"},
        {"吕布", "Lu Bu"},
        {"alice", "Alice"},
        {"Bob", "Bob"},
        {"Élodie", "Elodie"},
        {"mcQUEEN", "Mcqueen"},
        {"1号", "1hao"},
        {"", ""},
        {"😀", "😀"},
        {"林 xiao", "Lin Xiao"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(key(c.in), c.out);
    }
}

// mandarinToLatin alone keeps the tone mark ("zhāng") and leaves ASCII input as it is.
TEST(TextTransformTest, MandarinKeepsToneMarksUntilStripped) {
    EXPECT_EQ(text_transform::mandarinToLatin("张"), "zhāng");
    EXPECT_EQ(text_transform::stripDiacritics("zhāng"), "zhang");
    EXPECT_EQ(text_transform::mandarinToLatin("abc"), "abc");
}

TEST(TextTransformTest, TrimsUnicodeWhiteSpaceOnly) {
    struct Case {
        std::string in, out;
    };
    // Only the ends are trimmed: the inner space of "a b" stays, and input made wholly of white
    // space trims to empty.
    const std::vector<Case> cases = {
        {"  张三\n", "张三"},
        {"\u3000小雨\u00a0", "小雨"},  // ideographic and no-break spaces
        {"a b", "a b"},
        {" \t\r\n", ""},
        {"", ""},
        {"x", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text_transform::trimWhitespace(c.in), c.out);
    }
}

// Each of the four threads writes only its own slot of results, so join is the only
// synchronization needed before the check.
TEST(TextTransformTest, ThreadsEachGetTheSameAnswer) {
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] {
            for (int n = 0; n < 20; ++n)
                results[i] = key("周晴");
        });
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, "Zhou Qing");
}

}  // namespace
}  // namespace fnd
