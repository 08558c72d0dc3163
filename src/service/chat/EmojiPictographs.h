#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fnd/object.h"

namespace zorvan {

// The emoji lists. Each emoji is kept as one 32-bit word holding its UTF-8 bytes, the first byte
// in the lowest-addressed byte and unused high bytes zero (Emoji::emojiWithCode reads one).
// Every call gives a new list. Class methods only.
class EmojiPictographs : public fnd::Object {
  public:
    static constexpr int kPairedCount = 50;
    // The emoji paired with the face codes, in face-code order.
    static const std::array<std::uint32_t, kPairedCount>& paired_words();

    static std::vector<std::string> all_ios_emoji();
    // The keyboard's: the paired ones without 😵.
    static std::vector<std::string> allPictographs();
    // The paired ones that are four UTF-8 bytes, with 👉 after 👈; before system version 6
    // also without 😵.
    static std::vector<std::string> allPictographs_info();
    // The seven of three UTF-8 bytes.
    static std::vector<std::string> un_sqlite_emoji();
    static std::vector<std::string> facebooknothaveEmoji();
};

}  // namespace zorvan
