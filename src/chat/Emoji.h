#pragma once

#include <map>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The emoji tables: the 50 face codes and their pictures, loaded once into process-wide
// tables. Class methods only; safe from any thread once loaded.
class Emoji : public fnd::Object {
  public:
    static constexpr int kFaceCount = 50;

    static void init_emoji_info();
    // Face code ("[/f000]" to "[/f049]") -> picture name; empty before init_emoji_info.
    static std::map<std::string, std::string> faces();
};

}  // namespace zorvan
