/*
 * Tests QRCodeGenerator::qrImageForString_imageSize for output size, failing inputs, module
 * placement and determinism. It then tests QRCodeShowController's card: its layout when shown in a
 * share screen, a grey placeholder when the text is empty, and that only the close button removes
 * the card and lets it be freed. Pixel sizes are the asked size truncated, and every picture has
 * scale 1.
 */
#include "kit/share/QRCodeGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/pango_text_measurer.h"
#include "kit/share/QRCodeShowController.h"
#include "share_test.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

TEST(QRCodeGeneratorTest, PicturesAreTheAskedSizeOrNone) {
    struct Case {
        std::string name;
        std::string text;
        float size;
        int pixels;  // 0: no picture
    };
    // Sizes are truncated, not rounded: 200.9 gives 200, and 0.5 gives 0, which means no picture.
    // 2000 bytes still encode but 3000 do not, and empty text gives nothing.
    const std::vector<Case> cases = {
        {"design width", "abc", 470, 470},
        {"fraction cut", "abc", 200.9f, 200},
        {"long link", "https://web.zorvan.example/card?" + std::string(600, 'q'), 235, 235},
        {"2000 bytes", std::string(2000, 'x'), 400, 400},
        {"too long to encode", std::string(3000, 'x'), 400, 0},
        {"empty text", "", 470, 0},
        {"under a pixel", "abc", 0.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = QRCodeGenerator::qrImageForString_imageSize(c.text, c.size);
        if (c.pixels == 0) {
            EXPECT_FALSE(picture);
            continue;
        }
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(), c.pixels);
        EXPECT_EQ(picture->pixelHeight(), c.pixels);
        EXPECT_FLOAT_EQ(picture->scale(), 1);
    }
}

TEST(QRCodeGeneratorTest, ModulesAreBlackOnTransparentWithAQuietZoneOfThree) {
    // "abc" is a version-1 code: 21 modules and 3 of quiet zone a side, 470 / 27 ≈ 17.41 pixels
    // a module, so the code starts 52.2 pixels in.
    auto picture = QRCodeGenerator::qrImageForString_imageSize("abc", 470);
    ASSERT_TRUE(picture);
    const double m = 470.0 / 27;
    // Maps module coordinates to a pixel by truncation. The .5 offsets below land in module
    // centres, away from blended edges.
    auto at = [&](double moduleX, double moduleY) {
        return picture->pixel(static_cast<int>(m * moduleX), static_cast<int>(m * moduleY));
    };
    struct Case {
        std::string name;
        double x, y;
        bool dark;
    };
    const std::vector<Case> cases = {
        {"quiet zone corner", 1.5, 1.5, false},
        {"quiet zone by the finder", 2.5, 5.5, false},
        {"finder's outer ring", 3.5, 3.5, true},
        {"finder's light ring", 4.5, 4.5, false},
        {"finder's centre", 6.5, 6.5, true},
        {"top right finder", 23.5, 3.5, true},
        {"bottom left finder", 3.5, 23.5, true},
        {"light ring of the bottom left finder", 4.5, 22.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = at(c.x, c.y);
        if (c.dark) {
            // A dark module must be fully opaque pure black.
            EXPECT_EQ(p.a, 255);
            EXPECT_EQ(p.r + p.g + p.b, 0);
        } else {
            EXPECT_EQ(p.a, 0);  // transparent, not white
        }
    }
    // The first dark column starts at 52.2: pixel 51 is clear, 53 is dark, 52 is partly covered.
    const int row = static_cast<int>(m * 3.5);
    EXPECT_EQ(picture->pixel(51, row).a, 0);
    EXPECT_EQ(picture->pixel(53, row).a, 255);
    EXPECT_GT(picture->pixel(52, row).a, 0);
    EXPECT_LT(picture->pixel(52, row).a, 255);
}

TEST(QRCodeGeneratorTest, TheSameTextGivesTheSamePictureAndCaseMatters) {
    auto a = QRCodeGenerator::qrImageForString_imageSize("zorvan://goto?user_id=Ab", 200);
    auto b = QRCodeGenerator::qrImageForString_imageSize("zorvan://goto?user_id=Ab", 200);
    auto c = QRCodeGenerator::qrImageForString_imageSize("zorvan://goto?user_id=AB", 200);
    ASSERT_TRUE(a && b && c);
    // Byte-equal PNGs show generation is repeatable, and changing one letter's case must change
    // the output.
    EXPECT_EQ(a->encodePNG(), b->encodePNG());
    EXPECT_NE(a->encodePNG(), c->encodePNG());
}

// Shows a card over the root controller's view and renders the window once before any frame is
// read.
class QRCardTest : public ShareScreenTest {
  protected:
    std::shared_ptr<QRCodeShowController> show(const std::string& url) {
        auto card = QRCodeShowController::create(url);
        card->showInView(root_->view());
        ui::render(*window_);
        return card;
    }
};

TEST_F(QRCardTest, TheCardIsCentredWithItsCodeAndCloseButton) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto card = show("https://web.zorvan.example/card/42");
    const gfx::Rect view = card->view()->frame();
    const gfx::Rect frame = card->flipView()->frame();
    EXPECT_FLOAT_EQ(frame.width(), 260);
    // The card is 260 wide and centred both across and down inside the controller's view.
    EXPECT_NEAR(frame.x(), (view.width() - 260) / 2, 0.01);
    EXPECT_NEAR(frame.y() + frame.height() / 2, view.height() / 2, 0.01);
    // The code view sits at (30, 65) and is 200 square, 260 − 2 × 30, and its image is exactly 200
    // pixels wide.
    EXPECT_EQ(card->qrcodeImageView()->frame(), gfx::Rect(30, 65, 200, 200));
    ASSERT_TRUE(card->qrcodeImageView()->image());
    EXPECT_EQ(card->qrcodeImageView()->image()->pixelWidth(), 200);
    EXPECT_EQ(card->titleLable()->text(), "扫码分享");
    EXPECT_EQ(card->descriptionLabel()->text(), "扫一扫分享给好友");
    // The line sits 20 points above the card's bottom edge.
    const gfx::Rect line = card->descriptionLabel()->frame();
    EXPECT_NEAR(line.y() + line.height(), frame.height() - 20, 0.01);
    const gfx::Rect close = card->cancelButton()->frame();
    // The close button's origin is 20 left of the card's right edge and 10 above its top.
    EXPECT_NEAR(close.x(), frame.x() + frame.width() - 20, 0.01);
    EXPECT_NEAR(close.y(), frame.y() - 10, 0.01);

    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("qr_card.png")));
}

TEST_F(QRCardTest, WithoutATextTheCodeIsAGreySquare) {
    auto card = show("");
    // The generator returns no picture for empty text, so the view is left without an image and
    // shows a grey background.
    EXPECT_FALSE(card->qrcodeImageView()->image());
    EXPECT_EQ(card->qrcodeImageView()->backgroundColor(), gfx::Color::grayColor());
}

TEST_F(QRCardTest, OnlyTheCloseButtonEndsTheCard) {
    // Watches the card after the local shared pointer leaves scope.
    std::weak_ptr<QRCodeShowController> weak;
    {
        auto card = show("abc");
        weak = card;
        // A tap on the dimmed area at (10, 10) is handled but leaves the card in its superview.
        ASSERT_TRUE(ui::testing::tapInWindow(*window_, {10, 10}));  // the dimmed area
        EXPECT_TRUE(card->view()->superview());
        ASSERT_TRUE(ui::testing::tap(*card->cancelButton()));
        EXPECT_FALSE(card->view()->superview());
    }
    // Lets queued work run before checking that nothing else still holds the card.
    drain();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace zorvan::testing
