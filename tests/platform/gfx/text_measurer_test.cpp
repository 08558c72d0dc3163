/*
 * Tests TextMeasurer and its two measurers. FixedTextMeasurer gives predictable sizes and draws
 * boxes where characters go; by the cases, a Latin character is half an em wide and an ideograph a
 * full em. The process-wide current measurer can be switched by install or by a ScopedTextMeasurer
 * and falls back to TextMeasurer::pango(). The pango measurer is checked for CJK widths, wrapping,
 * line limits, truncation, use from several threads, layouts it keeps between calls, and where it
 * puts ink.
 */
#include "gfx/text_measurer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "gfx/context.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/pango_text_measurer.h"

namespace gfx {
namespace {

const std::string kChinese = "当前网络不可用";  // seven ideographs

TEST(FixedTextMeasurerTest, GivesTheSizesItPromises) {
    FixedTextMeasurer m;  // line height 1.2 em
    Font f = Font::systemFont(10);
    // L is the line height, 1.2 × the 10-point font.
    const float L = 12;
    struct Case {
        std::string text;
        Size box;
        LineBreakMode mode;
        int lines;
        Size want;
    };
    // kNoLimit in either box dimension leaves that side unbounded.
    const float inf = TextMeasurer::kNoLimit;
    // Worked widths at 10 points: "abcd" is 4 × 5 = 20, the seven ideographs 7 × 10 = 70, and
    // "ab中文" 5 + 5 + 10 + 10 = 30. In a 30-wide box "abcdefgh" fits six characters a line and the
    // ideographs three, giving two and three lines. TruncateTail in 45 keeps four ideographs plus
    // the 5-wide "…"; in 44 only three plus "…" fit, 35. Clip in 45 keeps four ideographs, 40.
    const std::vector<Case> cases = {
        {"", {inf, inf}, LineBreakMode::WordWrap, 0, {0, 0}},
        {"abcd", {inf, inf}, LineBreakMode::WordWrap, 0, {20, L}},
        {kChinese, {inf, inf}, LineBreakMode::WordWrap, 0, {70, L}},
        {"ab中文", {inf, inf}, LineBreakMode::WordWrap, 0, {30, L}},
        {"a\nbcd", {inf, inf}, LineBreakMode::WordWrap, 0, {15, 2 * L}},
        // "hello world" in 30: the space at the break is dropped.
        {"hello world", {30, inf}, LineBreakMode::WordWrap, 0, {25, 2 * L}},
        // A word wider than the line breaks between characters.
        {"abcdefgh", {30, inf}, LineBreakMode::WordWrap, 0, {30, 2 * L}},
        // Ideographs break anywhere.
        {kChinese, {30, inf}, LineBreakMode::WordWrap, 0, {30, 3 * L}},
        {"ab cd ef", {inf, inf}, LineBreakMode::WordWrap, 0, {40, L}},
        {"ab cdef", {30, inf}, LineBreakMode::CharWrap, 0, {30, 2 * L}},
        // Line limits: by count, and by the box's height (at least one line).
        {kChinese, {30, inf}, LineBreakMode::WordWrap, 2, {30, 2 * L}},
        {kChinese, {30, 2.5f * L}, LineBreakMode::WordWrap, 0, {30, 2 * L}},
        {kChinese, {30, 1}, LineBreakMode::WordWrap, 0, {30, L}},
        // Truncation puts "…" (half an em) in the last line kept.
        {kChinese, {45, inf}, LineBreakMode::TruncateTail, 1, {45, L}},
        {kChinese, {44, inf}, LineBreakMode::TruncateTail, 1, {35, L}},
        {"abcdefgh", {30, inf}, LineBreakMode::TruncateHead, 1, {30, L}},
        {"abcdefgh", {30, inf}, LineBreakMode::TruncateMiddle, 1, {30, L}},
        {"ab", {30, inf}, LineBreakMode::TruncateTail, 1, {10, L}},
        // Clip just stops.
        {kChinese, {45, inf}, LineBreakMode::Clip, 1, {40, L}},
    };
    // Each case must match its size exactly; the message names the text, box, mode and line count
    // when one does not.
    for (const Case& c : cases) {
        EXPECT_EQ(m.sizeOf(c.text, f, c.box, c.mode, c.lines), c.want)
            << "'" << c.text << "' in " << c.box << " mode " << int(c.mode) << " lines " << c.lines;
    }
    EXPECT_FLOAT_EQ(m.lineHeight(f), L);
    // A line height of 1.5 em at 20 points is 30. The 'a' is half an em, 10, and bold does not
    // change the fixed widths.
    EXPECT_EQ(FixedTextMeasurer(1.5f).sizeOf("a", Font::boldSystemFont(20)), Size(10, 30));

    TextOptions spaced;
    spaced.lineSpacing = 3;
    // Line spacing is added only between lines: two lines of "ab"/"cd" give 2L + 3, with width 10.
    EXPECT_EQ(m.measure("ab\ncd", f, {inf, inf}, spaced), Size(10, 2 * L + 3));
}

// Right-aligned "中a" is 15 wide, so it starts at 85. The ideograph fills 85..95 and the 'a'
// 95..100, and the 12-high line leaves y = 20 blank.
TEST(FixedTextMeasurerTest, DrawsBoxesWhereTheCharactersGo) {
    FixedTextMeasurer m;
    Context c(Size(100, 30));
    m.draw(c, "中a", Font::systemFont(10), Rect(0, 0, 100, 30), Color::blackColor(),
           TextAlignment::Right);
    auto img = c.makeImage();
    EXPECT_EQ(img->pixel(90, 6).a, 255);  // inside the ideograph's box (85..95)
    EXPECT_EQ(img->pixel(97, 6).a, 255);  // inside the 'a' box (95..100)
    EXPECT_EQ(img->pixel(50, 6).a, 0);
    EXPECT_EQ(img->pixel(90, 20).a, 0);  // one line only
}

// The installed measurer is seen from another thread too. Leaving the scope, or installing
// nullptr, brings back TextMeasurer::pango().
TEST(TextMeasurerTest, InstallSwitchesTheWholeProcess) {
    auto fixed = std::make_shared<FixedTextMeasurer>();
    {
        ScopedTextMeasurer scope(fixed);
        EXPECT_EQ(TextMeasurer::current(), fixed);
        std::shared_ptr<TextMeasurer> seen;
        std::thread([&] { seen = TextMeasurer::current(); }).join();
        EXPECT_EQ(seen, fixed);
    }
    EXPECT_EQ(TextMeasurer::current(), TextMeasurer::pango());
    TextMeasurer::install(fixed);
    TextMeasurer::install(nullptr);
    EXPECT_EQ(TextMeasurer::current(), TextMeasurer::pango());
}

// The real face must give a line height between one and two ems. At 50 wide, 16-point ideographs
// of about an em fit three a line at most, so seven take at least three lines; 2.9 leaves room for
// rounding.
TEST(PangoTextMeasurerTest, MeasuresAndWrapsChinese) {
    auto m = TextMeasurer::pango();
    Font f = Font::systemFont(16);
    float line = m->lineHeight(f);
    EXPECT_GT(line, 16);
    EXPECT_LT(line, 32);

    Size one = m->sizeOf(kChinese, f);
    EXPECT_GT(one.width, 7 * 16 * 0.8f);  // real CJK glyphs are about an em each
    EXPECT_NEAR(one.height, line, 0.01);

    Size wrapped = m->sizeOf(kChinese, f, 50);
    EXPECT_LE(wrapped.width, 50);
    EXPECT_GT(wrapped.width, 0);
    EXPECT_GE(wrapped.height, 2.9f * line);  // 3 ideographs a line at most: 3 lines

    EXPECT_EQ(m->sizeOf("", f, 50), Size(0, 0));
    // Doubling the font size must double the width, within half a pixel.
    EXPECT_NEAR(m->sizeOf("Hello", f.withSize(32)).width, 2 * m->sizeOf("Hello", f).width, 0.5);
}

TEST(PangoTextMeasurerTest, LimitsLinesAndTruncates) {
    auto m = TextMeasurer::pango();
    Font f = Font::systemFont(14);
    float line = m->lineHeight(f);
    std::string longText = "一个很长很长的标题会被截断 and a long Latin tail that goes on";
    Size two =
        m->sizeOf(longText, f, Size(120, TextMeasurer::kNoLimit), LineBreakMode::TruncateTail, 2);
    EXPECT_NEAR(two.height, 2 * line, 0.5);
    EXPECT_LE(two.width, 120);
    // A box 1.5 lines high keeps only one whole line.
    Size byHeight = m->sizeOf(longText, f, Size(120, 1.5f * line), LineBreakMode::WordWrap, 0);
    EXPECT_NEAR(byHeight.height, line, 0.5);
    Size all = m->sizeOf(longText, f, Size(120, TextMeasurer::kNoLimit));
    EXPECT_GT(all.height, 3 * line);
    // Explicit newlines give exactly one line height each.
    EXPECT_EQ(m->sizeOf("a\nb\nc", f, Size(100, 1000)).height, 3 * line);

    // Invalid UTF-8 is measured, not refused.
    EXPECT_GT(m->sizeOf(std::string("ab\xff\xfe"
                                    "cd"),
                        f)
                  .width,
              0);
}

// Four threads making 50 calls each must all get the size measured first on the test's thread.
TEST(PangoTextMeasurerTest, SafeFromSeveralThreads) {
    auto m = TextMeasurer::pango();
    Size expected = m->sizeOf("并发测试 concurrency", Font::systemFont(15), 80);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                if (m->sizeOf("并发测试 concurrency", Font::systemFont(15), 80) != expected)
                    ++mismatches;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(mismatches, 0);
}

// Text laid out once is kept for the next call with the same text, font, box and options:
// each of them changing must give what a thread that never saw the first text gives.
TEST(PangoTextMeasurerTest, KeptLayoutsFollowEveryInput) {
    // The defaults every case starts from; each case changes one field of a copy.
    struct Text {
        std::string text = "一个很长的标题 and a tail that wraps";
        Font font = Font::systemFont(14);
        Size box{100, 60};
        TextOptions options{LineBreakMode::TruncateTail, 2, TextAlignment::Left, 0};
    };
    struct Shown {
        Size size;
        std::vector<Rgba8> pixels;
        bool operator==(const Shown&) const = default;
    };
    // Draws into a 2x context and records both the measured size and every pixel, so a stale kept
    // layout shows up in either.
    const auto show = [](const Text& t) {
        auto m = TextMeasurer::pango();
        Context c(Size(120, 70), 2);
        m->drawText(c, t.text, t.font, Rect(Point(5, 5), t.box), Color::blackColor(), t.options);
        auto img = c.makeImage();
        Shown shown{m->measure(t.text, t.font, t.box, t.options), {}};
        for (int y = 0; y < img->pixelHeight(); ++y)
            for (int x = 0; x < img->pixelWidth(); ++x)
                shown.pixels.push_back(img->pixel(x, y));
        return shown;
    };
    // Runs the work on a new thread and waits for it, so the checks after it see its results.
    const auto inFreshThread = [](const std::function<void()>& work) { std::thread(work).join(); };
    struct Case {
        const char* name;
        std::function<void(Text&)> change;
    };
    const std::vector<Case> cases = {
        {"text", [](Text& t) { t.text = "一个很短的标题 and a tail that wraps"; }},
        {"font size", [](Text& t) { t.font = Font::systemFont(15); }},
        {"bold", [](Text& t) { t.font = Font::boldSystemFont(14); }},
        {"box width", [](Text& t) { t.box.width = 80; }},
        {"box height", [](Text& t) { t.box.height = 18; }},
        {"lines", [](Text& t) { t.options.numberOfLines = 1; }},
        {"line break", [](Text& t) { t.options.lineBreakMode = LineBreakMode::TruncateHead; }},
        {"alignment", [](Text& t) { t.options.alignment = TextAlignment::Right; }},
        {"line spacing", [](Text& t) { t.options.lineSpacing = 4; }},
    };
    Shown first;
    // The unchanged text's output, against which each change must differ.
    inFreshThread([&] { first = show(Text{}); });
    for (const auto& test : cases) {
        Text changed;
        test.change(changed);
        Shown fresh, afterFirst;
        inFreshThread([&] { fresh = show(changed); });
        // Laying out the default text first in the same thread puts a kept layout in reach, so the
        // changed inputs must not reuse it.
        inFreshThread([&] {
            show(Text{});
            afterFirst = show(changed);
        });
        // A change that did not alter the output would make the next comparison prove nothing.
        EXPECT_NE(fresh, first) << test.name << ": the change shows";
        EXPECT_TRUE(afterFirst == fresh) << test.name;
    }
}

// Pixels with ink inside and outside the box (in pixels of a 2x context).
std::pair<int, int> ink(const Font& font) {
    // The box Rect(10, 5, 100, 30) at scale 2 covers pixels x 20..220 and y 10..70.
    Context c(Size(120, 40), 2);
    c.drawText(kChinese, font, Rect(10, 5, 100, 30), Color::blackColor(), TextAlignment::Center,
               LineBreakMode::WordWrap);
    auto img = c.makeImage();
    int inside = 0, outside = 0;
    for (int y = 0; y < img->pixelHeight(); ++y) {
        for (int x = 0; x < img->pixelWidth(); ++x) {
            if (img->pixel(x, y).a == 0) continue;
            // Every pixel with any alpha counts, so antialiased edges that spill past the box
            // count as outside.
            bool inBox = x >= 20 && x < 220 && y >= 10 && y < 70;
            (inBox ? inside : outside)++;
        }
    }
    return {inside, outside};
}

TEST(PangoTextMeasurerTest, DrawsInkInsideTheBox) {
    auto [inside, outside] = ink(Font::systemFont(14));
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    // The bundled face has no bold member: bold is emboldened, so it inks more.
    EXPECT_GT(ink(Font::boldSystemFont(14)).first, inside * 11 / 10);
}

}  // namespace
}  // namespace gfx
