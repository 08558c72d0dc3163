#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"

namespace zorvan {

// The face tables: chat text travels and is stored with face codes ("/" and a Chinese word),
// one for each of 50 emoji, and is shown with the emoji. The tables are built once and never
// change, so any thread may read them. Class methods only.
class Emoji : public fnd::Object {
  public:
    static constexpr int kFaceCount = 50;
    // The face codes in table order, paired by index with EmojiPictographs::all_ios_emoji.
    static const std::vector<std::string>& face_codes();

    // Builds both tables (the root screen calls it at start-up; readers build them too).
    static void init_emoji_info();
    // Emoji -> face code, and face code -> emoji.
    static const std::map<std::string, std::string>& return_emoji_dic();
    static const std::map<std::string, std::string>& return_reflect_emoji_dic();
    // The text with every face code turned into its emoji, for display; nullopt stays nullopt.
    static std::optional<std::string> replace_content_with_face(
        const std::optional<std::string>& text);

    // The emoji of a packed word: its UTF-8 bytes up to the first zero byte.
    static std::string emojiWithCode(std::uint32_t word);
    // The keyboard's emoji, the information emoji and the second set, each a new list.
    static std::vector<std::string> allEmoji();
    static std::vector<std::string> allEmoji_info();
    static std::vector<std::string> facebooknothaveEmoji();
    // {"1": first keyboard emoji, "2": second, ...} and its reverse.
    static std::map<std::string, std::string> Emoji_dic();
    static std::map<std::string, std::string> Emoji_key_dic();
    // No table of the three-byte emoji is kept: both answer none.
    static std::optional<std::map<std::string, std::string>> return_un_sql_dic();
    static std::optional<std::vector<std::string>> un_sqlite_emoji();
};

}  // namespace zorvan
