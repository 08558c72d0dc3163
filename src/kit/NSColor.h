#pragma once

#include <string>
#include <vector>

#include "fnd/object.h"
#include "gfx/color.h"

namespace zorvan {

// Colours the service sends as six hexadecimal digits RRGGBB.
class NSColor : public fnd::Object {
  public:
    // Opaque colour of the digits.
    static gfx::Color HexadecimalColor(const std::string& text);
    // R, G, B of the text read as a 32-bit hexadecimal number (strtoul with base 16, saturated;
    // bits above the low 24 dropped); nothing readable gives 0.
    static std::vector<int> getColor3DotStringFrom1(const std::string& text);
    // The same numbers as "R,G,B".
    static std::string getColor3DotStringFrom(const std::string& text);
};

}  // namespace zorvan
