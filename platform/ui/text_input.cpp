/*
 * Keeps a UTF-8 string with a selection counted in UTF-16 units; each range is clamped to the
 * text's UTF-16 length before use, and each edit leaves an empty selection after the new text.
 */
#include "ui/text_input.h"

#include <algorithm>

#include "fnd/str.h"

namespace ui {

void EditableText::setText(std::string text) {
    text_ = std::move(text);
    selection_ = {length16(), 0};
}

std::size_t EditableText::length16() const {
    return fnd::str::length16(text_);
}

TextRange EditableText::clamp(TextRange range) const {
    std::size_t n = length16();
    range.location = std::min(range.location, n);
    // location is already at most n, so n - location cannot wrap. Example: length 5, range {3, 10}
    // becomes {3, 2}.
    range.length = std::min(range.length, n - range.location);
    return range;
}

void EditableText::setSelectedRange(TextRange range) {
    selection_ = clamp(range);
}

TextRange EditableText::deletionRange() const {
    TextRange s = clamp(selection_);
    if (s.length > 0 || s.location == 0) return s;
    // The character before the caret: two units when it is the second half of a pair.
    std::u16string units = fnd::str::toUtf16(text_);
    std::size_t at = s.location;
    std::size_t width = 1;
    // Example: "a" then a surrogate pair, caret 3: units[2] low, units[1] high, so {1, 2}.
    char16_t last = units[at - 1];
    if (at >= 2 && last >= 0xDC00 && last <= 0xDFFF && units[at - 2] >= 0xD800 &&
        units[at - 2] <= 0xDBFF)
        width = 2;
    return {at - width, width};
}

void EditableText::replace(TextRange range, const std::string& replacement) {
    range = clamp(range);
    std::string before = fnd::str::substringTo16(text_, range.location);
    std::string after = fnd::str::substringFrom16(text_, range.location + range.length);
    text_ = before + replacement + after;
    selection_ = {range.location + fnd::str::length16(replacement), 0};
}

}  // namespace ui
