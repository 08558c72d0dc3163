// Frames per second to lay out and render a 320 × 568 screen of 40 labels and 20 pictures at
// scale 2, with the application's text measurer (Pango) and with the fixed test metrics; and
// the drawing alone, into one reused context (no new picture per frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

}  // namespace

BENCHMARK_MAIN();
