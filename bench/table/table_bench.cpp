// Frames per second while scrolling a 1,000-row table of text and picture cells: each frame
// moves the content offset on by 7 points (as a finger would), lays the table out (cells
// scroll off into the reuse pool and come back for new rows) and renders the screen at scale 2.
// With the application's text measurer (Pango) and with the fixed test metrics; and the layout
// alone, without drawing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "fnd/run_loop.h"
#include "gfx/context.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/text_measurer.h"
#include "table/plain_table_scene.h"
#include "ui/render.h"

namespace {

using namespace plain_table;

void scrollAndRender(benchmark::State& state) {
    Scene scene = makeScene();
    gfx::Context context({320, 568}, 2, true);
    for (auto _ : state) {
        scrollOneFrame(*scene.table);
        ui::renderInContext(*scene.window, context);
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pooled"] = double(scene.table->reusableCellCount("person"));
    fnd::RunLoop::main().reset();
}

void BM_ScrollTable_Pango(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    scrollAndRender(state);
}
BENCHMARK(BM_ScrollTable_Pango)->Unit(benchmark::kMillisecond);

void BM_ScrollTable_FixedMetrics(benchmark::State& state) {
    gfx::ScopedTextMeasurer fixed(std::make_shared<gfx::FixedTextMeasurer>());
    scrollAndRender(state);
}
BENCHMARK(BM_ScrollTable_FixedMetrics)->Unit(benchmark::kMillisecond);

void BM_ScrollTable_LayoutOnly(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    Scene scene = makeScene();
    for (auto _ : state)
        scrollOneFrame(*scene.table);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    fnd::RunLoop::main().reset();
}
BENCHMARK(BM_ScrollTable_LayoutOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
