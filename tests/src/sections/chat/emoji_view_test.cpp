// The emoji keyboard: 49 emoji on three pages, what a key sends, the delete keys and the page
// marks that follow the scroll offset.
#include "sections/chat/emoji_view.h"

#include <gtest/gtest.h>

#include "fnd/str.h"
#include "platform/ui/ui_test.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/render.h"
#include "ui/swipe_gesture_recognizer.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Faces records each emoji sent, and for each delete records the size of the emoji list handed
// over.
class Faces : public face_emoji_delegate {
  public:
    void select_face_emoji_with_key(const std::string& emoji) override { picked.push_back(emoji); }
    void delete_face_emoji(const std::vector<std::string>& all) override {
        deletes.push_back(all.size());
    }
    std::vector<std::string> picked;
    std::vector<std::size_t> deletes;
};

class EmojiViewTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        keyboard_ = emoji_view::create({0, 0, 320, 216});
        keyboard_->face_delegate = faces_;
        window().addSubview(keyboard_);
    }
    std::shared_ptr<ui::Button> key(int tag) {
        return std::dynamic_pointer_cast<ui::Button>(keyboard_->scroll()->viewWithTag(tag));
    }
    std::vector<bool> marks() const {
        std::vector<bool> lit;
        for (const auto& m : keyboard_->pageMarks())
            lit.push_back(m->isHighlighted());
        return lit;
    }

    std::shared_ptr<Faces> faces_ = std::make_shared<Faces>();
    std::shared_ptr<emoji_view> keyboard_;
};

// Keys are tagged 1000 + index, so with 49 emoji tag 1048 exists and 1049 does not. The 960-point
// content width is three pages of 320, and key 1020 starts page 2.
TEST_F(EmojiViewTest, FortyNineKeysOnThreePagesWithoutTheFaceLeftOut) {
    ASSERT_EQ(keyboard_->emoji().size(), 49u);
    EXPECT_EQ(std::count(keyboard_->emoji().begin(), keyboard_->emoji().end(), "😵"), 0);
    EXPECT_EQ(keyboard_->scroll()->contentSize(), gfx::Size(960, 0));
    EXPECT_TRUE(key(1000 + 48));
    EXPECT_FALSE(key(1000 + 49));
    // Page 2's first key and its delete key in the last place of the third row (units / 2).
    EXPECT_EQ(key(1020)->center(), gfx::Point(320 + 28, 28));
    ASSERT_EQ(keyboard_->deleteKeys().size(), 3u);
    EXPECT_EQ(keyboard_->deleteKeys()[1]->center(), gfx::Point(320 + 292, 28 + 88));
}

// Taps on keys 1005 and 1000 send "😘" and "😃". The heart key is found by searching the list and
// pressed directly. A UTF-16 length of 1 shows it is sent with no extra selector character.
TEST_F(EmojiViewTest, KeysSendTheirEmoji) {
    ASSERT_TRUE(ui::testing::tap(*key(1005)));
    ASSERT_TRUE(ui::testing::tap(*key(1000)));
    // ❤ is one character on the keyboard (U+2764).
    int heart = 0;
    for (std::size_t i = 0; i < keyboard_->emoji().size(); ++i)
        if (keyboard_->emoji()[i] == "❤") heart = 1000 + static_cast<int>(i);
    ASSERT_NE(heart, 0);
    keyboard_->pressed_emoji(heart);
    EXPECT_EQ(faces_->picked, (std::vector<std::string>{"😘", "😃", "❤"}));
    EXPECT_EQ(fnd::str::length16(faces_->picked[2]), 1u);
    // The delete key hands over the whole emoji list, here 49 entries.
    ASSERT_TRUE(ui::testing::tap(*keyboard_->deleteKeys()[0]));
    EXPECT_EQ(faces_->deletes, std::vector<std::size_t>{49});
}

// The lit mark changes 50 points before each page boundary: an offset of 269 still lights page 0,
// and 270 lights page 1.
TEST_F(EmojiViewTest, PageMarksFollowTheOffset) {
    struct Case {
        float offset;
        std::vector<bool> lit;
    };
    const std::vector<Case> cases = {
        {0, {true, false, false}},
        {320 - 51, {true, false, false}},
        {320 - 50, {false, true, false}},
        {640, {false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        keyboard_->scroll()->setContentOffset({c.offset, 0});
        EXPECT_EQ(marks(), c.lit);
    }
}

// A left swipe settles after the clock moves 2 seconds. The offset ends at exactly one page, 320,
// and the second mark is lit.
TEST_F(EmojiViewTest, SwipeTurnsThePage) {
    ASSERT_TRUE(ui::testing::swipe(*keyboard_->scroll(), ui::SwipeDirection::Left, 200));
    clock().advance(2);
    EXPECT_EQ(keyboard_->scroll()->contentOffset().x, 320);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace zorvan::testing
