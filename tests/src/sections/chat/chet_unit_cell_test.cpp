// The fixed-height message cell: which parts show, both layouts, the spinner for a picture that
// is not stored yet, and the taps it hands on.
#include "sections/chat/chet_unit_cell.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "chat_screen_fixture.h"
#include "gfx/pango_text_measurer.h"
#include "older_chat_fixture.h"
#include "support/screens.h"
#include "ui/activity_indicator_view.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Checks chet_unit_cell on its own. A helper builds an empty cell of the given height, 80 by
// default, framed 320 wide, and each test fills it with text, a picture address and a voice
// address through reset or the send and rec refresh calls. CellTold records delegate calls as
// strings, so order and arguments are compared in one check. Pictures are stored with
// storeAddressPicture beforehand, and one that is not stored makes the cell spin instead. The last
// test renders a page of cells to a file and scans its pixels.
constexpr const char* kPhoto = "http://img.zorvan.cn/chat/2026/west-lake-01.jpg";
constexpr const char* kVoice = "http://img.zorvan.cn/chat/2026/voice-0917.mp3";

// Each call becomes one string, with the load height cut to an int; for example, a stored picture
// 480 high gives "load <address> 480".
struct CellTold : chet_unit_cell_delegate {
    std::vector<std::string> calls;
    void play_mp3_with_url(const std::string& mp3) override { calls.push_back("play " + mp3); }
    void show_image_with_url(const std::string& pic) override { calls.push_back("show " + pic); }
    void load_image_with_url_with_height(const std::string& pic, float height) override {
        calls.push_back("load " + pic + " " + std::to_string(static_cast<int>(height)));
    }
};

class OlderCellTest : public ChatScreenTest {
  protected:
    std::shared_ptr<chet_unit_cell> cell(float height = 80) {
        auto c = chet_unit_cell::initWithStyle_reuseIdentifier_text_pic_url_mp3_url_height(
            ui::TableViewCellStyle::Default, "chet_unit", "", "", "", height);
        c->setFrame({0, 0, 320, height});
        return c;
    }
};

TEST_F(OlderCellTest, ShowsOnlyThePartsItHas) {
    struct Case {
        std::string text, pic, mp3;
        bool voice, picture, label;
    };
    const std::vector<Case> cases = {
        {"周六见", "", "", false, false, true},
        {"", kPhoto, "", false, true, false},
        {"", "", kVoice, true, false, false},
        // Ten characters or fewer count as none.
        {"好的", "0123456789", "abcdefghij", false, false, true},
        {"好的", "01234567890", "abcdefghijk", true, true, true},
        {"", "", "", false, false, false},
    };
    // One cell is reused for every case, so check_status must also hide the parts an earlier case
    // showed.
    auto c = cell();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text + "|" + k.pic + "|" + k.mp3);
        c->reset_content_pic_with_mp3(k.text, k.pic, k.mp3);
        c->check_status();
        EXPECT_EQ(!c->mp3Button()->isHidden(), k.voice);
        EXPECT_EQ(!c->imgButton()->isHidden(), k.picture);
        EXPECT_EQ(!c->txtLabel()->isHidden(), k.label);
        // The bubble shows exactly when the text label does.
        EXPECT_EQ(c->bubbleImage()->isHidden(), c->txtLabel()->isHidden());
    }
}

TEST_F(OlderCellTest, LaysOutFromEitherEdge) {
    // The photo is stored first, so the cell lays out the picture at once instead of spinning.
    storeAddressPicture(kPhoto, "event-501.jpg");
    const auto picture = chet_unit_cell::storedPicture(kPhoto);
    ASSERT_TRUE(picture);
    const float h = 80;
    // The picture keeps its aspect at the cell's height: its width is 80 × the stored width / the
    // stored height.
    const float w = h * picture->size().width / picture->size().height;
    struct Case {
        bool left;
        float avatarX, voiceX, pictureX;
    };
    // Left: avatar 5..35, voice at 40 (width 40), picture at 90. Right: from 280 leftwards.
    const std::vector<Case> cases = {{true, 20, 40, 90}, {false, 300, 230, 220 - w}};
    // On the left the avatar is centred at 20, the voice key starts at 40 and the picture at 90.
    // On the right the avatar is at 300, the voice key at 230 and the picture ends at 220.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.left);
        auto c = cell(h);
        auto told = std::make_shared<CellTold>();
        c->delegate = told;
        if (k.left)
            c->refresh_cell_with_send_text_pic_with_mp3("周六西湖见", kPhoto, kVoice);
        else
            c->refresh_cell_with_rec_text_pic_with_mp3("周六西湖见", kPhoto, kVoice);
        EXPECT_FLOAT_EQ(c->avatarButton()->center().x, k.avatarX);
        EXPECT_FLOAT_EQ(c->avatarButton()->center().y, h / 2);
        EXPECT_FLOAT_EQ(c->mp3Button()->frame().x(), k.voiceX);
        EXPECT_FLOAT_EQ(c->mp3Button()->frame().width(), h / 2);
        EXPECT_NEAR(c->imgButton()->frame().x(), k.pictureX, 0.01);
        EXPECT_NEAR(c->imgButton()->frame().width(), w, 0.01);
        EXPECT_FLOAT_EQ(c->imgButton()->frame().height(), h);
        EXPECT_FALSE(c->actView()->isAnimating());
        const gfx::Rect bubble = c->bubbleImage()->frame();
        // The bubble lies around its text, which starts past the bubble's 7-point tail and 5
        // points into its body; the tail reaches into the gap after the picture.
        if (k.left) {
            // On the left the bubble starts 3 past the picture's right edge, and the text starts
            // 12 into it, the 7-point tail plus 5.
            EXPECT_NEAR(bubble.x(), k.pictureX + w + 3, 0.01);
            EXPECT_FLOAT_EQ(c->txtLabel()->frame().x(), bubble.x() + 12);
        } else {
            // On the right the bubble ends 2 past the picture's left edge, and the text ends 12
            // short of the bubble's right edge.
            EXPECT_NEAR(bubble.maxX(), k.pictureX + 2, 0.01);
            EXPECT_FLOAT_EQ(c->txtLabel()->frame().maxX(), bubble.maxX() - 12);
        }
        EXPECT_NEAR(bubble.y() + bubble.height() / 2, h / 2, 0.01);
        // Laying out with a stored picture asks the delegate to load it exactly once, passing the
        // stored picture's height as an int.
        EXPECT_EQ(told->calls, std::vector<std::string>{
                                   std::string("load ") + kPhoto + " " +
                                   std::to_string(static_cast<int>(picture->size().height))});
    }
}

TEST_F(OlderCellTest, SpinsForAPictureNotStoredYet) {
    const std::string later = "http://img.zorvan.cn/chat/2026/studio-02.jpg";
    for (bool left : {true, false}) {
        SCOPED_TRACE(left);
        // The stored copy under the chat media folder is removed, so each side starts with the
        // picture missing.
        fnd::file::removeAll(
            chatMediaFolder() + "/" +
            general_fun::stringByReplacingOccurrencesOfString_with_str(later, "."));
        auto c = cell(60);
        auto lay = [&] {
            if (left)
                c->refresh_cell_with_send_text_pic_with_mp3("", later, "");
            else
                c->refresh_cell_with_rec_text_pic_with_mp3("", later, "");
        };
        lay();
        EXPECT_TRUE(c->actView()->isAnimating());
        EXPECT_TRUE(c->imgButton()->isHidden());
        EXPECT_FLOAT_EQ(c->actView()->frame().width(), 60);
        // The spinner takes the picture's place: 60 wide at the cell's height, at 40 on the left
        // or at 320 - 40 - 60 = 220 on the right.
        EXPECT_FLOAT_EQ(c->actView()->frame().x(), left ? 40 : 320 - 40 - 60);
        storeAddressPicture(later, "person-1001.jpg");
        // Laying out again after storing replaces the spinner with the picture, sized by its
        // aspect at height 60.
        lay();
        EXPECT_FALSE(c->actView()->isAnimating());
        ASSERT_FALSE(c->imgButton()->isHidden());
        const auto picture = chet_unit_cell::storedPicture(later);
        EXPECT_NEAR(c->imgButton()->frame().width(),
                    60 * picture->size().width / picture->size().height, 0.01);
    }
}

TEST_F(OlderCellTest, HandsTapsToItsDelegate) {
    storeAddressPicture(kPhoto, "event-502.jpg");
    auto c = cell();
    window_->addSubview(c);
    auto told = std::make_shared<CellTold>();
    c->delegate = told;
    c->refresh_cell_with_send_text_pic_with_mp3("", kPhoto, kVoice);
    // Calls made during layout are cleared, so only the taps are compared.
    told->calls.clear();
    ASSERT_TRUE(ui::testing::tap(*c->mp3Button()));
    ASSERT_TRUE(ui::testing::tap(*c->imgButton()));
    EXPECT_EQ(told->calls, (std::vector<std::string>{std::string("play ") + kVoice,
                                                     std::string("show ") + kPhoto}));
    // The avatar key does nothing; a cell without a delegate stays quiet.
    c->delegate.reset();
    EXPECT_TRUE(ui::testing::tap(*c->avatarButton()));
    EXPECT_TRUE(ui::testing::tap(*c->mp3Button()));
}

TEST_F(OlderCellTest, OlderBubbleCellsPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    const std::string head = "http://img.zorvan.cn/head/100200.jpg";
    const std::string ownHead = "http://img.zorvan.cn/head/100300.jpg";
    storeAddressPicture(head, fixtureModel(1).headFile);
    storeAddressPicture(ownHead, fixturePhotographer(0).headFile);
    storeAddressPicture(kPhoto, "event-503.jpg");
    auto page = fnd::make<ui::View>(gfx::Rect{0, 0, 320, 568});
    page->setBackgroundColor(gfx::Color::rgb255(230, 230, 230));
    float y = 20;
    // Each added cell sits 12 below the one before, starting at y 20.
    auto add = [&](bool left, const std::string& text, const std::string& pic,
                   const std::string& mp3, float h) {
        auto c = cell(h);
        c->setAvatarURLString(left ? head : ownHead);
        c->setFrame({0, y, 320, h});
        c->setBackgroundColor(gfx::Color::clearColor());
        if (left)
            c->refresh_cell_with_send_text_pic_with_mp3(text, pic, mp3);
        else
            c->refresh_cell_with_rec_text_pic_with_mp3(text, pic, mp3);
        page->addSubview(c);
        y += h + 12;
    };
    add(true, "你好, 周六上午有空拍外景吗?", "", "", 60);
    add(false, "有空的, 沙面见", "", "", 60);
    add(true, "", kPhoto, "", 100);
    // This picture address is never stored, so the row shows the spinner beside its voice key.
    add(false, "", "http://img.zorvan.cn/chat/2026/not-yet.jpg", kVoice, 80);
    add(true, "这是样片", kPhoto, kVoice, 90);
    window_->addSubview(page);
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("older_bubble_cells.png")));
    // The text shows in its bubble on the page's grey, not on a solid block across the row.
    int block = 0;
    // Every second pixel in each direction is sampled. A count of 20 or more within 5 of that
    // colour on every channel fails the check on the text background.
    for (int y = 0; y < picture->pixelHeight(); y += 2)
        for (int x = 0; x < picture->pixelWidth(); x += 2) {
            const gfx::Rgba8 p = picture->pixel(x, y);
            if (std::abs(p.r - 153) < 6 && std::abs(p.g - 102) < 6 && std::abs(p.b - 51) < 6)
                ++block;
        }
    EXPECT_LT(block, 20);
}

}  // namespace
}  // namespace zorvan::testing
