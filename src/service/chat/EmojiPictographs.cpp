/*
 * Holds the 50 paired emoji as packed UTF-8 words computed at compile time and derives each list
 * from them by index. The lists are the whole table, the table without one entry, the four-byte
 * entries with one extra inserted, the three-byte entries, and a fixed subset. Every list is built
 * anew, and each word is decoded through Emoji::emojiWithCode.
 */
#include "service/chat/EmojiPictographs.h"

#include "service/chat/Emoji.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// The UTF-8 bytes of a code point packed first byte lowest.
constexpr std::uint32_t pictographWord(std::uint32_t cp) {
    // Below 0x10000 the code point takes three bytes and the top byte is left zero. This branch
    // expects at least 0x800, as every table entry is. For example, 0x2764 gives the bytes E2, 9D,
    // A4, so the word is 0x00A49DE2.
    if (cp < 0x10000)
        return (0xE0 | cp >> 12) | (0x80 | (cp >> 6 & 0x3F)) << 8 | (0x80 | (cp & 0x3F)) << 16;
    // The last shift goes into bit 31, and the cast keeps that shift in unsigned arithmetic.
    return (0xF0 | cp >> 18) | (0x80 | (cp >> 12 & 0x3F)) << 8 | (0x80 | (cp >> 6 & 0x3F)) << 16 |
           std::uint32_t(0x80 | (cp & 0x3F)) << 24;
}

// Positions matter: Emoji pairs face codes with these by index, and the index constants below
// point into this array, so reordering it changes all of them.
constexpr std::array<std::uint32_t, EmojiPictographs::kPairedCount> kPictographPaired = {
    pictographWord(0x1F603), pictographWord(0x1F60D), pictographWord(0x1F612),
    pictographWord(0x1F633), pictographWord(0x1F601), pictographWord(0x1F618),
    pictographWord(0x1F609), pictographWord(0x1F620), pictographWord(0x1F61E),
    pictographWord(0x1F625), pictographWord(0x1F62D), pictographWord(0x1F61D),
    pictographWord(0x1F621), pictographWord(0x1F623), pictographWord(0x1F60C),
    pictographWord(0x1F61A), pictographWord(0x1F613), pictographWord(0x1F602),
    pictographWord(0x1F60A), pictographWord(0x1F622), pictographWord(0x1F61C),
    pictographWord(0x1F628), pictographWord(0x1F630), pictographWord(0x1F635),
    pictographWord(0x1F60F), pictographWord(0x1F631), pictographWord(0x1F62A),
    pictographWord(0x1F616), pictographWord(0x1F44D), pictographWord(0x1F44E),
    pictographWord(0x1F44A), pictographWord(0x270A),  pictographWord(0x270C),
    pictographWord(0x1F44F), pictographWord(0x1F448), pictographWord(0x1F447),
    pictographWord(0x1F44C), pictographWord(0x2764),  pictographWord(0x1F494),
    pictographWord(0x2600),  pictographWord(0x1F319), pictographWord(0x26A1),
    pictographWord(0x1F444), pictographWord(0x1F339), pictographWord(0x2615),
    pictographWord(0x1F382), pictographWord(0x1F37A), pictographWord(0x1F381),
    pictographWord(0x26BD),  pictographWord(0x1F4A3),
};
// Not part of the paired table; only allPictographs_info uses it, inserting it after index 34.
constexpr std::uint32_t kPictographPointRight = pictographWord(0x1F449);
constexpr int kPictographDizzy = 23;      // 😵, not on the keyboard
constexpr int kPictographPointLeft = 34;  // 👈
// Indices into kPictographPaired, all below kPairedCount; the list keeps this order, so it has 11
// entries.
constexpr int kPictographSecondSet[] = {18, 31, 32, 33, 37, 39, 41, 44, 45, 48, 49};

bool pictographIsThreeBytes(std::uint32_t word) {
    // A zero top byte is how a three-byte entry shows, since pictographWord never sets it for
    // those.
    return (word >> 24) == 0;
}

}  // namespace

const std::array<std::uint32_t, EmojiPictographs::kPairedCount>& EmojiPictographs::paired_words() {
    return kPictographPaired;
}

std::vector<std::string> EmojiPictographs::all_ios_emoji() {
    std::vector<std::string> list;
    for (std::uint32_t word : kPictographPaired)
        list.push_back(Emoji::emojiWithCode(word));
    return list;
}

std::vector<std::string> EmojiPictographs::allPictographs() {
    std::vector<std::string> list;
    // Skipping the one index leaves 49 of the 50 entries.
    for (int i = 0; i < kPairedCount; ++i)
        if (i != kPictographDizzy) list.push_back(Emoji::emojiWithCode(kPictographPaired[i]));
    return list;
}

std::vector<std::string> EmojiPictographs::allPictographs_info() {
    // The system version is read on every call, not cached.
    const bool older = ui::Screen::main().systemMajorVersion() < 6;
    std::vector<std::string> list;
    for (int i = 0; i < kPairedCount; ++i) {
        // The three-byte check comes first, so an entry skipped here is never followed by the
        // inserted extra.
        if (pictographIsThreeBytes(kPictographPaired[i])) continue;
        if (older && i == kPictographDizzy) continue;
        list.push_back(Emoji::emojiWithCode(kPictographPaired[i]));
        if (i == kPictographPointLeft) list.push_back(Emoji::emojiWithCode(kPictographPointRight));
    }
    return list;
}

std::vector<std::string> EmojiPictographs::un_sqlite_emoji() {
    std::vector<std::string> list;
    for (std::uint32_t word : kPictographPaired)
        if (pictographIsThreeBytes(word)) list.push_back(Emoji::emojiWithCode(word));
    return list;
}

std::vector<std::string> EmojiPictographs::facebooknothaveEmoji() {
    std::vector<std::string> list;
    for (int i : kPictographSecondSet)
        list.push_back(Emoji::emojiWithCode(kPictographPaired[i]));
    return list;
}

}  // namespace zorvan
