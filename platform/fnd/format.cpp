/*
 * Expands a printf-style pattern with a list of FormatArg values. formatArgs scans the pattern,
 * parses each directive into a Spec, picks its argument by position or in order, and hands both to
 * appendArgument. Numeric conversions are rebuilt as a long long or double printf directive and
 * run through snprintf in the C locale. %s, %@, %c and %C are built here and padded by UTF-16
 * units. FormatArg converts its stored kind to whatever a conversion asks for, and a missing
 * argument adds nothing.
 */
#include "fnd/format.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

#include "fnd/str.h"

namespace fnd {

namespace {

// Shortest text that reads back as the same double ("1.5", "0.1", "2").
std::string shortestDouble(double v) {
    // NaN and infinities get fixed spellings here, so the sign bit of a NaN never shows.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // 64 bytes hold any shortest double, so this fallback is only a guard.
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

// Width and precision beyond this are clamped so a hostile pattern cannot exhaust memory.
constexpr int kMaxField = 4096;

// Width and precision of -1 mean the pattern gave none. Flags hold each character at most once and
// never the apostrophe.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;  // "", "h", "hh", "l", "ll", "q", "L", "z", "t", "j"
    char conversion = 0;
};

// snprintf in the C locale, whatever locale the process has set.
template <class... T>
void appendPrintf(std::string& out, const std::string& fmt, T... values) {
    // The C locale is created once and shared by every call. If newlocale fails, the process
    // locale stays in effect. Under a decimal-comma locale, for example, 1.5 would otherwise print
    // as "1,5".
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    locale_t previous = cLocale ? uselocale(cLocale) : nullptr;
    char stack[128];
    // snprintf returns the full length it needed. Text of 128 bytes or more is formatted a second
    // time into a buffer of exactly n+1 bytes, leaving room for the terminating NUL. A negative n
    // appends nothing.
    int n = std::snprintf(stack, sizeof stack, fmt.c_str(), values...);
    if (n >= 0 && n < int(sizeof stack)) {
        out.append(stack, n);
    } else if (n > 0) {
        std::string big(std::size_t(n) + 1, '\0');
        std::snprintf(big.data(), big.size(), fmt.c_str(), values...);
        out.append(big.data(), n);
    }
    if (previous) uselocale(previous);
}

// For example, flags "0", width 5, no precision and "lld" give "%05lld".
std::string printfSpec(const Spec& s, const char* lengthAndConversion) {
    std::string f = "%" + s.flags;
    if (s.width >= 0) f += std::to_string(s.width);
    if (s.precision >= 0) f += "." + std::to_string(s.precision);
    f += lengthAndConversion;
    return f;
}

// Pads a text to the width, counted in UTF-16 units as the design counts characters.
void appendPadded(std::string& out, const std::string& text, const Spec& s) {
    // For example, "é" is two bytes but one UTF-16 unit, so width 3 adds two spaces. The '-' flag
    // moves the spaces after the text.
    std::size_t units = str::length16(text);
    std::size_t pad = s.width > 0 && std::size_t(s.width) > units ? s.width - units : 0;
    bool left = s.flags.find('-') != std::string::npos;
    if (!left) out.append(pad, ' ');
    out += text;
    if (left) out.append(pad, ' ');
}

std::int64_t argAsInt(const FormatArg& a) {
    if (a.kind() == FormatArg::Kind::Text) return str::longLongValue(a.asText());
    return a.asInt();
}

double argAsDouble(const FormatArg& a) {
    if (a.kind() == FormatArg::Kind::Text) return str::doubleValue(a.asText());
    return a.asDouble();
}

// A UInt argument passes through untouched. For example, -1 printed with %x gives "ffffffff",
// while %lx gives "ffffffffffffffff". A value below the 32-bit minimum always wraps at 64 bits.
std::uint64_t argAsUnsigned(const FormatArg& a, const Spec& s) {
    if (a.kind() == FormatArg::Kind::UInt) return a.asUInt();
    std::int64_t v = argAsInt(a);
    // A negative value without a long modifier wraps at 32 bits, as an int given to %x does.
    bool wide = s.length == "l" || s.length == "ll" || s.length == "q" || s.length == "j" ||
                s.length == "z" || s.length == "t";
    if (v < 0 && !wide && v >= std::numeric_limits<std::int32_t>::min())
        return std::uint32_t(std::int32_t(v));
    return std::uint64_t(v);
}

void appendText(std::string& out, const FormatArg& a, const Spec& s) {
    // A Null argument prints "(null)".
    std::string text = a.asText();
    if (s.precision >= 0) {
        // %@ limits characters (UTF-16 units), %s bytes; neither splits a character.
        if (s.conversion == '@') {
            text = str::substringTo16(text, s.precision);
        } else if (text.size() > std::size_t(s.precision)) {
            // The cut steps back over UTF-8 continuation bytes (10xxxxxx). For example, "aé" is
            // the bytes 61 C3 A9. With precision 2, text[2] is A9, so the cut moves to 1 and
            // leaves "a".
            std::size_t cut = s.precision;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                --cut;
            text.resize(cut);
        }
    }
    appendPadded(out, text, s);
}

void appendChar(std::string& out, const FormatArg& a, const Spec& s) {
    std::string text;
    if (a.kind() == FormatArg::Kind::Text) {
        // The first character; one that needs a surrogate pair is taken whole.
        std::string t = a.asText();
        // Taking one unit yields nothing when the first character needs a surrogate pair, so two
        // units are taken instead.
        text = str::substringTo16(t, 1);
        if (text.empty()) text = str::substringTo16(t, 2);
    } else if (a.kind() != FormatArg::Kind::Null) {
        // %c keeps only the low byte, while %C keeps the whole code point. A code point of 0
        // returns before padding, so it prints nothing at all.
        std::uint64_t cp =
            a.kind() == FormatArg::Kind::UInt ? a.asUInt() : std::uint64_t(a.asInt());
        if (s.conversion == 'c') cp &= 0xFF;
        if (cp == 0) return;
        if (cp < 0x80) {
            text = std::string(1, char(cp));
        } else if (cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
            std::u16string u;
            if (cp >= 0x10000) {
                // For example, U+1F600 minus 0x10000 is 0xF600. Its high ten bits give 0xD83D and
                // its low ten bits give 0xDE00.
                u += char16_t(0xD800 + ((cp - 0x10000) >> 10));
                u += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                u += char16_t(cp);
            }
            text = str::fromUtf16(u);
        } else {
            // Lone surrogates and values past U+10FFFF, which includes negative integers under %C,
            // become U+FFFD.
            text = "\xEF\xBF\xBD";
        }
    }
    appendPadded(out, text, s);
}

void appendArgument(std::string& out, const FormatArg& a, const Spec& s) {
    switch (s.conversion) {
        case 'd':
        case 'i':
            // Every signed conversion is printed as long long, and the parsed length letters are
            // not passed on.
            appendPrintf(out, printfSpec(s, "lld"), static_cast<long long>(argAsInt(a)));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            // This builds "llu", "llx", "llX" or "llo".
            char conv[4] = {'l', 'l', s.conversion, 0};
            appendPrintf(out, printfSpec(s, conv),
                         static_cast<unsigned long long>(argAsUnsigned(a, s)));
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            // Floating conversions get no length letter, so the double argument matches the
            // directive.
            char conv[2] = {s.conversion, 0};
            appendPrintf(out, printfSpec(s, conv), argAsDouble(a));
            break;
        }
        case 's':
        case '@':
            appendText(out, a, s);
            break;
        case 'c':
        case 'C':
            appendChar(out, a, s);
            // There is no default case because isConversion lets through exactly the conversions
            // handled above.
            break;
    }
}

bool isFlag(char c) {
    // The apostrophe is accepted as a flag, but the parser drops it.
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\'';
}

bool isConversion(char c) {
    static const std::string_view known = "diuxXofFeEgGaAs@cC";
    return known.find(c) != std::string_view::npos;
}

}  // namespace

// Converts the stored value to int64 according to its kind.
std::int64_t FormatArg::asInt() const {
    switch (kind_) {
        case Kind::Int:
            return i_;
        case Kind::UInt:
            return static_cast<std::int64_t>(u_);
        case Kind::Double:
            if (std::isnan(d_)) return 0;
            // 9.2233720368547758e18 is 2^63. A double at or beyond either end saturates, and one
            // inside truncates toward zero.
            if (d_ >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
            if (d_ <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
            return static_cast<std::int64_t>(d_);
        case Kind::Text:
            return str::longLongValue(s_);
        case Kind::Null:
            return 0;
    }
    return 0;
}

// A negative Int wraps modulo 2^64 here.
std::uint64_t FormatArg::asUInt() const {
    if (kind_ == Kind::UInt) return u_;
    return static_cast<std::uint64_t>(asInt());
}

double FormatArg::asDouble() const {
    switch (kind_) {
        case Kind::Int:
            return static_cast<double>(i_);
        case Kind::UInt:
            return static_cast<double>(u_);
        case Kind::Double:
            return d_;
        case Kind::Text:
            return str::doubleValue(s_);
        case Kind::Null:
            return 0;
    }
    return 0;
}

std::string FormatArg::asText() const {
    switch (kind_) {
        case Kind::Null:
            return "(null)";
        case Kind::Int:
            return std::to_string(i_);
        case Kind::UInt:
            return std::to_string(u_);
        case Kind::Double:
            return shortestDouble(d_);
        case Kind::Text:
            return s_;
    }
    return {};
}

std::string formatArgs(const std::string& pattern, const std::vector<FormatArg>& args) {
    std::string out;
    // The reserve is a rough guess of 16 bytes per argument.
    out.reserve(pattern.size() + 16 * args.size());
    std::size_t next = 0;  // the next argument taken in order
    const std::size_t n = pattern.size();
    // Digits past the limit are still consumed, but accumulation stops. For example, "99999" stops
    // at 9999 and returns 4096.
    auto readNumber = [&](std::size_t& i) {
        long v = 0;
        while (i < n && pattern[i] >= '0' && pattern[i] <= '9') {
            if (v <= kMaxField) v = v * 10 + (pattern[i] - '0');
            ++i;
        }
        return int(std::min<long>(v, kMaxField));
    };
    // An index past the end returns null, so its directive adds nothing.
    auto take = [&](std::size_t index) -> const FormatArg* {
        return index < args.size() ? &args[index] : nullptr;
    };

    for (std::size_t i = 0; i < n;) {
        std::size_t pct = pattern.find('%', i);
        if (pct == std::string::npos) {
            out.append(pattern, i, std::string::npos);
            break;
        }
        out.append(pattern, i, pct - i);
        std::size_t j = pct + 1;
        if (j < n && pattern[j] == '%') {
            out += '%';
            i = j + 1;
            continue;
        }
        Spec s;
        // Positional argument "%2$@".
        std::size_t position = std::string::npos;
        {
            // Digits count as a position only when a '$' follows them. Otherwise they are left for
            // the width. "%2$@" selects index 1, and "%0$d" falls back to the next argument in
            // order.
            std::size_t k = j;
            while (k < n && pattern[k] >= '0' && pattern[k] <= '9')
                ++k;
            if (k > j && k < n && pattern[k] == '$') {
                int p = readNumber(j);
                ++j;  // '$'
                if (p > 0) position = std::size_t(p - 1);
            }
        }
        while (j < n && isFlag(pattern[j])) {
            if (pattern[j] != '\'' && s.flags.find(pattern[j]) == std::string::npos)
                s.flags += pattern[j];
            ++j;
        }
        // A '*' width always takes the next argument in order. A negative value turns on
        // left-justification, and INT64_MIN, which cannot be negated, becomes the maximum width.
        if (j < n && pattern[j] == '*') {
            ++j;
            const FormatArg* w = take(next++);
            std::int64_t v = w ? w->asInt() : 0;
            if (v < 0) {
                if (s.flags.find('-') == std::string::npos) s.flags += '-';
                v = v == std::numeric_limits<std::int64_t>::min() ? kMaxField : -v;
            }
            s.width = int(std::min<std::int64_t>(v, kMaxField));
        } else if (j < n && pattern[j] >= '0' && pattern[j] <= '9') {
            s.width = readNumber(j);
        }
        if (j < n && pattern[j] == '.') {
            ++j;
            if (j < n && pattern[j] == '*') {
                ++j;
                const FormatArg* p = take(next++);
                std::int64_t v = p ? p->asInt() : 0;
                // A negative '*' precision counts as no precision.
                s.precision = v < 0 ? -1 : int(std::min<std::int64_t>(v, kMaxField));
            } else {
                s.precision = readNumber(j);
            }
        }
        // Any run of length letters is collected. Only argAsUnsigned reads them.
        while (j < n &&
               (pattern[j] == 'h' || pattern[j] == 'l' || pattern[j] == 'q' || pattern[j] == 'L' ||
                pattern[j] == 'z' || pattern[j] == 't' || pattern[j] == 'j')) {
            s.length += pattern[j++];
        }
        // An unknown conversion is copied through that character, so "%y" stays "%y", and a
        // trailing "%" is copied as it is.
        if (j >= n || !isConversion(pattern[j])) {
            // Not a directive we know: keep it as written and consume nothing.
            std::size_t end = j < n ? j + 1 : n;
            out.append(pattern, pct, end - pct);
            i = end;
            continue;
        }
        s.conversion = pattern[j];
        i = j + 1;
        // A positional directive does not advance next, so later unnumbered directives keep their
        // order.
        const FormatArg* arg = take(position != std::string::npos ? position : next++);
        if (arg) appendArgument(out, *arg, s);
    }
    return out;
}

}  // namespace fnd
