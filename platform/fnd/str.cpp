/*
 * Provides UTF-8 string helpers whose positions count UTF-16 code units, together with number
 * parsing, trimming, splitting, replacing and percent-escaping. One decoder turns bytes into code
 * points and maps any malformed byte to U+FFFD while consuming exactly one byte, so every walk
 * over text advances and ends on any input. Code points at or above U+10000 count as two units
 * throughout. The number parsers never report failure: text with no number gives zero, and
 * integers that are too large clamp to their type's limits.
 */
#include "fnd/str.h"

#include <locale.h>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fnd::str {

// Spaces and tabs only; the second set adds the line breaks and matches what isSpace accepts.
const std::string_view kWhitespace = " \t";
const std::string_view kWhitespaceAndNewlines = " \t\r\n\v\f";

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t cp;
    std::size_t size;  // bytes consumed; 1 for an invalid byte
    bool valid;
};

// Decodes one code point at `i` (i < text.size()). Overlong forms, surrogates and values past
// U+10FFFF are invalid; an invalid sequence consumes exactly one byte.
inline Decoded decode(std::string_view text, std::size_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    unsigned char b0 = p[i];
    // ASCII needs no further checks and is always valid.
    if (b0 < 0x80) return {b0, 1, true};
    auto cont = [&](std::size_t k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
    // Lead bytes C0 and C1 are left out because they could only encode values below 0x80 (overlong
    // forms).
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        // cont() also checks bounds, so a sequence cut off at the end of the text is invalid
        // instead of read past the end.
        if (cont(1)) return {char32_t((b0 & 0x1F) << 6 | (p[i + 1] & 0x3F)), 2, true};
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (cont(1) && cont(2)) {
            char32_t cp = (b0 & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
            // This rejects E0 forms below 0x800 (overlong) and ED forms in D800–DFFF (surrogates).
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) return {cp, 3, true};
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (cont(1) && cont(2) && cont(3)) {
            char32_t cp = (b0 & 0x07) << 18 | (p[i + 1] & 0x3F) << 12 | (p[i + 2] & 0x3F) << 6 |
                          (p[i + 3] & 0x3F);
            // An F4 lead byte with a high second byte passes the lead test, but it gives a value
            // past 0x10FFFF and is rejected here.
            if (cp >= 0x10000 && cp <= 0x10FFFF) return {cp, 4, true};
        }
    }
    // Consuming one byte lets the next byte be decoded afresh: E2 82 41 gives FFFD, FFFD, 'A'.
    return {kReplacement, 1, false};
}

// Expects a code point no larger than 0x10FFFF; fromUtf16 replaces lone surrogates before calling
// it.
inline void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

inline std::size_t skipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

// Leading space, a sign and digits, saturating at [lo, hi].
template <class T>
T parseInteger(std::string_view text) {
    // Parsing stops at the first non-digit, and text with no digits gives 0: "  -12ab" gives -12.
    // For int32, 214748364 followed by 8 fails (2147483647-8)/10 = 214748363 and returns the
    // maximum; followed by 7 it reaches 2147483647 exactly.
    std::size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate towards the sign so the most negative value is reachable.
    constexpr T lo = std::numeric_limits<T>::min();
    constexpr T hi = std::numeric_limits<T>::max();
    T value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int d = text[i] - '0';
        if (negative) {
            // Integer division truncates towards zero, so (lo+d)/10 is the most negative value
            // that can still take the digit: with 8 it is -214748364, so -2147483648 is reached.
            if (value < (lo + d) / 10) return lo;
            value = value * 10 - d;
        } else {
            if (value > (hi - d) / 10) return hi;
            value = value * 10 + d;
        }
    }
    return value;
}

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// An invalid byte counts as one unit, like the U+FFFD it stands for: "a€😀" is 1+1+2 = 4 units.
std::size_t length16(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++units;
            ++i;
            continue;
        }
        Decoded d = decode(text, i);
        units += d.cp >= 0x10000 ? 2 : 1;
        i += d.size;
    }
    return units;
}

std::string substring16(std::string_view text, std::size_t start, std::size_t length) {
    // The sum is guarded so that a length of npos (or one near it) clamps instead of wrapping
    // below start.
    const std::size_t end = length > std::string::npos - start ? std::string::npos : start + length;
    std::size_t unit = 0, i = 0, from = std::string::npos, to = text.size();
    while (i < text.size()) {
        Decoded d = decode(text, i);
        std::size_t w = d.cp >= 0x10000 ? 2 : 1;
        // A code point belongs to the range only when all its units do.
        if (from == std::string::npos && unit >= start) from = i;
        // A code point whose second unit would pass the end is left out: "a😀", start 0, length 2
        // gives "a".
        if (unit + w > end) {
            to = i;
            break;
        }
        unit += w;
        i += d.size;
    }
    // When start lies at or past the end, from stays npos and the result is empty.
    if (from == std::string::npos || from >= to) return {};
    return std::string(text.substr(from, to - from));
}

std::string substringTo16(std::string_view text, std::size_t end) {
    return substring16(text, 0, end);
}

std::string substringFrom16(std::string_view text, std::size_t start) {
    return substring16(text, start);
}

// The result is the byte index of the code point holding that unit: in "😀a", offsets 0 and 1 give
// 0, and offset 2 gives 4. Offsets past the end give text.size().
std::size_t byteOffset16(std::string_view text, std::size_t unitOffset) {
    // An offset inside a surrogate pair rounds down to the pair's start.
    std::size_t unit = 0, i = 0;
    while (i < text.size()) {
        Decoded d = decode(text, i);
        std::size_t w = d.cp >= 0x10000 ? 2 : 1;
        if (unit + w > unitOffset) return i;
        unit += w;
        i += d.size;
    }
    return text.size();
}

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    // A byte never yields more than one unit (four bytes give two), so the byte count bounds the
    // output.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        Decoded d = decode(text, i);
        if (d.cp >= 0x10000) {
            // U+1F600 gives v = 0xF600, then D800+0x3D = D83D and DC00+0x200 = DE00.
            char32_t v = d.cp - 0x10000;
            out += char16_t(0xD800 + (v >> 10));
            out += char16_t(0xDC00 + (v & 0x3FF));
        } else {
            out += char16_t(d.cp);
        }
        i += d.size;
    }
    return out;
}

std::string fromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t u = text[i];
        // Only a high surrogate followed by a low one combines: D83D DE00 gives
        // 0x10000+0xF400+0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = kReplacement;  // a lone surrogate
        }
        appendUtf8(out, u);
    }
    return out;
}

// Truncated sequences, overlong forms and encoded surrogates all fail; empty text passes.
bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        Decoded d = decode(text, i);
        if (!d.valid) return false;
        i += d.size;
    }
    return true;
}

// The value clamps: "99999999999" gives the int32 maximum, and "abc" gives 0.
std::int32_t intValue(std::string_view text) {
    return parseInteger<std::int32_t>(text);
}

std::int64_t longLongValue(std::string_view text) {
    return parseInteger<std::int64_t>(text);
}

double doubleValue(std::string_view text) {
    std::size_t i = skipSpace(text);
    bool negative = false;
    // The sign is taken here because from_chars accepts neither leading space nor '+'; a second
    // sign, as in "--1", fails the digit check and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Only a decimal number is read: no "inf", "nan" or hexadecimal forms.
    auto isDigit = [&](std::size_t k) {
        return k < text.size() && text[k] >= '0' && text[k] <= '9';
    };
    // A digit or a '.' followed by a digit must come first: ".5" reads as 0.5, while "." and "e5"
    // give 0.
    if (!isDigit(i) && !(i < text.size() && text[i] == '.' && isDigit(i + 1))) return 0.0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double value = 0.0;
    // Parsing stops at the first character that does not fit, so "1.5kg" gives 1.5.
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // On out of range, from_chars leaves value untouched but still sets ptr, so the consumed span
    // is parsed again with strtod_l in the C locale, where the decimal point is always '.'.
    if (ec == std::errc::result_out_of_range) {
        // Overflow gives infinity and underflow zero, as strtod does in the C locale.
        static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
        std::string part(first, ptr);
        value = c ? strtod_l(part.c_str(), nullptr, c) : 0.0;
    } else if (ec != std::errc()) {
        return 0.0;
    }
    // Negation also applies to infinity: "-1e999" gives negative infinity.
    return negative ? -value : value;
}

// A leading Y, y, T or t is true. Otherwise the text is true only when a digit 1–9 follows an
// optional sign and zeros: "007" and "1.0" are true; "-0", "0.5" and "no" are false.
bool boolValue(std::string_view text) {
    std::size_t i = skipSpace(text);
    if (i >= text.size()) return false;
    char c = text[i];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
    if (c == '+' || c == '-') ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    return i < text.size() && text[i] >= '1' && text[i] <= '9';
}

std::string trim(std::string_view text, std::string_view characters) {
    bool ascii = true;
    for (char c : characters)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // An all-ASCII set (including an empty one, which leaves the text as is) can be matched byte
    // by byte.
    if (ascii) {
        std::size_t b = text.find_first_not_of(characters);
        if (b == std::string_view::npos) return {};
        std::size_t e = text.find_last_not_of(characters);
        return std::string(text.substr(b, e - b + 1));
    }
    // A set with non-ASCII characters: compare whole code points.
    std::u32string set;
    // With a non-ASCII set, matching is done on whole code points, so the trailing byte of a
    // multibyte character is never stripped by itself.
    for (std::size_t i = 0; i < characters.size();) {
        Decoded d = decode(characters, i);
        set += d.cp;
        i += d.size;
    }
    auto inSet = [&](char32_t cp) { return set.find(cp) != std::u32string::npos; };
    std::size_t b = 0, e = 0;
    bool seen = false;
    for (std::size_t i = 0; i < text.size();) {
        Decoded d = decode(text, i);
        // An invalid byte is always kept, even when the set decodes to U+FFFD.
        bool keep = !(d.valid && inSet(d.cp));
        if (keep) {
            if (!seen) b = i;
            seen = true;
            e = i + d.size;
        }
        i += d.size;
    }
    return seen ? std::string(text.substr(b, e - b)) : std::string();
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    // substr clamps, so a prefix longer than the text just compares unequal; an empty prefix
    // always matches.
    return text.substr(0, prefix.size()) == prefix;
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    // The size check comes first because substr throws when its position is past the end.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// There is always at least one part, and adjacent separators give empty parts: "a,,b" gives "a",
// "", "b", and "" gives one empty part. An empty separator returns the whole text.
std::vector<std::string> components(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos) break;
        parts.emplace_back(text.substr(from, at - from));
        // The search resumes after the separator, so matches never overlap: "aaa" split on "aa"
        // gives "" and "a".
        from = at + separator.size();
    }
    parts.emplace_back(text.substr(from));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string replace(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match at every position without advancing, so the text is returned
    // unchanged.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t at = text.find(from, pos);
        if (at == std::string_view::npos) break;
        out.append(text.substr(pos, at - pos));
        out.append(to);
        // The inserted text is never searched again: replacing "a" with "aa" in "aa" gives "aaaa".
        pos = at + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    // Bytes of 0x80 and above fall outside both ranges, so multibyte characters pass through
    // unchanged.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::string percentEscape(std::string_view text, std::string_view allowed) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                          (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~';
        // Extra characters are kept only when they are ASCII and not NUL. Every other byte is
        // escaped, including each byte of a multibyte character: "é" gives "%C3%A9".
        if (unreserved || (b < 0x80 && b != 0 && allowed.find(c) != std::string_view::npos)) {
            out += c;
        } else {
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 0xF];
        }
    }
    return out;
}

std::optional<std::string> percentUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both hex digits must exist: "%4" at the end fails, while "%41" gives "A".
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi << 4 | lo);
        i += 2;
    }
    // The decoded bytes must form valid UTF-8, so "%C3" alone fails, while "%C3%A9" gives "é".
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

std::string hex(const void* data, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    const auto* p = static_cast<const unsigned char*>(data);
    // Lower-case, two characters per byte, and empty when size is 0.
    std::string out(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = digits[p[i] >> 4];
        out[2 * i + 1] = digits[p[i] & 0xF];
    }
    return out;
}

}  // namespace fnd::str
