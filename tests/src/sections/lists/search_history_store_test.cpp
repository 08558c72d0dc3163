/*
 * Tests the search-history store in GRDataAccessUtility. Words are kept most recent first, one
 * copy each, in an archive file, and stores may come from several threads. The seed helper builds
 * a known starting list and checks it before each case runs. Cases compare whole lists, so both
 * order and duplicates count.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <thread>
#include <vector>

#include "fnd/file.h"
#include "fnd/plist.h"
#include "sections/lists/GRDataAccessUtility.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

using Words = std::vector<std::string>;

class SearchHistoryStoreTest : public AppTest {
  protected:
    // Stores from last to first because each store puts its word at the front. For example,
    // {"x","abc","y"} stores y, then abc, then x, and fetches back as x, abc, y. The assertion
    // stops a case early when the seeded list does not come back exactly.
    void seed(const Words& words) {
        GRDataAccessUtility::deleteAllSearchHistoryWord();
        for (auto it = words.rbegin(); it != words.rend(); ++it) {
            GRDataAccessUtility::storeSearchHistoryWord(*it);
        }
        ASSERT_EQ(GRDataAccessUtility::fetchSearchHistoryWord(), words);
    }
};

TEST_F(SearchHistoryStoreTest, StoreAndDeleteKeepOneCopyMostRecentFirst) {
    struct Case {
        const char* name;
        Words before;
        bool store;  // else delete
        std::string word;
        Words after;
    };
    // Each case reseeds its own list, so one case's result never carries into the next. Matching
    // is exact, so "ABC" and "abc", or "abc " with a trailing space and "abc", are separate words.
    const std::vector<Case> cases = {
        {"store moves an earlier copy first", {"x", "abc", "y"}, true, "abc", {"abc", "x", "y"}},
        {"case counts", {"ABC"}, true, "abc", {"abc", "ABC"}},
        {"spaces count", {"abc"}, true, "abc ", {"abc ", "abc"}},
        {"store into empty", {}, true, "x", {"x"}},
        {"delete removes the word", {"a", "b", "c"}, false, "b", {"a", "c"}},
        {"delete of an unknown word keeps the rest", {"a", "b"}, false, "z", {"a", "b"}},
        {"delete the last word", {"a"}, false, "a", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed(c.before);
        // Both operations are expected to report success, including a delete of a word the list
        // does not hold.
        EXPECT_TRUE(c.store ? GRDataAccessUtility::storeSearchHistoryWord(c.word)
                            : GRDataAccessUtility::deleteSearchHistoryWord(c.word));
        EXPECT_EQ(GRDataAccessUtility::fetchSearchHistoryWord(), c.after);
    }
}

TEST_F(SearchHistoryStoreTest, MissingOrForeignFileIsEmptyAndStoreCreatesTheArchive) {
    // The history file does not exist yet in a fresh test, and a missing file reads as an empty
    // list.
    const auto path = GRDataAccessUtility::historyPath();
    EXPECT_EQ(fnd::file::lastComponent(path), "searchHistoryWord.plist");
    EXPECT_FALSE(fnd::file::exists(path));
    EXPECT_TRUE(GRDataAccessUtility::fetchSearchHistoryWord().empty());

    EXPECT_TRUE(GRDataAccessUtility::storeSearchHistoryWord("x"));
    auto stored = fnd::plist::unarchive(path);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, nlohmann::json::array({"x"}));

    // Overwriting the file with bytes that are not an archive makes a fetch return empty rather
    // than fail. The next store then starts a new list holding only its word.
    ASSERT_TRUE(fnd::file::writeAtomic(path, "not an archive"));
    EXPECT_TRUE(GRDataAccessUtility::fetchSearchHistoryWord().empty());
    GRDataAccessUtility::storeSearchHistoryWord("y");
    EXPECT_EQ(GRDataAccessUtility::fetchSearchHistoryWord(), Words{"y"});

    // Clearing the history keeps the file in place; the file just holds no words.
    EXPECT_TRUE(GRDataAccessUtility::deleteAllSearchHistoryWord());
    EXPECT_TRUE(fnd::file::exists(path));
    EXPECT_TRUE(GRDataAccessUtility::fetchSearchHistoryWord().empty());
}

TEST_F(SearchHistoryStoreTest, HundredWordsAreAllKeptLatestFirst) {
    Words expected;
    // A hundred stores are all kept, so no cap applies at this count.
    for (int i = 0; i < 100; ++i) {
        GRDataAccessUtility::storeSearchHistoryWord("w" + std::to_string(i));
        expected.insert(expected.begin(), "w" + std::to_string(i));
    }
    EXPECT_EQ(GRDataAccessUtility::fetchSearchHistoryWord(), expected);
}

// Stores from several threads each read, change and rewrite the whole file; without one lock
// around that, a later write drops words an overlapping one added.
TEST_F(SearchHistoryStoreTest, ConcurrentStoresAndReadsLoseNoWord) {
    constexpr int kThreads = 4;
    constexpr int kWordsEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kWordsEach; ++i) {
                GRDataAccessUtility::storeSearchHistoryWord(std::to_string(t) + "-" +
                                                            std::to_string(i));
                // A reader between writes never sees a torn file.
                EXPECT_FALSE(GRDataAccessUtility::fetchSearchHistoryWord().empty());
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Every stored word is distinct because it is built from the thread and loop indexes, so the
    // count alone shows a lost word: 4 threads × 25 words = 100.
    auto words = GRDataAccessUtility::fetchSearchHistoryWord();
    EXPECT_EQ(words.size(), static_cast<size_t>(kThreads * kWordsEach));
}

}  // namespace
}  // namespace zorvan::testing
