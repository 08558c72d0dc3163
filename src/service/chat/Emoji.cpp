/*
 * Keeps the face-code tables in one function-local static, built by pairing the 50 codes by index
 * with EmojiPictographs::all_ios_emoji, and turns chat text from codes into emoji. The other lists
 * and maps are rebuilt from EmojiPictographs on every call.
 */
#include "service/chat/Emoji.h"

#include <string_view>

#include "service/chat/EmojiPictographs.h"

namespace zorvan {

namespace {

struct EmojiTables {
    std::vector<std::string> codes = {
        "/憨笑", "/色",   "/奋斗",   "/发呆", "/呲牙", "/示爱", "/逗你", "/左哼哼", "/难过",
        "/冷汗", "/流泪", "/扮鬼脸", "/发怒", "/晕",   "/发愁", "/亲亲", "/流汗",   "/大哭",
        "/可爱", "/好囧", "/调皮",   "/衰",   "/好糗", "/抓狂", "/坏笑", "/惊讶",   "/睡",
        "/折磨", "/强",   "/弱",     "/出拳", "/拳头", "/胜利", "/鼓掌", "/向左",   "/向右",
        "/OK",   "/爱心", "/心碎",   "/太阳", "/月亮", "/闪电", "/嘴唇", "/玫瑰",   "/咖啡",
        "/蛋糕", "/啤酒", "/礼物",   "/足球", "/炸弹",
    };
    std::map<std::string, std::string> emojiToCode;
    std::map<std::string, std::string> codeToEmoji;

    EmojiTables() {
        const auto emoji = EmojiPictographs::all_ios_emoji();
        // emoji[i] is read for every code, so all_ios_emoji must give at least as many entries as
        // there are codes; both counts are 50 here. If two emoji were equal, the later code would
        // win in emojiToCode.
        for (std::size_t i = 0; i < codes.size(); ++i) {
            emojiToCode[emoji[i]] = codes[i];
            codeToEmoji[codes[i]] = emoji[i];
        }
    }
};

// Built on first use, thread-safely, and never changed.
const EmojiTables& emojiTables() {
    static const EmojiTables tables;
    return tables;
}

}  // namespace

const std::vector<std::string>& Emoji::face_codes() {
    return emojiTables().codes;
}

void Emoji::init_emoji_info() {
    // Called only for its side effect of building the tables before the first reader needs them.
    emojiTables();
}

const std::map<std::string, std::string>& Emoji::return_emoji_dic() {
    return emojiTables().emojiToCode;
}

const std::map<std::string, std::string>& Emoji::return_reflect_emoji_dic() {
    return emojiTables().codeToEmoji;
}

std::optional<std::string> Emoji::replace_content_with_face(
    const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const EmojiTables& tables = emojiTables();
    // No code is part of another and none holds a "/" after its first, so one pass that tries
    // the codes at each "/" gives what replacing them one after another would.
    std::string shown;
    shown.reserve(text->size());
    std::string_view rest = *text;
    // For "a/晕b/x", "a" is copied and "/晕" becomes its emoji. Then "b" is copied, and "/x" matches
    // no code, so its "/" is kept and scanning resumes at "x".
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        // When no slash is left, slash is npos and substr copies the whole rest before the break.
        shown.append(rest.substr(0, slash));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash);
        bool replaced = false;
        for (std::size_t i = 0; i < tables.codes.size(); ++i) {
            // substr clamps at the end, so a tail shorter than the code compares unequal rather
            // than reading past it.
            if (rest.substr(0, tables.codes[i].size()) == tables.codes[i]) {
                shown += tables.codeToEmoji.at(tables.codes[i]);
                rest.remove_prefix(tables.codes[i].size());
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            shown += '/';
            // Skipping only the "/" lets a code that starts right after a lone slash still match.
            rest.remove_prefix(1);
        }
    }
    return shown;
}

std::string Emoji::emojiWithCode(std::uint32_t word) {
    std::string emoji;
    // Bytes are taken from the lowest byte upward. A three-byte emoji has a zero top byte and
    // stops after three bytes; a four-byte one uses all four.
    for (int shift = 0; shift < 32; shift += 8) {
        const char byte = char(word >> shift & 0xFF);
        if (!byte) break;
        emoji += byte;
    }
    return emoji;
}

std::vector<std::string> Emoji::allEmoji() {
    return EmojiPictographs::allPictographs();
}

std::vector<std::string> Emoji::allEmoji_info() {
    return EmojiPictographs::allPictographs_info();
}

std::vector<std::string> Emoji::facebooknothaveEmoji() {
    return EmojiPictographs::facebooknothaveEmoji();
}

std::map<std::string, std::string> Emoji::Emoji_dic() {
    // Numbering starts at 1. Keys are strings, so the map iterates "1", "10", "11", … before "2".
    std::map<std::string, std::string> byNumber;
    int number = 1;
    for (auto& emoji : allEmoji())
        byNumber[std::to_string(number++)] = std::move(emoji);
    return byNumber;
}

std::map<std::string, std::string> Emoji::Emoji_key_dic() {
    std::map<std::string, std::string> numbers;
    // Swaps key and value; if two numbers held the same emoji, the one iterated later would win.
    for (const auto& [number, emoji] : Emoji_dic())
        numbers[emoji] = number;
    return numbers;
}

std::optional<std::map<std::string, std::string>> Emoji::return_un_sql_dic() {
    return std::nullopt;
}

std::optional<std::vector<std::string>> Emoji::un_sqlite_emoji() {
    return std::nullopt;
}

}  // namespace zorvan
