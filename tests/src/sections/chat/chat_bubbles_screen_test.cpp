// Pictures of the bubble table and the emoji keyboard as a user sees them, from fixture rows.
#include <gtest/gtest.h>

#include "bubble_test_fixture.h"
#include "fnd/sandbox.h"
#include "gfx/pango_text_measurer.h"
#include "sections/chat/emoji_view.h"
#include "support/screens.h"
#include "ui/render.h"

namespace zorvan::testing {
namespace {

class FixtureRows : public QuillanDataSource {
  public:
    int rowsForBubbleTable(Quillan&) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<NSBubbleData> bubbleTableView_dataForRow(Quillan&, int row) override {
        return rows[row];
    }
    std::vector<std::shared_ptr<NSBubbleData>> rows;
};

using ChatBubblesScreenTest = BubbleTest;

// A card-kind record; the style picks the card's look, and the title, the two text lines and the
// price follow the usual fields.
std::shared_ptr<NSBubbleData> cardRow(int side, const std::string& style) {
    return NSBubbleData::dataWithText("", "", "", "", std::nullopt, side, 0, "card",
                                      "http://a.example/order", "card-" + style, "", 0, style,
                                      "订单详情", "拍摄订单已确认", "¥800");
}

TEST_F(ChatBubblesScreenTest, BothSidesAndEveryKind) {
    // Real Pango text shaping replaces the fixed metrics for this test, so the pictures show the
    // Chinese text and emoji codes as rendered.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // Partner's head picture as the partner refresh leaves it; the user keeps the default.
    {
        // An 80-point square at scale 1: a blue ground, a face circle and shoulders whose ellipse
        // runs past the bottom edge (54 + 50 = 104) and is cut off there.
        gfx::Context c({80, 80}, 1, true);
        c.setFillColor(gfx::Color::rgb255(120, 170, 220));
        c.fillRect({0, 0, 80, 80});
        c.setFillColor(gfx::Color::rgb255(250, 230, 200));
        c.fillEllipse({22, 14, 36, 36});
        c.fillEllipse({10, 54, 60, 50});
        // Stored under "2", the second id handed to the table below.
        ASSERT_TRUE(c.makeImage()->writePNG(fnd::Sandbox::documentsPath("2")));
    }
    // The received picture's thumbnail is found under the name of the url with an "s" in front.
    writePicture(local_picture::name("shttp://m.example/beach.jpg"), {160, 120});
    writePicture("s20261212100500.jpg", {90, 120});
    // Three seconds gives a width factor of 0.4 + 1/15 ≈ 0.467, about 75 of the 160 half-width
    // points; twelve seconds fills the whole half.
    ASSERT_TRUE(chet_info_db::insert_voice_file_name_time(
        local_picture::name("http://m.example/hello.spx"), 3));
    ASSERT_TRUE(chet_info_db::insert_voice_file_name_time("20261212101000.spx", 12));

    auto rows = std::make_shared<FixtureRows>();
    const std::string early = "2026-12-12 10:00:00", late = "2026-12-12 10:12:00";
    // State 2 shows as sending and state 1 as failed, so the own rows cover sent, sending and
    // failed.
    rows->rows = {
        bubble("你好 /憨笑 明天下午的拍摄还可以吗?", 1, "", "", early),
        bubble("可以的 /强 我两点到", 0),
        bubble("地点发你了", 0, "", "", std::nullopt, 2),
        bubble("收到了吗", 0, "", "", std::nullopt, 1),
        bubble("b", 1, "http://m.example/beach.jpg"),
        bubble("o", 0, "s20261212100500.jpg", "", std::nullopt, 2),
        bubble("v", 1, "", "http://m.example/hello.spx", late),
        bubble("w", 0, "", "20261212101000.spx"),
        cardRow(1, "1"),
        cardRow(0, "2"),
        bubble("系统通知: 订单已生成, 点此查看", 1, "", "", std::nullopt, 0, "notify"),
    };
    // The user's own voices count as played.
    rows->rows[7]->mp3_read = 1;
    auto screen = fnd::make<ui::View>(gfx::Rect(0, 0, 320, 568));
    screen->setBackgroundColor(gfx::Color::rgb255(238, 238, 238));
    window().addSubview(screen);
    auto table = Quillan::create({0, 0, 320, 568}, "1", "2");
    table->bubbleDataSource = rows;
    screen->addSubview(table);
    table->reloadData();
    table->setContentOffset({0, 0});
    table->layoutIfNeeded();
    auto top = ui::render(*window_);
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->writePNG(screenPath("chat_bubbles_table.png")));

    // The second picture shows the end of the list, scrolled as far as the table allows.
    table->setContentOffset(table->maximumContentOffset());
    table->layoutIfNeeded();
    auto bottom = ui::render(*window_);
    ASSERT_TRUE(bottom);
    EXPECT_TRUE(bottom->writePNG(screenPath("chat_bubbles_table-bottom.png")));
}

TEST_F(ChatBubblesScreenTest, EmojiKeyboard) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // The keyboard takes the bottom 216 points of the 568-point screen (352 + 216).
    auto keyboard = emoji_view::create({0, 352, 320, 216});
    window().addSubview(keyboard);
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("emoji_view.png")));
}

}  // namespace
}  // namespace zorvan::testing
