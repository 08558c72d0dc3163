// Frames per second while scrolling a 1,000-row table of text and picture cells: each frame
// moves the content offset on by 7 points (as a finger would), lays the table out (cells
// scroll off into the reuse pool and come back for new rows) and renders the screen at scale 2.
// With the application's text measurer (Pango) and with the fixed test metrics; and the layout
// alone, without drawing. The anchor draws the same frames with cairo and Pango directly: for
// the rows in view at the frame's offset, a white cell, the row's 40 × 40 picture, the title
// (18 pt) and the detail line (12 pt, grey) laid out afresh and shown, a chevron and the
// separator line (bench/common/bare_painter.h). The table's share of the anchor's rate and the
// absolute frame time on one core are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/bare_painter.h"
#include "common/counter_reporter.h"
#include "common/frame_time.h"
#include "fnd/run_loop.h"
#include "gfx/context.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/text_measurer.h"
#include "table_scene.h"
#include "ui/render.h"

namespace {

using table_scene::makeScene;
using table_scene::Scene;
using table_scene::scrollOneFrame;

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

// The anchor: the rows in view drawn straight through cairo and Pango, 7 points on a frame.
void BM_ScrollTable_BareCairoPango(benchmark::State& state) {
    bench_common::BarePainter painter;
    std::vector<cairo_surface_t*> pictures;
    for (int i = 0; i < 20; ++i)
        pictures.push_back(bench_common::BarePainter::makePicture(40, i));
    std::vector<double> tops;  // each row's top, then the content's height
    double y = 0;
    for (int row = 0; row < table_scene::kRows; ++row) {
        tops.push_back(y);
        y += row % 5 == 0 ? 72 : 56;
    }
    const double contentHeight = y;
    double offset = 0;
    cairo_t* cr = painter.cairo();
    for (auto _ : state) {
        offset += table_scene::kStep;
        if (offset > contentHeight - 568) offset = 0;
        painter.fill(0, 0, 320, 568, 1);
        for (int row = 0; row < table_scene::kRows; ++row) {
            const double top = tops[std::size_t(row)] - offset;
            const double h = row % 5 == 0 ? 72 : 56;
            if (top + h <= 0) continue;
            if (top >= 568) break;
            painter.fill(0, top, 320, h, 1);
            painter.picture(pictures[std::size_t(row % 20)], 15, top + (h - 40) / 2, 40, 40, 0);
            const double textTop = top + (h - 22 - 15) / 2;
            painter.text("模特 第" + std::to_string(row + 1) + "位 · 广州", 70, textTop, 210, 22,
                         18, 0);
            painter.text(
                "Portraits from ¥" + std::to_string(300 + row % 40 * 20) + " per hour, 4.9 ★", 70,
                textTop + 22, 210, 15, 12, 0.5);
            cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, 298, top + h / 2 - 6);
            cairo_line_to(cr, 304, top + h / 2);
            cairo_line_to(cr, 298, top + h / 2 + 6);
            cairo_stroke(cr);
            painter.fill(15, top + h - 0.5, 305, 0.5, 0.78);
        }
        benchmark::ClobberMemory();
    }
    for (cairo_surface_t* p : pictures)
        cairo_surface_destroy(p);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollTable_BareCairoPango)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_common::CounterReporter reporter("fps");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double anchor = reporter["BM_ScrollTable_BareCairoPango"];
    if (anchor > 0 && reporter["BM_ScrollTable_Pango"] > 0)
        std::printf("table scrolling with Pango: %.2f of the bare cairo and Pango rate\n",
                    reporter["BM_ScrollTable_Pango"] / anchor);

    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    Scene scene = makeScene();
    gfx::Context context({320, 568}, 2, true);
    bench_common::printFrameTime("plain table, scrolling", bench_common::measureFrames([&] {
                                     scrollOneFrame(*scene.table);
                                     ui::renderInContext(*scene.window, context);
                                 }));
    fnd::RunLoop::main().reset();
    benchmark::Shutdown();
    return 0;
}
