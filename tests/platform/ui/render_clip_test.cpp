// Which views the renderer leaves out because nothing they draw can reach the clip, and which it
// must still draw although their bounds lie outside.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/context.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "ui/image_view.h"
#include "ui/render.h"
#include "ui/shape_layer.h"
#include "ui_test.h"

namespace {

using zorvan::testing::UiTest;

// Fills its bounds red and counts how often it is asked to draw.
class Probe : public ui::View {
  public:
    using ui::View::View;
    int draws = 0;
    bool within = true;
    gfx::Rect spill;  // where it also paints, outside its bounds

    bool drawsWithinBounds() const override { return within; }
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override {
        ++draws;
        context.setFillColor(gfx::Color::redColor());
        context.fillRect(rect);
        if (!spill.isEmpty()) context.fillRect(spill);
    }
};

class RenderClipTest : public UiTest {};

// A 100 × 100 white root rendered at scale 1; the probe is set up by each case, `shows` says
// whether it must still be drawn and `pixel` where its red must then appear.
TEST_F(RenderClipTest, ViewsOutsideTheClipAreLeftOutUnlessTheirDrawingReachesIn) {
    struct Case {
        std::string name;
        std::function<void(ui::View& root, Probe& probe)> setUp;  // probe starts in root
        bool shows;
        gfx::Point pixel;
    };
    const std::vector<Case> cases = {
        {"inside", [](ui::View&, Probe&) {}, true, {15, 15}},
        {"below the root",
         [](ui::View&, Probe& p) {
             p.setFrame({10, 300, 20, 20});
         },
         false,
         {}},
        {"right of the root",
         [](ui::View&, Probe& p) {
             p.setFrame({120, 10, 20, 20});
         },
         false,
         {}},
        {"partly inside",
         [](ui::View&, Probe& p) {
             p.setFrame({90, 90, 20, 20});
         },
         true,
         {95, 95}},
        {"outside a clipping superview",
         [](ui::View& root, Probe& p) {
             auto box = fnd::make<ui::View>(gfx::Rect(0, 0, 50, 50));
             box->setClipsToBounds(true);
             root.addSubview(box);
             auto kept = p.self<Probe>();
             box->addSubview(kept);
             p.setFrame({60, 10, 20, 20});  // inside the root, outside the box
         },
         false,
         {}},
        {"moved in by its transform",
         [](ui::View&, Probe& p) {
             p.setFrame({10, 300, 20, 20});
             p.setTransform(gfx::AffineTransform::makeTranslation(0, -280));
         },
         true,
         {20, 30}},
        {"turned in by its transform",
         [](ui::View&, Probe& p) {
             p.setFrame({-55, -50, 10, 200});  // upright, left of the root; turned, across it
             p.setTransform(gfx::AffineTransform::makeRotation(float(M_PI / 2)));
         },
         true,
         {20, 50}},
        {"drawing past its bounds",
         [](ui::View&, Probe& p) {
             p.setFrame({10, 300, 20, 20});
             p.within = false;
             p.spill = {0, -280, 20, 20};
         },
         true,
         {15, 25}},
        {"casting a shadow into the clip",
         [](ui::View&, Probe& p) {
             p.setFrame({10, 110, 20, 20});
             p.layer().setShadowColor(gfx::Color::redColor());
             p.layer().setShadowOpacity(1);
             p.layer().setShadowRadius(0);
             p.layer().setShadowOffset({0, -30});
         },
         true,
         {15, 95}},
        {"with a subview reaching in",
         [](ui::View&, Probe& p) {
             p.setFrame({10, 120, 20, 20});
             auto inner = fnd::make<ui::View>(gfx::Rect(0, -60, 20, 20));
             inner->setBackgroundColor(gfx::Color::redColor());
             p.addSubview(inner);
         },
         true,
         {15, 70}},
        {"with a sublayer reaching in",
         [](ui::View&, Probe& p) {
             p.setFrame({10, 120, 20, 20});
             auto layer = fnd::make<ui::ShapeLayer>();
             layer->setFrame({0, -60, 20, 20});
             layer->setPath(gfx::Path::rect({0, 0, 20, 20}));
             layer->setFillColor(gfx::Color::redColor());
             p.layer().addSublayer(layer);
         },
         true,
         {15, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 100, 100));
        root->setBackgroundColor(gfx::Color::whiteColor());
        auto probe = fnd::make<Probe>(gfx::Rect(10, 10, 20, 20));
        root->addSubview(probe);
        c.setUp(*root, *probe);
        auto image = ui::render(*root, 1);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(probe->draws > 0, c.shows);
        if (c.shows) {
            EXPECT_EQ(image->pixel(int(c.pixel.x), int(c.pixel.y)), (gfx::Rgba8{255, 0, 0, 255}));
        }
    }
}

// The clip of the context drawn into counts, not just the view's own size.
TEST_F(RenderClipTest, ContextClipLeavesOutViewsBeyondIt) {
    auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 100, 100));
    auto top = fnd::make<Probe>(gfx::Rect(0, 0, 100, 40));
    auto bottom = fnd::make<Probe>(gfx::Rect(0, 60, 100, 40));
    root->addSubview(top);
    root->addSubview(bottom);
    gfx::Context context({100, 100}, 2, true);
    context.clipToRect({0, 0, 100, 50});
    ui::renderInContext(*root, context);
    EXPECT_EQ(top->draws, 1);
    EXPECT_EQ(bottom->draws, 0);
}

// A view that paints the whole of what is being drawn opaquely (a launch picture over the
// screens) hides whatever was added before it: those are not drawn at all.
TEST_F(RenderClipTest, ViewsUnderOneThatPaintsTheWholeClipAreLeftOut) {
    const auto opaquePicture = [] {
        gfx::Context paint({100, 100}, 1);
        paint.setFillColor(gfx::Color::blueColor());
        paint.fillRect({0, 0, 100, 100});
        return paint.makeImage();
    };
    // A view filled with a colour, set up further by the case.
    const auto filled = [](gfx::Rect frame, gfx::Color color,
                           std::function<void(ui::View&)> more = nullptr) {
        return [=] {
            auto v = fnd::make<ui::View>(frame);
            v->setBackgroundColor(color);
            if (more) more(*v);
            return v;
        };
    };
    struct Case {
        std::string name;
        std::function<std::shared_ptr<ui::View>()> cover;  // added over the probe
        gfx::Rect clip;
        bool probeDrawn;
    };
    const gfx::Rect everything{0, 0, 100, 100};
    const gfx::Color blue = gfx::Color::blueColor();
    const std::vector<Case> cases = {
        {"an opaque picture", [&] { return fnd::make<ui::ImageView>(opaquePicture()); }, everything,
         false},
        {"an opaque background", filled(everything, blue), everything, false},
        {"covering only the clip", filled({0, 0, 100, 50}, blue), {0, 0, 100, 50}, false},
        {"smaller than the clip", filled({0, 0, 100, 50}, blue), everything, true},
        {"translucent",
         [&] {
             auto v = fnd::make<ui::ImageView>(opaquePicture());
             v->setAlpha(0.5f);
             return v;
         },
         everything, true},
        {"a translucent background", filled(everything, gfx::Color::rgba(0, 0, 1, 0.5f)),
         everything, true},
        {"rounded corners",
         filled(everything, blue, [](ui::View& v) { v.layer().setCornerRadius(8); }), everything,
         true},
        {"turned a little",
         filled({-20, -20, 140, 140}, blue,
                [](ui::View& v) { v.setTransform(gfx::AffineTransform::makeRotation(0.1f)); }),
         everything, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 100, 100));
        root->setBackgroundColor(gfx::Color::whiteColor());
        auto probe = fnd::make<Probe>(gfx::Rect(10, 10, 20, 20));
        root->addSubview(probe);
        root->addSubview(c.cover());
        gfx::Context context({100, 100}, 1, true);
        context.clipToRect(c.clip);
        ui::renderInContext(*root, context);
        EXPECT_EQ(probe->draws > 0, c.probeDrawn);
        if (c.probeDrawn) continue;
        auto image = context.makeImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixel(15, 15), (gfx::Rgba8{0, 0, 255, 255}));  // the cover shows
    }
    // Added after the cover, the probe is drawn over it.
    auto root = fnd::make<ui::View>(gfx::Rect(0, 0, 100, 100));
    root->addSubview(fnd::make<ui::ImageView>(opaquePicture()));
    auto probe = fnd::make<Probe>(gfx::Rect(10, 10, 20, 20));
    root->addSubview(probe);
    auto image = ui::render(*root, 1);
    EXPECT_EQ(probe->draws, 1);
    EXPECT_EQ(image->pixel(15, 15), (gfx::Rgba8{255, 0, 0, 255}));
}

}  // namespace
