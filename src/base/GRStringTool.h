#pragma once

#include <string>
#include <vector>

#include "fnd/object.h"

namespace zorvan {

// Word lists, digit tests and the display width of texts. The display width counts the
// non-zero bytes of the text's UTF-16 (little-endian) form: ASCII 1, most CJK characters 2.
class GRStringTool : public fnd::Object {
  public:
    // The trimmed text split at single spaces; pieces trimmed, empty ones dropped.
    static std::vector<std::string> arrayByCutSpaceWithString(const std::string& text);
    // Each element trimmed and followed by one space, all joined, the whole trimmed.
    static std::string stringByAppendSpaceWithArray(const std::vector<std::string>& words);
    // Decimal digits of any script only, after trimming white space (true for "").
    static bool isPureNumandCharacters(const std::string& text);
    // Digits only (untrimmed): the integer value as "%d" (saturated, "" gives "0"); else as is.
    static std::string stringByCutHeadZeroWithPureNumandString(const std::string& text);
    // The display width.
    static int convertToInt(const std::string& text);
    // The text cut from its end, a UTF-16 unit at a time, until its width is at most the width;
    // a surrogate pair is dropped whole.
    static std::string subStringForString_charLen(const std::string& text, int char_len);
    // Bytes of the UTF-8 form.
    int calculateCharNumWithString(const std::string& text) const;
};

}  // namespace zorvan
