#pragma once

#include <string>

namespace zorvan {

// Chat text with its face codes turned into emoji, kept per distinct text so that each text is
// converted once. The cache holds at most kCapacity texts and starts afresh when full, so a
// long-running chat cannot grow it without end. Any thread (locked).
class bubble_face_cache {
  public:
    static constexpr std::size_t kCapacity = 2048;

    static std::string face_form(const std::string& stored);
    static std::size_t size();
    static void clear();
};

}  // namespace zorvan
