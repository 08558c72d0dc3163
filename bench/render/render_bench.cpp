// Frames per second to lay out and render a 320 × 568 screen of 40 labels and 20 pictures at
// scale 2, with the application's text measurer (Pango) and with the fixed test metrics, each
// frame handed out as a new picture (ui::render: its pixels copied out of the kept bitmap); and
// the drawing alone, into one reused context (no new picture per frame). The anchors draw the
// same 20 rows with cairo and Pango directly into one reused bitmap: each picture scaled into
// its rounded clip, each label shown (bench/common/bare_painter.h); one of them copies the
// bitmap's pixels into a fresh block each frame, as a new picture is. Each of our two sides is
// printed as a share of the anchor doing the same work (a new picture each frame, or none). No
// target; the program exits 0. Then the absolute frame time on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "common/bare_painter.h"
#include "common/counter_reporter.h"
#include "common/frame_time.h"

#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "gfx/context.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/text_measurer.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace {

gfx::ImagePtr picture(int i) {
    gfx::Context c({60, 60}, 2);
    c.setFillColor(gfx::Color::hsb(float(i % 20) / 20, 0.6f, 0.9f));
    c.fillRect({0, 0, 60, 60});
    c.setFillColor(gfx::Color::white(1, 0.6f));
    c.fillEllipse({10, 10, 40, 40});
    return c.makeImage();
}

// Twenty rows: a rounded picture and two labels each (one Chinese, one Latin).
std::shared_ptr<ui::View> buildScreen() {
    auto screen = fnd::make<ui::View>(gfx::Rect(0, 0, 320, 568));
    screen->setBackgroundColor(gfx::Color::whiteColor());
    for (int row = 0; row < 20; ++row) {
        float y = 4 + float(row) * 28;
        auto image = fnd::make<ui::ImageView>(gfx::Rect(8, y, 24, 24));
        image->setImage(picture(row));
        image->setContentMode(ui::ContentMode::ScaleAspectFill);
        image->layer().setCornerRadius(12);
        image->setClipsToBounds(true);
        screen->addSubview(image);
        auto name = fnd::make<ui::Label>(gfx::Rect(40, y, 130, 24));
        name->setText("模特 第" + std::to_string(row + 1) + "位 · 广州");
        name->setFont(gfx::Font::systemFont(14));
        screen->addSubview(name);
        auto detail = fnd::make<ui::Label>(gfx::Rect(176, y, 136, 24));
        detail->setText("Portraits from ¥" + std::to_string(300 + row * 20) + " per hour");
        detail->setFont(gfx::Font::systemFont(11));
        detail->setTextColor(gfx::Color::grayColor());
        detail->setTextAlignment(gfx::TextAlignment::Right);
        screen->addSubview(detail);
    }
    return screen;
}

void renderFrames(benchmark::State& state) {
    fnd::RunLoop::main().bindToCurrentThread();
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    auto screen = buildScreen();
    for (auto _ : state) {
        for (const auto& view : screen->subviews())
            view->setNeedsLayout();
        screen->setNeedsLayout();
        auto image = ui::render(*screen);
        benchmark::DoNotOptimize(image);
    }
    fnd::RunLoop::main().reset();
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawScreenIntoReusedContext(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    fnd::RunLoop::main().bindToCurrentThread();
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    auto screen = buildScreen();
    gfx::Context context({320, 568}, 2);
    for (auto _ : state) {
        for (const auto& view : screen->subviews())
            view->setNeedsLayout();
        context.clearRect({0, 0, 320, 568});
        ui::renderInContext(*screen, context);
    }
    fnd::RunLoop::main().reset();
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawScreenIntoReusedContext)->Unit(benchmark::kMillisecond);

void BM_RenderScreen(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    renderFrames(state);
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond);

void BM_RenderScreenFixedText(benchmark::State& state) {
    gfx::ScopedTextMeasurer fixed(std::make_shared<gfx::FixedTextMeasurer>());
    renderFrames(state);
}
BENCHMARK(BM_RenderScreenFixedText)->Unit(benchmark::kMillisecond);

// The same rows straight through cairo and Pango.
void paintRows(bench_common::BarePainter& painter, const std::vector<cairo_surface_t*>& pictures) {
    painter.fill(0, 0, 320, 568, 1);
    for (int row = 0; row < 20; ++row) {
        const double y = 4 + row * 28;
        painter.picture(pictures[std::size_t(row)], 8, y, 24, 24, 12);
        painter.text("模特 第" + std::to_string(row + 1) + "位 · 广州", 40, y, 130, 24, 14, 0);
        painter.text("Portraits from ¥" + std::to_string(300 + row * 20) + " per hour", 176, y, 136,
                     24, 11, 0.5, true);
    }
}

// The anchor: the rows alone.
// The bare rows; `HandOut` also copies the bitmap's pixels out each frame, as a frame handed to
// a new picture is.
template <bool HandOut>
void bareRows(benchmark::State& state) {
    bench_common::BarePainter painter;
    std::vector<cairo_surface_t*> pictures;
    for (int row = 0; row < 20; ++row)
        pictures.push_back(bench_common::BarePainter::makePicture(60, row));
    for (auto _ : state) {
        paintRows(painter, pictures);
        if constexpr (HandOut) {
            auto copy = painter.copyPixels();
            benchmark::DoNotOptimize(copy.get());
        }
        benchmark::ClobberMemory();
    }
    for (cairo_surface_t* p : pictures)
        cairo_surface_destroy(p);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BareCairoPango(benchmark::State& state) {
    bareRows<false>(state);
}
BENCHMARK(BM_BareCairoPango)->Unit(benchmark::kMillisecond);

// The anchor that hands each frame out: the same rows, then the bitmap's pixels copied.
void BM_BareCairoPangoToNewPicture(benchmark::State& state) {
    bareRows<true>(state);
}
BENCHMARK(BM_BareCairoPangoToNewPicture)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_common::CounterReporter reporter("fps");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each side beside the anchor that does the same work.
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_RenderScreen", "BM_BareCairoPangoToNewPicture"},
        {"BM_DrawScreenIntoReusedContext", "BM_BareCairoPango"},
    };
    for (const auto& [ours, anchor] : pairs)
        if (reporter[anchor] > 0 && reporter[ours] > 0)
            std::printf("%s: %.2f of %s's rate\n", ours, reporter[ours] / reporter[anchor], anchor);

    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    fnd::RunLoop::main().bindToCurrentThread();
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    auto screen = buildScreen();
    gfx::Context context({320, 568}, 2, true);
    bench_common::printFrameTime("rows of labels and pictures", bench_common::measureFrames([&] {
                                     for (const auto& view : screen->subviews())
                                         view->setNeedsLayout();
                                     ui::renderInContext(*screen, context);
                                 }));
    fnd::RunLoop::main().reset();
    benchmark::Shutdown();
    return 0;
}
