// The older emoji keyboard: its hit test, taps, the held face's balloon, the pages' drag and
// snap, and the delete key.
#include "sections/chat/face_emoji_view.h"

#include <gtest/gtest.h>

#include "chat_screen_fixture.h"
#include "gfx/pango_text_measurer.h"
#include "service/chat/Emoji.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// OlderFaces records each face sent and the size of the list handed over on each delete.
struct OlderFaces : face_emoji_delegate {
    std::vector<std::string> chosen;
    std::vector<std::size_t> deletes;
    void select_face_emoji_with_key(const std::string& emoji) override { chosen.push_back(emoji); }
    void delete_face_emoji(const std::vector<std::string>& all) override {
        deletes.push_back(all.size());
    }
};

class OlderEmojiKeyboardTest : public ChatScreenTest {
  protected:
    void SetUp() override {
        ChatScreenTest::SetUp();
        // 352 units high at the bottom of the 320 × 568 screen.
        keyboard_ = face_emoji_view::initWithFrame({0, 568 - 176, 320, 176});
        faces_ = std::make_shared<OlderFaces>();
        keyboard_->delegate = faces_;
        window_->addSubview(keyboard_);
    }
    // A face's place in window coordinates (the pages resting on page 0).
    gfx::Point at(std::size_t index) const {
        auto place = keyboard_->placeOf(keyboard_->faces()[index]);
        return keyboard_->contentView()->convertPoint_toView(*place, nullptr);
    }
    // Presses at `from`, moves in ten equal steps to `dx` points away and lifts. The clock then
    // advances 0.25 s and drain runs, so the snap has finished before the page is checked.
    void drag(gfx::Point from, float dx) {
        ui::testing::Fingers finger(*window_);
        finger.down({from});
        for (int i = 1; i <= 10; ++i)
            finger.move({{from.x + dx * i / 10, from.y}});
        finger.up();
        clock_->advance(0.25);
        drain();
    }

    std::shared_ptr<face_emoji_view> keyboard_;
    std::shared_ptr<OlderFaces> faces_;
};

TEST_F(OlderEmojiKeyboardTest, HitTestReachesFortyUnits) {
    // Places are in content-view coordinates, which is what return_emoji_key_by_pt takes.
    const gfx::Point centre = *keyboard_->placeOf(keyboard_->faces()[8]);
    struct Case {
        float dx, dy;
        bool hit;
    };
    // 40 units are 20 points here; places are 44 points apart.
    for (const Case& c : std::vector<Case>{{0, 0, true},
                                           {19.9f, 0, true},
                                           {0, -19.9f, true},
                                           {14, 14, true},
                                           {20.1f, 0, false},
                                           {22, 0, false},
                                           {15, 15, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        auto face = keyboard_->return_emoji_key_by_pt({centre.x + c.dx, centre.y + c.dy});
        EXPECT_EQ(face.has_value(), c.hit);
        if (face) {
            EXPECT_EQ(*face, keyboard_->faces()[8]);
        }
    }
}

// A tap in the gap between faces 0 and 1 sends nothing. A face is sent only on lift, not on
// touch-down. After a further second the balloon is hidden and the face has not been sent again.
TEST_F(OlderEmojiKeyboardTest, TapsSendTheFaceOnceAndGapsNothing) {
    ui::testing::Fingers finger(*window_);
    const gfx::Point gap{(at(0).x + at(1).x) / 2, at(0).y};
    finger.down({gap});
    finger.up();
    EXPECT_TRUE(faces_->chosen.empty());
    finger.down({at(3)});
    EXPECT_TRUE(faces_->chosen.empty());
    finger.up();
    finger.down({gap});
    finger.up();
    EXPECT_EQ(faces_->chosen, std::vector<std::string>{keyboard_->faces()[3]});
    clock_->advance(1);
    drain();
    EXPECT_TRUE(keyboard_->balloon()->isHidden());
    EXPECT_EQ(faces_->chosen.size(), 1u);
}

// The balloon waits for a hold longer than 0.2 s and is up by 0.35 s. Its label, tagged 1001,
// shows the held face, centred on the face's place and 75 points above it.
TEST_F(OlderEmojiKeyboardTest, AHeldFaceShowsTheBalloonThatFollowsTheFinger) {
    ui::testing::Fingers finger(*window_);
    const gfx::Point start = at(9);
    finger.down({start});
    clock_->advance(0.2);
    drain();
    EXPECT_TRUE(keyboard_->balloon()->isHidden());
    clock_->advance(0.15);
    drain();
    ASSERT_FALSE(keyboard_->balloon()->isHidden());
    const auto label =
        std::dynamic_pointer_cast<ui::Label>(keyboard_->balloon()->viewWithTag(1001));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), keyboard_->faces()[9]);
    const gfx::Point place = *keyboard_->placeOf(keyboard_->faces()[9]);
    EXPECT_NEAR(keyboard_->balloon()->center().x, place.x, 0.01);
    EXPECT_NEAR(keyboard_->balloon()->center().y, place.y - 75, 0.01);

    // Moving keeps the first face and moves only the balloon; the pages stay.
    finger.move({{start.x + 44, start.y}});
    EXPECT_NEAR(keyboard_->balloon()->center().x, place.x + 44, 0.01);
    EXPECT_FLOAT_EQ(keyboard_->contentView()->frame().x(), 0);
    finger.up();
    EXPECT_EQ(faces_->chosen, std::vector<std::string>{keyboard_->faces()[9]});
    EXPECT_TRUE(keyboard_->balloon()->isHidden());
}

TEST_F(OlderEmojiKeyboardTest, DragsSnapToAPage) {
    struct Case {
        int from;
        float widths;  // negative: to the left
        int page;
    };
    // From page 0, 0.2 widths to the left stays and 0.4 turns the page. Turns are clamped at both
    // ends: −2.6 from page 0 stops at page 2, +0.5 from page 0 stays, and −0.5 from page 2 stays.
    // From page 1, 0.1 to the right stays and 0.6 goes back to page 0.
    const std::vector<Case> cases = {
        {0, -0.2f, 0}, {0, -0.4f, 1}, {0, -1.2f, 2}, {1, 0.1f, 0},
        {1, 0.6f, 0},  {0, -2.6f, 2}, {0, 0.5f, 0},  {2, -0.5f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.widths));
        // The page index and the content frame are set together so each drag starts on a
        // consistent page. Every drag starts 10 points above the screen's bottom.
        keyboard_->update_idx(c.from);
        gfx::Rect f = keyboard_->contentView()->frame();
        keyboard_->contentView()->setFrame({-320.0f * c.from, f.y(), f.width(), f.height()});
        drag({160, 568 - 10}, c.widths * 320);
        EXPECT_EQ(keyboard_->page(), c.page);
        EXPECT_FLOAT_EQ(keyboard_->contentView()->frame().x(), -320.0f * c.page);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(keyboard_->pageMarks()[static_cast<std::size_t>(k)]->isHighlighted(),
                      k == c.page);
        // A drag that started on a face sends nothing.
        EXPECT_TRUE(faces_->chosen.empty());
    }
    // A drag starting on a face sends nothing either.
    keyboard_->contentView()->setFrame({0, 0, 960, 176});
    drag(at(0), -40);
    EXPECT_TRUE(faces_->chosen.empty());
}

// Each face's page is its place's x divided by the 320-point page width. The 49 faces fill 20, 20
// and then 9.
TEST_F(OlderEmojiKeyboardTest, PagesHoldTwentyFacesAndTheLastHoldsTheRest) {
    const auto& faces = keyboard_->faces();
    ASSERT_EQ(faces.size(), Emoji::allEmoji().size());
    int perPage[3] = {0, 0, 0};
    for (const auto& face : faces) {
        const int page = static_cast<int>(keyboard_->placeOf(face)->x / 320);
        ASSERT_LT(page, 3);
        ++perPage[page];
    }
    EXPECT_EQ(perPage[0], 20);
    EXPECT_EQ(perPage[1], 20);
    EXPECT_EQ(perPage[2], 9);
}

// A 200-point drag, 0.625 widths, turns to page 1 while the delete key keeps its frame. Tapping it
// hands over the full face list and sends no face.
TEST_F(OlderEmojiKeyboardTest, DeleteKeyHandsTheFaceListAndStaysInPlace) {
    const gfx::Rect before = keyboard_->deleteKey()->frame();
    drag({160, 568 - 10}, -200);
    EXPECT_EQ(keyboard_->page(), 1);
    EXPECT_EQ(keyboard_->deleteKey()->frame(), before);
    ASSERT_TRUE(ui::testing::tap(*keyboard_->deleteKey()));
    EXPECT_EQ(faces_->deletes, std::vector<std::size_t>{keyboard_->faces().size()});
    EXPECT_TRUE(faces_->chosen.empty());
}

// A 0.35 s hold on face 10 brings up the balloon over a grey background. The finger lifts only
// after the picture is taken.
TEST_F(OlderEmojiKeyboardTest, OlderEmojiBalloonPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    window_->setBackgroundColor(gfx::Color::rgb255(230, 230, 230));
    ui::testing::Fingers finger(*window_);
    finger.down({at(10)});
    clock_->advance(0.35);
    drain();
    ASSERT_FALSE(keyboard_->balloon()->isHidden());
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("older_emoji_balloon.png")));
    finger.up();
}

}  // namespace
}  // namespace zorvan::testing
