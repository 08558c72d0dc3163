/*
 * Fills the process-wide face table once under a mutex and hands out copies, so callers never see
 * it half built.
 */
#include "chat/Emoji.h"

#include <mutex>

#include <cstdio>

namespace zorvan {

namespace {
std::mutex emojiMutex;
std::map<std::string, std::string> emojiFaces;
}  // namespace

void Emoji::init_emoji_info() {
    std::lock_guard lock(emojiMutex);
    // A second call finds the table filled and returns. On the first call, index 7 maps "[/f007]"
    // to "f007.png".
    if (!emojiFaces.empty()) return;
    for (int i = 0; i < kFaceCount; ++i) {
        char code[16], picture[16];
        std::snprintf(code, sizeof code, "[/f%03d]", i);
        std::snprintf(picture, sizeof picture, "f%03d.png", i);
        emojiFaces[code] = picture;
    }
}

std::map<std::string, std::string> Emoji::faces() {
    std::lock_guard lock(emojiMutex);
    return emojiFaces;
}

}  // namespace zorvan
