#pragma once

#include <string>
#include <vector>

namespace zorvan {

// The search history: the words a user searched, most recent first, each once, kept as a keyed
// archive of an array of texts in "searchHistoryWord.plist" of the Caches folder. A missing or
// unreadable file is an empty history. Reads run on worker threads while writes run on the main
// thread, so every call holds one lock across its read-modify-write, and each write replaces the
// file atomically.
class GRDataAccessUtility {
  public:
    static constexpr const char* kFileName = "searchHistoryWord.plist";

    // Puts the word first, dropping its earlier copies. Always true, written or not.
    static bool storeSearchHistoryWord(const std::string& word);
    static std::vector<std::string> fetchSearchHistoryWord();
    // Removes every copy of the word.
    static bool deleteSearchHistoryWord(const std::string& word);
    static bool deleteAllSearchHistoryWord();

    static std::string historyPath();
};

}  // namespace zorvan
