/*
 * Implements the history as whole-list reads and writes guarded by one function-local mutex. Each
 * public call takes the lock, reads the full array, edits it in memory and writes the full array
 * back.
 */
#include "sections/lists/GRDataAccessUtility.h"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

#include "fnd/plist.h"
#include "fnd/sandbox.h"

namespace zorvan {
namespace {

// The function-local static is constructed once, on first use, in a thread-safe way.
std::mutex& historyLock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::string> readHistoryLocked() {
    std::vector<std::string> words;
    auto stored = fnd::plist::unarchive(GRDataAccessUtility::historyPath());
    // A missing file or a non-array is read as empty, and non-text items are dropped.
    if (!stored || !stored->is_array()) return words;
    for (const auto& item : *stored) {
        if (item.is_string()) words.push_back(item.get<std::string>());
    }
    return words;
}

void writeHistoryLocked(const std::vector<std::string>& words) {
    // plist::archive writes to a temporary file and renames it, so a reader never sees half.
    fnd::plist::archive(nlohmann::json(words), GRDataAccessUtility::historyPath());
}

}  // namespace

std::string GRDataAccessUtility::historyPath() {
    return fnd::Sandbox::cachesPath(kFileName);
}

bool GRDataAccessUtility::storeSearchHistoryWord(const std::string& word) {
    std::lock_guard guard(historyLock());
    auto words = readHistoryLocked();
    // std::erase removes every equal entry before the word goes to the front. For example, storing
    // a into [b, a, c] gives [a, b, c].
    std::erase(words, word);
    words.insert(words.begin(), word);
    writeHistoryLocked(words);
    // true is returned whatever the write did.
    return true;
}

std::vector<std::string> GRDataAccessUtility::fetchSearchHistoryWord() {
    std::lock_guard guard(historyLock());
    return readHistoryLocked();
}

bool GRDataAccessUtility::deleteSearchHistoryWord(const std::string& word) {
    std::lock_guard guard(historyLock());
    auto words = readHistoryLocked();
    std::erase(words, word);
    writeHistoryLocked(words);
    return true;
}

bool GRDataAccessUtility::deleteAllSearchHistoryWord() {
    std::lock_guard guard(historyLock());
    writeHistoryLocked({});
    return true;
}

}  // namespace zorvan
