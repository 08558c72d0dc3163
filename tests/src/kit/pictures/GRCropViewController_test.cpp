#include "kit/pictures/GRCropViewController.h"

#include <gtest/gtest.h>

#include "gfx/context.h"
#include "gfx/pango_text_measurer.h"
#include "kit/pictures/GRChooseView.h"
#include "platform/ui/ui_test.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace {

using zorvan::GRCropView;
using zorvan::GRCropViewController;
using zorvan::GRCropViewControllerDelegate;

// A picture with a visible layout: warm left half, cool right half, a dark bar across the top
// and a light disc in the middle, so a wrong crop shows in a sampled pixel.
gfx::ImagePtr photo(float w, float h) {
    gfx::Context c({w, h}, 1, true);
    c.setFillColor(gfx::Color::rgb255(230, 120, 60));
    c.fillRect({0, 0, w / 2, h});
    c.setFillColor(gfx::Color::rgb255(60, 120, 220));
    c.fillRect({w / 2, 0, w / 2, h});
    c.setFillColor(gfx::Color::rgb255(40, 40, 40));
    c.fillRect({0, 0, w, h / 8});
    c.setFillColor(gfx::Color::rgb255(250, 240, 200));
    const float d = std::min(w, h) / 3;
    c.fillEllipse({w / 2 - d / 2, h / 2 - d / 2, d, d});
    return c.makeImage();
}

struct Recorder : GRCropViewControllerDelegate {
    std::vector<gfx::ImagePtr> results;
    int cancels = 0;
    void cropController_didFinishWithImage(GRCropViewController&,
                                           const gfx::ImagePtr& image) override {
        results.push_back(image);
    }
    void cropControllerDidCancel(GRCropViewController&) override { ++cancels; }
};

// 320 × 568 with a 20-point status bar: half a point per design unit, bars 44 high, the work
// area (0, 64, 320, 460). The circle is (40, 174, 240, 240), the rectangle (40, 134, 240, 320).
class CropScreenTest : public zorvan::testing::UiTest {
  protected:
    std::shared_ptr<GRCropViewController> open(gfx::ImagePtr image, int shape) {
        auto controller = GRCropViewController::create(std::move(image), shape);
        controller->setDelegate(recorder_);
        window().addSubview(controller->view());
        return controller;
    }
    void confirm(const GRCropViewController& c) {
        ASSERT_TRUE(ui::testing::sendControlEvent(*c.cropView()->confirmButton(),
                                                  ui::ControlEvent::TouchUpInside));
    }
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(CropScreenTest, ChooseFrameSitsInTheMiddleOfTheWorkArea) {
    EXPECT_EQ(open(photo(40, 40), 0)->cropView()->chooseFrame(), gfx::Rect(40, 174, 240, 240));
    EXPECT_EQ(open(photo(40, 40), 1)->cropView()->chooseFrame(), gfx::Rect(40, 134, 240, 320));
}

TEST_F(CropScreenTest, PictureIsFittedThenEnlargedToCoverTheFrame) {
    struct Case {
        float w, h;
        int shape;
        gfx::Rect frame;
        float minZoom;
    };
    const std::vector<Case> cases{
        // Wide under the circle: fitted 320 × 80, height raised to 240.
        {400, 100, 0, {-320, 174, 960, 240}, 1},
        // Tall under the circle: fitted 115 × 460, width raised to 240.
        {100, 400, 0, {40, -186, 240, 960}, 1},
        // Large enough already: fitted 320 × 320, the circle needs 240 of it.
        {2000, 2000, 0, {0, 134, 320, 320}, 0.75f},
        // A landscape photo under the cover frame: fitted 320 × 240, height raised to 320.
        {4000, 3000, 1, {160 - 640.f / 3, 134, 1280.f / 3, 320}, 1},
        // Slim portrait under the cover frame: fitted 230 × 460, width raised to 240.
        {1000, 2000, 1, {40, 54, 240, 480}, 1},
        // The work area's own proportions: no enlargement, the width decides the minimum.
        {640, 920, 1, {0, 64, 320, 460}, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " shape " << c.shape);
        auto view = open(photo(c.w, c.h), c.shape)->cropView();
        gfx::Rect f = view->imageView()->frame();
        EXPECT_NEAR(f.x(), c.frame.x(), 0.01);
        EXPECT_NEAR(f.y(), c.frame.y(), 0.01);
        EXPECT_NEAR(f.width(), c.frame.width(), 0.01);
        EXPECT_NEAR(f.height(), c.frame.height(), 0.01);
        EXPECT_NEAR(view->minZoomScaleNum(), c.minZoom, 1e-5);
        EXPECT_FLOAT_EQ(view->zoomScale(), 1);
    }
}

TEST_F(CropScreenTest, ConfirmGivesTheChosenPartThroughThe640Rule) {
    struct Case {
        float w, h;
        int shape;
        int outW, outH;
    };
    const std::vector<Case> cases{
        // Crop 1500 × 1500, reduced by the 640 rule to 638 on the long side.
        {2000, 2000, 0, 638, 638},
        // Crop 2250 × 3000 (3:4), reduced to 478 × 638.
        {4000, 3000, 1, 478, 638},
        // A small picture: the crop (about 157 × 209) is returned as drawn.
        {200, 300, 1, 157, 209},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " shape " << c.shape);
        recorder_->results.clear();
        confirm(*open(photo(c.w, c.h), c.shape));
        ASSERT_EQ(recorder_->results.size(), 1u);
        const auto& out = recorder_->results[0];
        ASSERT_TRUE(out);
        EXPECT_NEAR(out->pixelWidth(), c.outW, 1);
        EXPECT_NEAR(out->pixelHeight(), c.outH, 1);
        EXPECT_FLOAT_EQ(out->scale(), 1);
    }
}

TEST_F(CropScreenTest, CropTakesThePictureUnderTheFrame) {
    // 2000 × 2000 at zoom 1 lies on (0, 134, 320, 320); the circle's square is the middle 75 %.
    // Moved 40 points left, the crop starts at the picture's centre column: all cool colour on
    // the left edge, the disc in the top-left area.
    auto c = open(photo(2000, 2000), 0);
    auto image = c->cropView()->imageView();
    image->setCenter({image->center().x - 40, image->center().y});
    gfx::Rect rect = GRCropViewController::pixelRectOfImage({2000, 2000}, image->frame(),
                                                            c->cropView()->chooseFrame());
    EXPECT_EQ(rect, gfx::Rect(-500, -250, 1500, 1500));
    confirm(*c);
    ASSERT_EQ(recorder_->results.size(), 1u);
    // Picture columns 500 to 2000 and rows 250 to 1750: the centre column lands at a third of
    // the 638-pixel result; row 1600 at 574.
    const auto& out = recorder_->results[0];
    EXPECT_EQ(out->pixel(150, 574), (gfx::Rgba8{230, 120, 60, 255}));
    EXPECT_EQ(out->pixel(300, 574), (gfx::Rgba8{60, 120, 220, 255}));
}

TEST_F(CropScreenTest, ConfirmIsRefusedWhileTheFrameIsNotCovered) {
    auto c = open(photo(2000, 2000), 0);
    auto image = c->cropView()->imageView();
    for (gfx::Point shift :
         {gfx::Point{41, 0}, gfx::Point{-41, 0}, gfx::Point{0, 41}, gfx::Point{0, -41}}) {
        SCOPED_TRACE(testing::Message() << shift.x << "," << shift.y);
        const gfx::Point home = image->center();
        image->setCenter({home.x + shift.x, home.y + shift.y});
        confirm(*c);
        EXPECT_TRUE(recorder_->results.empty());
        EXPECT_EQ(c->view()->superview().get(), &window());
        image->setCenter(home);
    }
    EXPECT_FALSE(GRCropViewController::isCropRectValid({}, {10, 10}));
}

TEST_F(CropScreenTest, BackCancelsAndAGoneDelegateIsNotCalled) {
    auto c = open(photo(300, 300), 0);
    ASSERT_TRUE(ui::testing::tap(*c->cropView()->backButton()));
    EXPECT_EQ(recorder_->cancels, 1);
    EXPECT_TRUE(recorder_->results.empty());

    recorder_.reset();
    EXPECT_TRUE(ui::testing::tap(*c->cropView()->backButton()));
    confirm(*c);
}

TEST_F(CropScreenTest, PinchIsHeldAtItsLiveFloorThenSettlesOnTheClock) {
    // Minimum 0.75: the fingers may take it to 0.45 and no lower.
    auto c = open(photo(2000, 2000), 0);
    auto view = c->cropView();
    auto image = view->imageView();
    const gfx::Point mid = image->convertPoint_toView(
        {image->bounds().width() / 2, image->bounds().height() / 2}, nullptr);
    {
        ui::testing::Fingers fingers(window());
        fingers.down({{mid.x - 100, mid.y}, {mid.x + 100, mid.y}});
        for (int i = 1; i <= 10; ++i) {
            const float half = 100 - 9 * i;  // down to 10: a pinch to 0.1
            fingers.move({{mid.x - half, mid.y}, {mid.x + half, mid.y}});
            clock().advance(ui::testing::kStepSeconds);
        }
        EXPECT_NEAR(view->zoomScale(), 0.45f, 1e-4);
        EXPECT_NEAR(image->transform().a, 0.45f, 1e-4);
        fingers.up();
    }
    EXPECT_NEAR(view->zoomScale(), 0.75f, 1e-4);
    EXPECT_NEAR(image->transform().a, 0.75f, 1e-4);
    EXPECT_LT(image->presentation().transform.a, 0.7f);  // the settle is animated
    clock().advance(GRCropView::kSettleSeconds + 0.01);
    EXPECT_NEAR(image->presentation().transform.a, 0.75f, 1e-4);
    // At the minimum the picture still covers the frame and the confirm works.
    confirm(*c);
    ASSERT_EQ(recorder_->results.size(), 1u);
    EXPECT_NEAR(recorder_->results[0]->pixelWidth(), 638, 1);
}

TEST_F(CropScreenTest, PinchAboveTheMaximumSettlesAtIt) {
    auto c = open(photo(2000, 2000), 0);
    auto view = c->cropView();
    ASSERT_TRUE(ui::testing::pinch(*view->imageView(), 12));
    EXPECT_FLOAT_EQ(view->zoomScale(), 6);
    clock().advance(GRCropView::kSettleSeconds + 0.01);
    EXPECT_NEAR(view->imageView()->frame().width(), 320 * 6, 0.1);
}

TEST_F(CropScreenTest, DraggedPictureSpringsBackOverTheFrame) {
    struct Case {
        gfx::Point drag;
        gfx::Point origin;  // after the spring-back
    };
    // Picture at (0, 134, 320, 320), the circle at (40, 174, 240, 240). The finger moves in
    // window coordinates (the picture moves under it).
    const std::vector<Case> cases{
        {{100, 0}, {40, 134}}, {{-100, 0}, {-40, 134}}, {{0, 100}, {0, 174}},
        {{0, -100}, {0, 94}},  {{20, 20}, {20, 154}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.drag.x << "," << k.drag.y);
        auto c = open(photo(2000, 2000), 0);
        auto image = c->cropView()->imageView();
        ui::testing::Fingers finger(window());
        const gfx::Point from{160, 294};
        finger.down({from});
        for (int i = 1; i <= 10; ++i) {
            clock().advance(ui::testing::kStepSeconds);
            finger.move({{from.x + k.drag.x * i / 10, from.y + k.drag.y * i / 10}});
        }
        finger.up();
        clock().advance(GRCropView::kSettleSeconds + 0.01);
        EXPECT_NEAR(image->frame().x(), k.origin.x, 0.5);
        EXPECT_NEAR(image->frame().y(), k.origin.y, 0.5);
        EXPECT_NEAR(image->presentation().position.x, k.origin.x + 160, 0.5);
        c->view()->removeFromSuperview();
    }
}

TEST_F(CropScreenTest, PanAndPinchRunTogether) {
    auto c = open(photo(2000, 2000), 0);
    auto image = c->cropView()->imageView();
    const gfx::Point start = image->center();
    ui::testing::Fingers fingers(window());
    const gfx::Point mid{160, 294};
    fingers.down({{mid.x - 40, mid.y}, {mid.x + 40, mid.y}});
    for (int i = 1; i <= 10; ++i) {
        const float half = 40 + 4 * i, shift = 3.0f * i;
        fingers.move({{mid.x - half + shift, mid.y}, {mid.x + half + shift, mid.y}});
        clock().advance(ui::testing::kStepSeconds);
    }
    EXPECT_GT(c->cropView()->zoomScale(), 1.5f);
    EXPECT_GT(image->center().x, start.x + 10);
    fingers.up();
}

TEST_F(CropScreenTest, RendersBothShapes) {
    for (int shape : {0, 1}) {
        // A shared fixture photograph, as a user would crop their own.
        auto c = open(zorvan::testing::fixturePicture("work-1001-1.jpg", 1), shape);
        gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
        auto picture = ui::render(window());
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->writePNG(
            zorvan::testing::screenPath(shape == 0 ? "crop_circle.png" : "crop_rectangle.png")));
        // Inside the frame the picture shows as it is; outside it is darkened: across the same
        // rows of a scene that is even from side to side, the strip left of the frame is much
        // darker than one inside it.
        const gfx::Rect frame = c->cropView()->chooseFrame();
        auto brightness = [&](float x0, float x1) {
            double sum = 0;
            int n = 0;
            for (int y = int(2 * (frame.midY() - 20)); y < int(2 * (frame.midY() + 20)); ++y)
                for (int x = int(2 * x0); x < int(2 * x1); ++x) {
                    const auto p = picture->pixel(x, y);
                    sum += p.r + p.g + p.b;
                    ++n;
                }
            return sum / n;
        };
        const double inside = brightness(frame.minX() + 20, frame.minX() + 40);
        const double outside = brightness(0, frame.minX() - 20);
        EXPECT_LT(outside, 0.7 * inside);
        c->view()->removeFromSuperview();
    }
}

}  // namespace
