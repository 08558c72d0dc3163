// Measurements per second of mixed Chinese and Latin labels through the Pango measurer: one
// line, and wrapped into a 200-point column. Labels cycle through a thousand distinct texts.
// The measurer keeps the sizes it measured (2,048 a thread), so those figures are cache hits;
// the "Cold" cases cycle through 5,000 texts, more than it keeps, so every call lays the text
// out. The anchor is bare Pango doing that measurement: one reused layout on a cairo font map
// with the measurer's font options and the same font, the text and width set, the logical
// extents read. The cold measurer's share of the anchor's rate is printed.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/counter_reporter.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/text_measurer.h"

namespace {

std::vector<std::string> makeLabels(int count) {
    const char* heads[] = {"摄影师", "模特", "约拍",     "化妆师",
                           "Studio", "Lomo", "人像写真", "街拍"};
    const char* middles[] = {" 张小北 ", " Anna Lee ", "·外景·", " 上海 Shanghai ",
                             " ",        "（已认证）", " VIP ",  "—"};
    const char* tails[] = {"￥500/小时", "3 天前", "评价 4.9 分",       "photos 128",
                           "已预约",     "在线",   "Nikon D800 + 85mm", "价格面议，欢迎咨询"};
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i) {
        std::string s = heads[i % 8];
        s += middles[(i / 8) % 8];
        s += tails[(i / 64) % 8];
        s += " #" + std::to_string(i);
        labels.push_back(s);
    }
    return labels;
}

const std::vector<std::string>& labels() {
    static const std::vector<std::string> all = makeLabels(1000);
    return all;
}

// More texts than the measurer keeps.
const std::vector<std::string>& manyLabels() {
    static const std::vector<std::string> all = makeLabels(5000);
    return all;
}

void run(benchmark::State& state, gfx::TextMeasurer& m, float width,
         const std::vector<std::string>& all = labels()) {
    gfx::Font font = gfx::Font::systemFont(14);
    std::size_t i = 0;
    for (auto _ : state) {
        gfx::Size s = width > 0 ? m.sizeOf(all[i], font, width) : m.sizeOf(all[i], font);
        benchmark::DoNotOptimize(s);
        i = (i + 1) % all.size();
    }
    state.counters["measures/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void PangoOneLine(benchmark::State& state) {
    run(state, *gfx::TextMeasurer::pango(), 0);
}
void PangoWrapped200(benchmark::State& state) {
    run(state, *gfx::TextMeasurer::pango(), 200);
}
void PangoOneLineCold(benchmark::State& state) {
    run(state, *gfx::TextMeasurer::pango(), 0, manyLabels());
}
void PangoWrapped200Cold(benchmark::State& state) {
    run(state, *gfx::TextMeasurer::pango(), 200, manyLabels());
}
void FixedWrapped200(benchmark::State& state) {
    gfx::FixedTextMeasurer fixed;
    run(state, fixed, 200);
}

// The anchor: the same texts measured with Pango directly.
void barePango(benchmark::State& state, float width) {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, gfx::Font::systemFamily().c_str());
    pango_font_description_set_absolute_size(desc, 14.0 * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    const auto& all = manyLabels();
    std::size_t i = 0;
    for (auto _ : state) {
        pango_layout_set_width(layout, width > 0 ? int(width * PANGO_SCALE) : -1);
        pango_layout_set_text(layout, all[i].data(), int(all[i].size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        benchmark::DoNotOptimize(logical);
        i = (i + 1) % all.size();
    }
    pango_font_description_free(desc);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
    state.counters["measures/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
void BarePangoOneLine(benchmark::State& state) {
    barePango(state, 0);
}
void BarePangoWrapped200(benchmark::State& state) {
    barePango(state, 200);
}

BENCHMARK(PangoOneLine);
BENCHMARK(PangoOneLineCold);
BENCHMARK(BarePangoOneLine);
BENCHMARK(PangoWrapped200);
BENCHMARK(PangoWrapped200Cold);
BENCHMARK(BarePangoWrapped200);
BENCHMARK(FixedWrapped200);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_common::CounterReporter reporter("measures/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* kind : {"OneLine", "Wrapped200"}) {
        const double ours = reporter[std::string("Pango") + kind + "Cold"];
        const double bare = reporter[std::string("BarePango") + kind];
        if (ours > 0 && bare > 0)
            std::printf("%s, every text laid out: the measurer at %.2f of bare Pango's rate\n",
                        kind, ours / bare);
    }
    benchmark::Shutdown();
    return 0;
}
