// Measurements per second of mixed Chinese and Latin labels through the Pango measurer: one
// line, and wrapped into a 200-point column. Labels cycle through a thousand distinct texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/fixed_text_measurer.h"
#include "gfx/text_measurer.h"

namespace {

std::vector<std::string> makeLabels() {
    const char* heads[] = {"摄影师", "模特", "约拍",     "化妆师",
                           "Studio", "Lomo", "人像写真", "街拍"};
    const char* middles[] = {" 张小北 ", " Anna Lee ", "·外景·", " 上海 Shanghai ",
                             " ",        "（已认证）", " VIP ",  "—"};
    const char* tails[] = {"￥500/小时", "3 天前", "评价 4.9 分",       "photos 128",
                           "已预约",     "在线",   "Nikon D800 + 85mm", "价格面议，欢迎咨询"};
    std::vector<std::string> labels;
    for (int i = 0; i < 1000; ++i) {
        std::string s = heads[i % 8];
        s += middles[(i / 8) % 8];
        s += tails[(i / 64) % 8];
        s += " #" + std::to_string(i);
        labels.push_back(s);
    }
    return labels;
}

const std::vector<std::string>& labels() {
    static const std::vector<std::string> all = makeLabels();
    return all;
}

void run(benchmark::State& state, gfx::TextMeasurer& m, float width) {
    const auto& all = labels();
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
void FixedWrapped200(benchmark::State& state) {
    gfx::FixedTextMeasurer fixed;
    run(state, fixed, 200);
}

BENCHMARK(PangoOneLine);
BENCHMARK(PangoWrapped200);
BENCHMARK(FixedWrapped200);

}  // namespace

BENCHMARK_MAIN();
