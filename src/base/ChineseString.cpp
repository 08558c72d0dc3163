/*
 * Sorts and sections names by a pinyin sort key and strips punctuation from text, stepping through
 * UTF-8 one whole sequence at a time. sortNameArrayWithArr trims each name, derives its key and
 * stable-sorts by it. The index and group functions each run that sort again and split on the same
 * first-character test, so their results line up entry for entry.
 */
#include "base/ChineseString.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "fnd/text_transform.h"

namespace zorvan {

namespace {

// UTF-8 length of the sequence that starts with this byte (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
    // Continuation bytes (0x80 to 0xBF) and ASCII both fall through to 1, so a malformed byte is
    // stepped over alone.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Characters a name is cleaned of. The entity names of the set stand for the characters they
// name (currency sign, section sign, diaeresis), so letters are never taken out of a name.
constexpr std::string_view kSpecialCharacters[] = {
    ",",  ".",  "？", "、", " ",  "~",  "￥", "#", "&",  "<", ">", "《", "》", "(",  ")",  "[",
    "]",  "{",  "}",  "【", "】", "^",  "@",  "/", "￡", "¤", "|", "§",  "¨",  "「", "」", "『",
    "』", "￠", "￢", "￣", "*",  "（", "）", "—", "+",  "$", "_", "€",  "《", "》", "~"};

}  // namespace

std::string ChineseString::sortKey(const std::string& trimmedName) {
    namespace tt = fnd::text_transform;
    // Transliterates first, then drops accents, then capitalises, so the key is plain Latin
    // letters before its case is set.
    return tt::capitalized(tt::stripDiacritics(tt::mandarinToLatin(trimmedName)));
}

std::string ChineseString::firstLetter(const std::string& key) {
    // An empty key (a name that was blank after trimming) goes to the "#" section.
    if (key.empty()) return kNoLetter;
    // Capped by the key size, so a sequence cut short at the end cannot be read past: a lone 0xE5
    // byte asks for 3 but yields 1.
    const std::size_t length =
        std::min(sequenceLength(static_cast<unsigned char>(key[0])), key.size());
    return key.substr(0, length);
}

std::vector<std::shared_ptr<ChineseString>> ChineseString::sortNameArrayWithArr(
    const Names& names) {
    std::vector<std::shared_ptr<ChineseString>> records;
    records.reserve(names.size());
    for (const auto& name : names) {
        auto record = fnd::make<ChineseString>();
        record->setString(fnd::text_transform::trimWhitespace(name));
        record->setPinYin(sortKey(record->string()));
        records.push_back(std::move(record));
    }
    // std::string < compares bytes, so uppercase keys order by ASCII; stable_sort keeps equal keys
    // in input order.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a->pinYin() < b->pinYin(); });
    return records;
}

ChineseString::Names ChineseString::firstLetterIndexArrayWithArr(const Names& names) {
    Names letters;
    for (const auto& record : sortNameArrayWithArr(names)) {
        std::string letter = firstLetter(record->pinYin());
        // Only the previous letter is compared; sorting has already made equal letters adjacent.
        // Example: keys "Li", "Liu", "Wang" give "L", "W".
        if (letters.empty() || letters.back() != letter) letters.push_back(std::move(letter));
    }
    return letters;
}

std::vector<ChineseString::Names> ChineseString::sortNameLetterArrayWithArr(const Names& names) {
    std::vector<Names> groups;
    std::string previous;
    for (const auto& record : sortNameArrayWithArr(names)) {
        std::string letter = firstLetter(record->pinYin());
        // The first record always opens a group because groups is empty, which matches the index's
        // letters.empty() test.
        if (groups.empty() || letter != previous) groups.emplace_back();
        // Stores the trimmed name, not the key.
        groups.back().push_back(record->string());
        previous = std::move(letter);
    }
    return groups;
}

std::string ChineseString::RemoveSpecialCharacter(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length =
            std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string_view character(text.data() + i, length);
        // A multi-byte character is removed only when its whole sequence equals an entry of the
        // set; a partial match keeps it.
        if (std::find(std::begin(kSpecialCharacters), std::end(kSpecialCharacters), character) ==
            std::end(kSpecialCharacters))
            out.append(character);
        i += length;
    }
    return out;
}

}  // namespace zorvan
