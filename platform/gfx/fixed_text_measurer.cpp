/*
 * Lays out and draws text with a fixed-advance model: each character advances half the point size,
 * or the full point size if isWide accepts it. Text is decoded from UTF-8 and split into
 * paragraphs at break characters. Layouter wraps each paragraph greedily into lines, and the
 * result is cut to the line limit. When the mode truncates, the last kept line is replaced by one
 * holding an ellipsis. measure reports the widest line and the stacked line heights, and drawText
 * paints each non-space character as a filled box placed where the layout puts it.
 */
#include "gfx/fixed_text_measurer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/context.h"
#include "gfx/internal/text_limits.h"

namespace gfx {

namespace {

constexpr char32_t kEllipsis = U'\u2026';

// UTF-8 to code points; each invalid byte becomes U+FFFD.
std::u32string utf32Of(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = s[i];
        // Length from the lead byte: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
        // 4. A continuation byte, or 0xf8 and above, gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Only one byte is consumed, so the bytes after a bad or cut-short lead are examined
        // again.
        if (len == 0 || i + len > n) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits. For len 2, 0x7f >> 2 is 0x1f, which keeps five bits.
        char32_t cp = len == 1 ? c : c & (0x7f >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xc0) != 0x80) ok = false;
            cp = cp << 6 | (cc & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t';
}
bool isBreak(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2029 || c == 0x2028;
}

struct Line {
    std::u32string text;
    float width = 0;
};

class Layouter {
  public:
    Layouter(float size, float maxWidth, bool charWrap)
        : size_(size), maxWidth_(maxWidth), charWrap_(charWrap) {}

    float width(const std::u32string& s, std::size_t b, std::size_t e) const {
        float w = 0;
        for (std::size_t i = b; i < e; ++i)
            w += FixedTextMeasurer::advance(s[i], size_);
        return w;
    }

    // Wraps one paragraph [b, e) of s; each line remembers where it starts in s.
    void wrap(const std::u32string& s, std::size_t b, std::size_t e, std::vector<Line>& out,
              std::vector<std::size_t>& starts) const {
        // lineEnd is the end of the kept text. tailSpaces is the width of trailing spaces already
        // counted in lineWidth. continuation is true once this paragraph has wrapped.
        std::size_t lineBegin = b, lineEnd = b;
        float lineWidth = 0, tailSpaces = 0;
        bool continuation = false;
        auto push = [&](std::size_t end, float w) {
            out.push_back({s.substr(lineBegin, end - lineBegin), w});
            starts.push_back(lineBegin);
        };
        // The small tolerance lets a float sum equal to the width still fit.
        auto fits = [&](float w) { return lineWidth + w <= maxWidth_ + 1e-4f; };
        std::size_t i = b;
        while (i < e) {
            // A token is a run of spaces, a word of narrow characters, or a single character (any
            // wide character, or every character in CharWrap).
            std::size_t j = i + 1;
            if (isSpace(s[i])) {
                while (j < e && isSpace(s[j]))
                    ++j;
            } else if (!charWrap_ && !FixedTextMeasurer::isWide(s[i])) {
                while (j < e && !isSpace(s[j]) && !FixedTextMeasurer::isWide(s[j]))
                    ++j;
            }
            float w = width(s, i, j);
            bool hasContent = lineWidth - tailSpaces > 0;
            if (isSpace(s[i])) {
                // Spaces right after a wrap are skipped; the new line starts after them.
                if (continuation && lineEnd == lineBegin) {
                    lineBegin = lineEnd = j;  // spaces at a break are dropped
                } else if (fits(w) || !hasContent) {
                    lineEnd = j;
                    lineWidth += w;
                    tailSpaces += w;
                } else {
                    push(lineEnd, lineWidth);
                    lineBegin = lineEnd = j;
                    lineWidth = tailSpaces = 0;
                    continuation = true;
                }
                i = j;
                continue;
            }
            if (fits(w)) {
                lineEnd = j;
                lineWidth += w;
                tailSpaces = 0;
            } else if (hasContent) {
                // A word that overflows a line with content wraps. The line's trailing spaces are
                // removed from both its text and its width, and i is left unchanged so the word is
                // tried again on the fresh line.
                push(lineEnd - (tailSpaces > 0 ? countSpaces(s, lineBegin, lineEnd) : 0),
                     lineWidth - tailSpaces);
                lineBegin = lineEnd = i;
                lineWidth = tailSpaces = 0;
                continuation = true;
                continue;  // the token starts the next line
            } else {
                // A token wider than the line: break it between characters.
                for (std::size_t k = i; k < j; ++k) {
                    float a = FixedTextMeasurer::advance(s[k], size_);
                    if (lineWidth - tailSpaces > 0 && !fits(a)) {
                        push(lineEnd, lineWidth);
                        lineBegin = lineEnd = k;
                        lineWidth = 0;
                        continuation = true;
                    }
                    tailSpaces = 0;
                    lineEnd = k + 1;
                    lineWidth += a;
                }
            }
            i = j;
        }
        // Always pushes, so an empty paragraph still yields one line of width 0.
        push(lineEnd, lineWidth);
    }

  private:
    static std::size_t countSpaces(const std::u32string& s, std::size_t b, std::size_t e) {
        std::size_t n = 0;
        while (e > b && isSpace(s[e - 1]))
            --e, ++n;
        return n;
    }

    float size_;
    float maxWidth_;
    bool charWrap_;
};

// The last line kept when text is left over: the rest of the text cut to the width with "…".
Line truncatedLine(const std::u32string& rest, LineBreakMode mode, float size, float maxWidth) {
    auto adv = [&](char32_t c) { return FixedTextMeasurer::advance(c, size); };
    // The budget reserves room for the ellipsis. For example, size 10 and width 30 leave 25, which
    // holds five narrow characters.
    float budget = maxWidth - adv(kEllipsis);
    std::size_t n = rest.size();
    std::size_t head = 0, tail = 0;  // characters kept from the start and from the end
    float used = 0;
    if (mode == LineBreakMode::TruncateTail) {
        while (head < n && used + adv(rest[head]) <= budget + 1e-4f)
            used += adv(rest[head++]);
    } else if (mode == LineBreakMode::TruncateHead) {
        while (tail < n && used + adv(rest[n - 1 - tail]) <= budget + 1e-4f)
            used += adv(rest[n - 1 - tail++]);
    } else {
        // Middle: alternate, the start first, until neither side fits.
        bool progress = true;
        while (progress && head + tail < n) {
            progress = false;
            if (used + adv(rest[head]) <= budget + 1e-4f) {
                used += adv(rest[head++]);
                progress = true;
            }
            if (head + tail < n && used + adv(rest[n - 1 - tail]) <= budget + 1e-4f) {
                used += adv(rest[n - 1 - tail++]);
                progress = true;
            }
        }
    }
    Line line;
    line.text = rest.substr(0, head) + kEllipsis + rest.substr(n - tail);
    line.width = used + adv(kEllipsis);
    return line;
}

std::vector<Line> layout(const std::string& utf8, float size, Size constraint,
                         const TextOptions& options, float lineHeight) {
    std::u32string s = utf32Of(utf8);
    float maxWidth =
        detail::unlimited(constraint.width) ? TextMeasurer::kNoLimit : constraint.width;
    Layouter layouter(size, maxWidth, options.lineBreakMode == LineBreakMode::CharWrap);
    std::vector<Line> lines;
    std::vector<std::size_t> starts;
    std::size_t b = 0;
    // i == size acts as a final break, so the last paragraph is wrapped too. A trailing break
    // leaves an empty last line.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && !isBreak(s[i])) continue;
        layouter.wrap(s, b, i, lines, starts);
        // \r\n counts as one break.
        if (i + 1 < s.size() && s[i] == '\r' && s[i + 1] == '\n') ++i;
        b = i + 1;
    }
    int limit = detail::maxLines(constraint, options, lineHeight);
    if (lines.size() <= std::size_t(limit)) return lines;
    lines.resize(limit);
    if (detail::truncates(options.lineBreakMode)) {
        // Truncation works on everything from the last kept line's start, with breaks turned into
        // spaces. That line and all dropped text then share one ellipsis line.
        std::u32string rest = s.substr(starts[limit - 1]);
        for (char32_t& c : rest)
            if (isBreak(c)) c = ' ';
        lines.back() = truncatedLine(rest, options.lineBreakMode, size, maxWidth);
    }
    return lines;
}

}  // namespace

FixedTextMeasurer::FixedTextMeasurer(float lineHeightFactor)
    : lineHeightFactor_(lineHeightFactor > 0 ? lineHeightFactor : 1.2f) {}

bool FixedTextMeasurer::isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0x303e) ||
           (c >= 0x3041 && c <= 0x33ff) || (c >= 0x3400 && c <= 0x4dbf) ||
           (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xa000 && c <= 0xa4cf) ||
           (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
           (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x1f300 && c <= 0x1faff) ||
           (c >= 0x20000 && c <= 0x3fffd);
}

float FixedTextMeasurer::advance(char32_t c, float pointSize) {
    return isWide(c) ? pointSize : pointSize / 2;
}

float FixedTextMeasurer::lineHeight(const Font& font) {
    return font.pointSize() * lineHeightFactor_;
}

Size FixedTextMeasurer::measure(const std::string& text, const Font& font, Size constraint,
                                const TextOptions& options) {
    if (text.empty()) return {};
    float lh = lineHeight(font);
    auto lines = layout(text, font.pointSize(), constraint, options, lh);
    float w = 0;
    for (const Line& l : lines)
        w = std::max(w, l.width);
    // Wrapping can keep an over-wide token on its own line, so the reported width is capped at the
    // constraint.
    if (!detail::unlimited(constraint.width)) w = std::min(w, constraint.width);
    float n = float(lines.size());
    // n lines plus n − 1 gaps, with negative spacing treated as zero. For example, 3 lines of
    // height 12 with spacing 2 give 40.
    return {w, n * lh + (n - 1) * std::max(0.0f, options.lineSpacing)};
}

void FixedTextMeasurer::drawText(Context& context, const std::string& text, const Font& font,
                                 const Rect& rect, const Color& color, const TextOptions& options) {
    if (text.empty() || rect.isNull()) return;
    float lh = lineHeight(font), s = font.pointSize();
    auto lines = layout(text, s, rect.size, options, lh);
    // save and restore keep the fill colour from leaking to the caller.
    context.save();
    context.setFillColor(color);
    float y = rect.y();
    for (const Line& l : lines) {
        float x = rect.x();
        // A line wider than the rectangle gets a negative offset when centred or right-aligned.
        if (options.alignment == TextAlignment::Center) x += (rect.width() - l.width) / 2;
        if (options.alignment == TextAlignment::Right) x += rect.width() - l.width;
        for (char32_t c : l.text) {
            float a = advance(c, s);
            if (!isSpace(c))
                context.fillRect(
                    Rect(x + a * 0.1f, y + (lh - s) / 2 + s * 0.1f, a * 0.8f, s * 0.8f));
            x += a;
        }
        y += lh + std::max(0.0f, options.lineSpacing);
    }
    context.restore();
}

}  // namespace gfx
