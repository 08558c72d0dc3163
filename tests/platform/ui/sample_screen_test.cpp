/*
 * Builds a phone-sized screen of views (a coloured bar, a shadowed card holding a masked photo and
 * a round avatar, wrapped mixed-script text, buttons and several controls), renders the window and
 * checks a few pixels before writing the picture as a PNG. The photo helper paints
 * gradient-and-ellipse images with the gfx context so no image file is read, and the label helper
 * applies the same five setters each text view here needs. The pixel probes sit in flat-colour
 * areas or compare channels, so they hold whatever shapes the glyphs take.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx/context.h"
#include "gfx/path.h"
#include "gfx/text_measurer.h"
#include "ui/activity_indicator_view.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/page_control.h"
#include "ui/render.h"
#include "ui/shape_layer.h"
#include "ui/slider.h"
#include "ui/switch.h"
#include "ui_test.h"

namespace {

using zorvan::testing::UiTest;

// A made-up photo: sky, sun and hills.
gfx::ImagePtr photo(int width, int height) {
    gfx::Context c({float(width), float(height)}, 2);
    // One row per y with the colour blended by t from the top down: at y 100 of 200, t is 0.5,
    // giving red 0.55, green 0.75 and blue 0.95, so every row stays far bluer than it is red.
    for (int y = 0; y < height; ++y) {
        float t = float(y) / float(height);
        c.setFillColor(gfx::Color::rgba(0.35f + 0.4f * t, 0.6f + 0.3f * t, 0.95f));
        c.fillRect({0, float(y), float(width), 1});
    }
    c.setFillColor(gfx::Color::rgb255(255, 200, 60));
    // The sun is a 36 × 36 ellipse whose origin lies 65 % across and 15 % down.
    c.fillEllipse({float(width) * 0.65f, float(height) * 0.15f, 36, 36});
    c.setFillColor(gfx::Color::rgb255(70, 140, 80));
    // Both hills start or reach past the image's edges and are as tall as the image, so only their
    // upper arcs show; the darker second one is painted last and covers the first where they
    // overlap.
    c.fillEllipse({-40, float(height) * 0.6f, float(width) * 0.9f, float(height)});
    c.setFillColor(gfx::Color::rgb255(50, 115, 65));
    c.fillEllipse({float(width) * 0.4f, float(height) * 0.7f, float(width), float(height)});
    return c.makeImage();
}

std::shared_ptr<ui::Label> label(const gfx::Rect& frame, const std::string& text, float size,
                                 const gfx::Color& color,
                                 gfx::TextAlignment align = gfx::TextAlignment::Left) {
    auto l = fnd::make<ui::Label>(frame);
    l->setText(text);
    l->setFont(gfx::Font::systemFont(size));
    l->setTextColor(color);
    l->setTextAlignment(align);
    return l;
}

// The sample screen: a top bar, a card with a photo, Chinese and Latin text, buttons and a
// few controls. Drawn with the real text measurer; ZORVAN_SAMPLE_SCREEN names a PNG to keep.
class SampleScreenTest : public UiTest {};

TEST_F(SampleScreenTest, RendersAndSavesAPicture) {
    // Held for the whole test body so every label laid out below is measured with the pango
    // measurer.
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    const gfx::Color accent = gfx::Color::rgb255(255, 73, 120);
    // 320 × 568 points; the render at the end is 640 × 1136 pixels, two pixels per point.
    auto screen = add({0, 0, 320, 568});
    screen->setBackgroundColor(gfx::Color::rgb255(242, 242, 242));

    auto bar = fnd::make<ui::View>(gfx::Rect(0, 0, 320, 64));
    bar->setBackgroundColor(accent);
    bar->addSubview(label({0, 20, 320, 44}, "约拍 Zorvan", 18, gfx::Color::whiteColor(),
                          gfx::TextAlignment::Center));
    auto back = fnd::make<ui::Button>(gfx::Rect(8, 27, 60, 30));
    back->setTitle_forState("‹ 返回", ui::ControlState::Normal);
    bar->addSubview(back);
    screen->addSubview(bar);

    auto card = fnd::make<ui::View>(gfx::Rect(12, 76, 296, 300));
    card->setBackgroundColor(gfx::Color::whiteColor());
    card->layer().setCornerRadius(8);
    card->layer().setShadowOpacity(0.25f);
    card->layer().setShadowOffset({0, 2});
    screen->addSubview(card);
    auto picture = fnd::make<ui::ImageView>(gfx::Rect(0, 0, 296, 170));
    picture->setImage(photo(200, 200));
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    auto topCorners = fnd::make<ui::ShapeLayer>();  // the card's rounded top, square below
    // The mask is 190 tall while the picture is only 170, so the mask's rounded bottom corners
    // fall below the image and only its top corners are rounded.
    topCorners->setPath(gfx::Path::roundedRect({0, 0, 296, 190}, 8));
    picture->layer().setMask(topCorners);
    card->addSubview(picture);
    auto head = fnd::make<ui::ImageView>(gfx::Rect(12, 140, 56, 56));
    head->setImage(photo(60, 60));
    head->setContentMode(ui::ContentMode::ScaleAspectFill);
    // A radius of 28 is half the 56-point side, so together with clipping the avatar is a circle
    // with a 3-point white ring.
    head->layer().setCornerRadius(28);
    head->setClipsToBounds(true);
    head->layer().setBorderWidth(3);
    head->layer().setBorderColor(gfx::Color::whiteColor());
    card->addSubview(head);
    card->addSubview(
        label({78, 176, 200, 22}, "林小雨 · Lin Xiaoyu", 16, gfx::Color::blackColor()));
    auto about =
        label({12, 204, 272, 54},
              "广州 · 模特 · 日系清新。Portraits, street and studio shoots; weekends preferred.",
              13, gfx::Color::darkGrayColor());
    // Zero lines lets the text wrap over as many lines as it needs inside the 54-point-high frame.
    about->setNumberOfLines(0);
    card->addSubview(about);
    auto price = label({12, 262, 150, 24}, "¥ 800 / 小时", 15, accent);
    card->addSubview(price);
    auto follow = fnd::make<ui::Button>(gfx::Rect(176, 258, 108, 32));
    follow->setTitle_forState("关注 Follow", ui::ControlState::Normal);
    follow->setTitleColor_forState(gfx::Color::whiteColor(), ui::ControlState::Normal);
    follow->setBackgroundColor(accent);
    follow->layer().setCornerRadius(16);
    follow->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
    card->addSubview(follow);

    auto chat = ui::Button::buttonWithType(ui::ButtonType::System);
    chat->setFrame({12, 392, 140, 40});
    chat->setTitle_forState("发消息 Message", ui::ControlState::Normal);
    chat->layer().setBorderWidth(1);
    // The outline takes the button's tint colour.
    chat->layer().setBorderColor(chat->tintColor());
    chat->layer().setCornerRadius(6);
    screen->addSubview(chat);
    auto book = fnd::make<ui::Button>(gfx::Rect(168, 392, 140, 40));
    book->setTitle_forState("预约 Book", ui::ControlState::Normal);
    book->setImage_forState(photo(36, 36), ui::ControlState::Normal);
    book->setImageEdgeInsets({0, 0, 0, 6});
    book->setBackgroundColor(gfx::Color::rgb255(60, 60, 70));
    book->layer().setCornerRadius(6);
    screen->addSubview(book);

    screen->addSubview(
        label({12, 448, 180, 31}, "接收通知 Notifications", 14, gfx::Color::blackColor()));
    auto toggle = fnd::make<ui::Switch>(gfx::Rect(257, 448, 0, 0));
    toggle->setOn(true);
    screen->addSubview(toggle);
    auto slider = fnd::make<ui::Slider>(gfx::Rect(12, 488, 296, 31));
    slider->setValue(0.35f);
    screen->addSubview(slider);
    auto dots = fnd::make<ui::PageControl>(gfx::Rect(110, 525, 100, 37));
    dots->setNumberOfPages(4);
    dots->setCurrentPage(1);
    dots->setPageIndicatorTintColor(gfx::Color::white(0.75f));
    dots->setCurrentPageIndicatorTintColor(accent);
    screen->addSubview(dots);
    auto spinner = fnd::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    spinner->setCenter({290, 543});
    spinner->startAnimating();
    screen->addSubview(spinner);

    // With no scale given, the expected size of 640 × 1136 for the 320 × 568 window means two
    // pixels per point.
    auto image = ui::render(window());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    // Probes are in pixels: (4, 4) is point (2, 2) in the bar, and (4, 1000) is point (2, 500),
    // left of the slider's frame.
    EXPECT_EQ(image->pixel(4, 4), (gfx::Rgba8{255, 73, 120, 255}));       // bar
    EXPECT_EQ(image->pixel(4, 1000), (gfx::Rgba8{242, 242, 242, 255}));   // screen
    // Point (150, 366) lies inside the card (y 76 to 376) but below the price and the follow
    // button, which end at y 362 and 366.
    EXPECT_EQ(image->pixel(300, 732), (gfx::Rgba8{255, 255, 255, 255}));  // card body
    // Point (12.5, 76.5) is half a point inside the card's top-left corner, within its 8-point
    // rounding; point (30, 80) is past it, on the sky.
    gfx::Rgba8 corner = image->pixel(25, 153), sky = image->pixel(60, 160);
    // Grey or white background has equal red and blue, while the sky's top rows have red near 0.35
    // and blue 0.95.
    EXPECT_EQ(corner.r, corner.b);  // the photo's square corner is masked off...
    EXPECT_GT(sky.b, sky.r + 60);   // ...a little further in it shows
    const char* keep = std::getenv("ZORVAN_SAMPLE_SCREEN");
    // The environment variable, when set, names the output file; otherwise the picture goes to
    // sample_screen.png under home().
    std::string path = keep ? keep : home() + "/sample_screen.png";
    EXPECT_TRUE(image->writePNG(path));
}

}  // namespace
