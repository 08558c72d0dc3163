#pragma once

#include <string>
#include <string_view>

#include "fnd/object.h"

namespace zorvan {

// Standard Base64 (RFC 4648 alphabet, "=" padding).
class Base64 : public fnd::Object {
  public:
    // The decoded bytes. "\r\n" pairs and "\n" are skipped; a lone "\r", any other character
    // outside the alphabet, a third "=" or a data character after "=" is an error. An error, or a
    // text without any Base64 character, gives empty data.
    static std::string decodeString(std::string_view text);
    // The encoded text of every byte, on one line (no line breaks); "" for empty data.
    static std::string encodeData(std::string_view bytes);
};

}  // namespace zorvan
