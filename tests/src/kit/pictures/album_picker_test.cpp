/*
 * Drives the image selector controller through a fixture photo library, acting as a user would.
 * Each test opens the selector over `caller_`, then taps the first album (tag 1), and then taps
 * thumbnails by their tag. `SelectorRecorder` collects the finish and cancel callbacks so tests
 * can count and compare them. Style 0 returns one picture as soon as it is tapped and has no
 * selector bar. Style 1 adds a bar with a count label, a thumbnail row, a finish button and a cap
 * of seven pictures. The static aspect-fill helper and a rendered screenshot of the bar are
 * checked too.
 */
#include <gtest/gtest.h>

#include "gfx/pango_text_measurer.h"
#include "kit/create_active_factory.h"
#include "kit/pictures/GRImageSelectorView.h"
#include "kit/pictures/GRImageSelectorViewController.h"
#include "kit/pictures/GRImageSeletorThumbIcon.h"
#include "picture_screen_fixture.h"
#include "platform/gfx/gfx_test_util.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/scroll_view.h"
#include "ui/testing_alert.h"

namespace zorvan::testing {
namespace {

// Records delegate callbacks instead of acting on them, so each test can assert how often and with
// what the controller finished or cancelled.
class SelectorRecorder : public GRImageSelectorDelegate {
  public:
    void imageSelectorController_didFinsihWithImageArray(
        GRImageSelectorViewController&, const std::vector<gfx::ImagePtr>& images) override {
        finished.push_back(images);
    }
    void imageSelectorDidCancel(GRImageSelectorViewController&) override { ++cancels; }
    // Holds one entry per finish call, so its size counts the calls and each entry is the array
    // handed over that time.
    std::vector<std::vector<gfx::ImagePtr>> finished;
    int cancels = 0;
};

// Three vertical bands: red, green, blue, the middle one half the width.
gfx::ImagePtr bands(int w, int h) {
    // Every byte starts at 0xff and the loop writes only the first three bytes of each pixel, so
    // the fourth byte stays 0xff throughout.
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4, 0xff);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &pixels[(std::size_t(y) * w + x) * 4];
            // With w = 400: x below 100 is band 0, x below 300 is band 1, and the rest is band 2,
            // so the middle band is 200 wide.
            const int band = x < w / 4 ? 0 : x < w * 3 / 4 ? 1 : 2;
            p[0] = band == 2 ? 255 : 0;  // blue
            p[1] = band == 1 ? 255 : 0;  // green
            p[2] = band == 0 ? 255 : 0;  // red
        }
    // The row stride is w * 4 because each pixel takes four bytes with no padding.
    return gfx::Image::fromARGB32(w, h, std::move(pixels), w * 4);
}

class AlbumPickerTest : public PictureScreenTest {
  protected:
    void SetUp() override {
        PictureScreenTest::SetUp();
        recorder_ = std::make_shared<SelectorRecorder>();
    }
    void TearDown() override {
        // Bounded: an alert goes away only once its dismissal has run on the clock.
        for (int i = 0; i < 8 && topAlert(); ++i) {
            // Presses the first button of whatever alert is on top; `settle()` then lets its
            // dismissal run so the loop condition sees the next alert.
            ui::testing::pressAlertButton(0);
            settle();
        }
        selector_.reset();
        PictureScreenTest::TearDown();
    }
    // Presented and shown as the callers do, the library opened at its first album.
    void open(int style) {
        // The delegate is set before the controller is presented, so callbacks raised while
        // showing reach the recorder.
        selector_ = fnd::make<GRImageSelectorViewController>();
        selector_->initWithSelectorStyle(style);
        selector_->setDelegate(recorder_);
        caller_->presentViewController_animated_completion(selector_, true);
        // Called after presenting; the style given to `initWithSelectorStyle` decides whether a
        // selector bar is built.
        selector_->showImageSelectorView();
        settle();
        // Tag 1 on the library's top screen is the first album, and tapping it pushes that album's
        // photo grid.
        auto album = selector_->picker()->topViewController()->view()->viewWithTag(1);
        ASSERT_TRUE(album);
        ASSERT_TRUE(ui::testing::tap(*album));
        settle();
    }
    void pickPhoto(int index) {
        // Thumbnails in the grid are tagged from 1 in library order, so `pickPhoto(1)` taps the
        // first photo.
        auto thumb = selector_->picker()->topViewController()->view()->viewWithTag(index);
        ASSERT_TRUE(thumb);
        ASSERT_TRUE(ui::testing::tap(*thumb));
        settle();
    }
    std::vector<std::shared_ptr<GRImageSeletorThumbIcon>> icons() const {
        std::vector<std::shared_ptr<GRImageSeletorThumbIcon>> out;
        // Only subviews that cast to the thumb icon type are kept, in subview order, which the
        // tests compare against the order of the selected array.
        for (const auto& v : selector_->selectorView()->thumbnailScrollView()->subviews())
            if (auto icon = std::dynamic_pointer_cast<GRImageSeletorThumbIcon>(v))
                out.push_back(icon);
        return out;
    }

    std::shared_ptr<SelectorRecorder> recorder_;
    std::shared_ptr<GRImageSelectorViewController> selector_;
};

TEST_F(AlbumPickerTest, StyleZeroHandsOverOneUprightPictureAtOnce) {
    // The stored pixels are 40 × 20 with EXIF orientation 6, so the upright picture handed over
    // must be 20 × 40.
    writePhoto("Trip/a.jpg",
               gfx::testing::jpegWithExifOrientation(
                   gfx::Image::filled(40, 20, gfx::Color::whiteColor())->encodeJPEG(0.9f), 6));
    open(0);
    // Style 0 builds no selector bar, so the library takes the full 320 × 568 screen.
    EXPECT_FALSE(selector_->selectorView());
    EXPECT_EQ(selector_->picker()->view()->frame(), gfx::Rect(0, 0, 320, 568));
    // In style 0 one tap finishes at once, with a one-element array.
    pickPhoto(1);
    ASSERT_EQ(recorder_->finished.size(), 1u);
    ASSERT_EQ(recorder_->finished[0].size(), 1u);
    const auto& picture = recorder_->finished[0][0];
    EXPECT_EQ(picture->orientation(), gfx::ImageOrientation::Up);
    EXPECT_EQ(picture->size(), gfx::Size(20, 40));
}

TEST_F(AlbumPickerTest, StyleOneStopsAtSevenAndDeletingMovesLaterThumbnailsLeft) {
    // Widths 20 to 27 make each of the eight photos a different picture.
    for (int i = 0; i < 8; ++i)
        writePhoto("Trip/" + std::to_string(i) + ".jpg",
                   gfx::Image::filled(20 + i, 20, gfx::Color::whiteColor())->encodeJPEG(0.9f));
    open(1);
    auto bar = selector_->selectorView();
    ASSERT_TRUE(bar);
    // The count label shows its zero form before any pick.
    EXPECT_EQ(bar->selectedCountLabel()->text(), "当前已选中0张");
    // The library leaves the bar's 280 design units (140 points) free.
    EXPECT_EQ(selector_->picker()->view()->frame(), gfx::Rect(0, 0, 320, 428));

    // Seven picks stay within the cap and raise no alert.
    for (int i = 1; i <= 7; ++i)
        pickPhoto(i);
    EXPECT_FALSE(topAlert());
    EXPECT_EQ(selector_->imageSelectedArray().size(), 7u);
    EXPECT_EQ(bar->selectedCountLabel()->text(), "当前已选中7张");
    // The eighth pick goes over the cap: an alert tagged `kTooManyTag` appears and the selection
    // stays at seven.
    pickPhoto(8);
    auto alert = topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), GRImageSelectorViewController::kTooManyTag);
    EXPECT_EQ(alert->message(), "最多只能选择7张图");
    ASSERT_TRUE(ui::testing::pressAlertButton("知道了"));
    EXPECT_EQ(selector_->imageSelectedArray().size(), 7u);

    auto before = icons();
    ASSERT_EQ(before.size(), 7u);
    // Icons are 80 wide with a 5 gap, so icon i starts at x = 5 + 85·i.
    EXPECT_EQ(before[0]->frame(), gfx::Rect(5, 5, 80, 80));
    const auto third = selector_->imageSelectedArray()[2];
    // Icons follow the order of `imageSelectedArray`, so icon 2 holds the third chosen picture.
    EXPECT_EQ(before[2]->selectedImage(), third);
    // The row scrolled to its end; the third icon is in view once scrolled back.
    bar->thumbnailScrollView()->setContentOffset({0, 0});
    // Tapping a chosen thumbnail removes that picture from the selection.
    ASSERT_TRUE(ui::testing::tap(*before[2]));
    settle();
    const auto& left = selector_->imageSelectedArray();
    ASSERT_EQ(left.size(), 6u);
    EXPECT_EQ(std::find(left.begin(), left.end(), third), left.end());
    auto after = icons();
    ASSERT_EQ(after.size(), 6u);
    // From index 2 on, each icon now holds the picture of the icon after it and moved 85 left. For
    // example, old icon 3 at x = 260 becomes new icon 2 at x = 175.
    for (std::size_t i = 2; i < after.size(); ++i) {
        EXPECT_EQ(after[i]->selectedImage(), before[i + 1]->selectedImage());
        EXPECT_FLOAT_EQ(after[i]->frame().x(), before[i + 1]->frame().x() - 85);
    }
    EXPECT_EQ(bar->selectedCountLabel()->text(), "当前已选中6张");
    // Content ends after the last icon; the row is shown from its end.
    auto scroll = bar->thumbnailScrollView();
    // Six icons give 5 + 85·6 = 515 of content, and the offset 515 − 320 = 195 shows the row's
    // end.
    EXPECT_FLOAT_EQ(scroll->contentSize().width, 5 + 85 * 6);
    EXPECT_FLOAT_EQ(scroll->contentOffset().x, scroll->contentSize().width - 320);

    // Finishing hands over exactly the six remaining pictures, in selection order.
    ASSERT_TRUE(ui::testing::tap(*bar->finishButton()));
    ASSERT_EQ(recorder_->finished.size(), 1u);
    EXPECT_EQ(recorder_->finished[0], left);
}

TEST_F(AlbumPickerTest, FinishWithNothingChosenAsksForOneAndCancelIsTold) {
    writePhoto("Trip/a.jpg", gfx::Image::filled(8, 8, gfx::Color::whiteColor())->encodeJPEG(0.9f));
    open(1);
    // Finish with nothing chosen shows an alert tagged `kNoneChosenTag` instead of calling the
    // delegate.
    ASSERT_TRUE(ui::testing::tap(*selector_->selectorView()->finishButton()));
    auto alert = topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), GRImageSelectorViewController::kNoneChosenTag);
    EXPECT_EQ(alert->message(), "至少选择一张图");
    ASSERT_TRUE(ui::testing::pressAlertButton(0));
    EXPECT_TRUE(recorder_->finished.empty());

    // Cancelling the library directly still reaches the delegate once, and nothing is handed over.
    selector_->picker()->cancel();
    EXPECT_EQ(recorder_->cancels, 1);
    EXPECT_TRUE(recorder_->finished.empty());
}

TEST_F(AlbumPickerTest, ThumbnailCoversItsSquareWithThePictureMiddle) {
    struct Case {
        gfx::ImagePtr picture;
    };
    const std::vector<Case> cases = {
        {bands(400, 200)},
        {bands(200, 400)->withOrientation(gfx::ImageOrientation::Right)},
    };
    for (const auto& c : cases) {
        auto thumb =
            GRImageSelectorViewController::aspectFillWithImage_fillSize(c.picture, {100, 100});
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->pixelWidth(), 100);
        EXPECT_EQ(thumb->pixelHeight(), 100);
        EXPECT_EQ(thumb->orientation(), gfx::ImageOrientation::Up);
        // Pixel colours are checked only for the upright picture; the rotated case checks size and
        // orientation alone.
        if (c.picture->orientation() == gfx::ImageOrientation::Up) {
            // The middle 200 × 200 of the bands is all green.
            for (auto [x, y] : {std::pair{1, 1}, {98, 1}, {1, 98}, {98, 98}, {50, 50}}) {
                const auto p = thumb->pixel(x, y);
                EXPECT_LT(p.r, 30) << x << "," << y;
                EXPECT_GT(p.g, 220) << x << "," << y;
            }
        }
    }
}

TEST_F(AlbumPickerTest, RendersTheBarWithThreeChosen) {
    // Text in the rendered screenshot is measured with Pango for the duration of this test.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // Three fixture portraits, people 3 to 5, are cropped to 300 × 200 so the bar shows three
    // distinct thumbnails.
    for (int i = 0; i < 3; ++i)
        writePhoto("Trip/" + std::to_string(i) + ".jpg",
                   fixturePictureCropped(
                       "work-" + fixturePeople()[std::size_t(i + 3)].id + "-2.jpg", {300, 200})
                       ->encodeJPEG(0.9f));
    open(1);
    for (int i = 1; i <= 3; ++i)
        pickPhoto(i);
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    // The PNG is written for inspection, and then the navigation bar is checked to be light.
    EXPECT_TRUE(picture->writePNG(screenPath("album_picker_bar.png")));
    expectLightBar(*picture, *selector_->picker()->navigationBar());
}

}  // namespace
}  // namespace zorvan::testing
