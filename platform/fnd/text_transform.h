#pragma once

#include <string>
#include <string_view>

// String transforms of the platform's text services, on UTF-8 text. Text a transform cannot
// handle comes back unchanged. Safe on any thread.
namespace fnd::text_transform {

// Han characters become Latin syllables with their tone marks, one word each ("张三" gives
// "zhāng sān"); other text passes through.
std::string mandarinToLatin(std::string_view text);
// Letters lose their combining marks ("zhāng" gives "zhang", "Élodie" gives "Elodie").
std::string stripDiacritics(std::string_view text);
// The first letter of each word upper case and the rest lower case, by the current locale's
// rules ("zhang san" gives "Zhang San").
std::string capitalized(std::string_view text);
// The text without Unicode white space and line breaks at either end (the ideographic space
// and the no-break space included).
std::string trimWhitespace(std::string_view text);

}  // namespace fnd::text_transform
