// The chat input bar: its modes and movements, growth with the text, the return key, deleting
// a whole emoji, hold-to-talk, the plus panel and the blocking layer; and pictures of the bar
// with the emoji keyboard and with the plus panel.
#include "sections/chat/message_input_tool_view.h"

#include <gtest/gtest.h>

#include "fnd/str.h"
#include "gfx/pango_text_measurer.h"
#include "input_field_look.h"
#include "platform/ui/ui_test.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

class ToolOwner : public message_input_tool_delegate {
  public:
    void tool_record_start() override { log.push_back("record"); }
    void tool_record_over() override { log.push_back("record over"); }
    void tool_record_cancel() override { log.push_back("record cancel"); }
    void tool_send_text(const std::string& text) override { log.push_back("send " + text); }
    void tool_pick_img() override { log.push_back("pick img"); }
    void tool_pick_cam() override { log.push_back("pick cam"); }
    void trans_height_show_with_height(float h) override { raises.push_back(h); }
    void tool_frame_size_change(float delta) override { sizes.push_back(delta); }
    void tool_click_unable() override { log.push_back("unable"); }
    std::vector<std::string> log;
    std::vector<float> raises;
    std::vector<float> sizes;
};

// On the 320-point screen one unit is half a point: the bar is 300 points tall, 44 on screen.
class InputBarTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::Keyboard::shared().reset();
        make(false);
    }
    void TearDown() override {
        bar_.reset();
        ui::Keyboard::shared().reset();
        UiTest::TearDown();
    }
    void make(bool blocked) {
        if (bar_) bar_->removeFromSuperview();
        bar_ = message_input_tool_view::create({0, 568 - 44, 320, 300}, blocked);
        bar_->tool_delegate = owner_;
        window().addSubview(bar_);
        bar_->layoutIfNeeded();
    }
    // Which of voice, left keyboard, face, right keyboard, plus, send, record show, then the
    // field, the emoji keyboard and the plus panel.
    std::string shown() const {
        std::string s;
        for (const auto& b : bar_->buttons())
            s += b->isHidden() ? '-' : 'x';
        s += ' ';
        s += bar_->text_view()->isHidden() ? '-' : 'x';
        s += bar_->face()->isHidden() ? '-' : 'x';
        s += bar_->plus()->isHidden() ? '-' : 'x';
        return s;
    }
    void settle() { clock().advance(1); }

    std::shared_ptr<ToolOwner> owner_ = std::make_shared<ToolOwner>();
    std::shared_ptr<message_input_tool_view> bar_;
};

TEST_F(InputBarTest, ModesOfTheSlotsAndPanels) {
    struct Step {
        const char* action;
        void (message_input_tool_view::*press)();
        const char* shown;
    };
    const std::vector<Step> steps = {
        {"at creation", nullptr, "x-x-x-- x--"},
        {"voice", &message_input_tool_view::press_voice, "-xx-x-x ---"},
        {"keyboard", &message_input_tool_view::press_keyboard, "x-x-x-- x--"},
        {"face", &message_input_tool_view::press_face, "x--x-x- xx-"},
        {"plus", &message_input_tool_view::press_plus, "x--x-x- x-x"},
        {"right keyboard", &message_input_tool_view::press_right_keyboard, "x-x-x-- x-x"},
        {"reset", &message_input_tool_view::reset_btn_state, "x-x-x-- x-x"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        if (step.press) ((*bar_).*step.press)();
        EXPECT_EQ(shown(), step.shown);
    }
}

TEST_F(InputBarTest, RaisesOverTheKeyboardAndItsPanels) {
    bar_->press_right_keyboard();
    settle();
    EXPECT_TRUE(bar_->text_view()->isFirstResponder());
    // Opening the plus panel with the keyboard up: the bar drops first, then rises 352 units.
    bar_->press_plus();
    settle();
    bar_->press_face();
    settle();
    bar_->press_voice();
    settle();
    EXPECT_EQ(owner_->raises, (std::vector<float>{-216, 0, -176, -176, 0}));
    EXPECT_EQ(bar_->transform(), gfx::AffineTransform());
    bar_->press_face();
    settle();
    EXPECT_EQ(bar_->transform(), gfx::AffineTransform::makeTranslation(0, -176));
    EXPECT_EQ(bar_->raise(), -176);
}

TEST_F(InputBarTest, WithAHardwareKeyboardTypingLeavesNoRoomAndTheEmojiPanelGoes) {
    ui::Keyboard::shared().setHardwareKeyboard(true);
    bar_->press_right_keyboard();
    settle();
    EXPECT_TRUE(bar_->text_view()->isFirstResponder());
    EXPECT_EQ(bar_->transform(), gfx::AffineTransform());
    // The emoji panel raises the bar; back to typing, the bar drops and the panel with it.
    bar_->press_face();
    settle();
    EXPECT_EQ(bar_->transform(), gfx::AffineTransform::makeTranslation(0, -176));
    bar_->press_right_keyboard();
    settle();
    EXPECT_EQ(bar_->transform(), gfx::AffineTransform());
    // A hardware keyboard may tell its (empty) frame more than once; the bar's moves are these.
    std::vector<float> moves;
    for (float r : owner_->raises)
        if (moves.empty() || moves.back() != r) moves.push_back(r);
    EXPECT_EQ(moves, (std::vector<float>{0, -176, 0}));
}

TEST_F(InputBarTest, OnAPageMadeTallerAfterItWasBuiltTypingKeepsTheBarAtItsBottom) {
    // The chat page is built before its container gives it the full height; the bar keeps to
    // the page's bottom, typing and sending included (no empty band below it).
    ui::Keyboard::shared().setHardwareKeyboard(true);
    auto page = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 548});
    window().addSubview(page);
    bar_->removeFromSuperview();
    bar_ = message_input_tool_view::create({0, 548 - 44, 320, 300}, false);
    bar_->tool_delegate = owner_;
    bar_->setAutoresizingMask(ui::AutoresizingMask::FlexibleTopMargin);
    page->addSubview(bar_);
    page->setFrame({0, 0, 320, 568});
    EXPECT_NEAR(bar_->frame().y(), 568 - 44, 0.01);
    bar_->press_right_keyboard();
    settle();
    ASSERT_TRUE(ui::Keyboard::shared().typeText("hello"));
    settle();
    EXPECT_NEAR(bar_->frame().y(), 568 - 44, 0.01);
    ASSERT_TRUE(ui::Keyboard::shared().pressReturn());
    settle();
    EXPECT_EQ(owner_->log, std::vector<std::string>{"send hello"});
    EXPECT_NEAR(bar_->frame().y(), 568 - 44, 0.01);
}

TEST_F(InputBarTest, FieldGrowsLineByLineUpToItsLimitAndSendingEmptiesIt) {
    // Fixed metrics: 19-point wide characters, 9 to a 181-point line of 22.8 points.
    bar_->press_right_keyboard();
    const std::string line = "一二三四五六七八九";
    struct Case {
        int lines;
        float field;
    };
    const std::vector<Case> cases = {{1, 30},    {2, 45.6f}, {3, 68.4f},
                                     {4, 91.2f}, {5, 110},   {6, 110}};
    std::string typed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_TRUE(ui::Keyboard::shared().typeText(line));
        typed += line;
        EXPECT_EQ(bar_->input()->stockName(), typed);
        EXPECT_NEAR(bar_->text_view()->frame().height(), c.field, 0.01);
        EXPECT_NEAR(owner_->sizes.back(), 30 - c.field, 0.01);
    }
    // The bar grew upwards by the field's growth; its panels keep their place on screen.
    EXPECT_NEAR(bar_->frame().y(), 568 - 44 - 80 - 216, 0.01);
    ASSERT_TRUE(ui::Keyboard::shared().pressReturn());
    EXPECT_EQ(owner_->log, std::vector<std::string>{"send " + typed});
    EXPECT_EQ(bar_->text_view()->text(), "");
    EXPECT_NEAR(bar_->text_view()->frame().height(), 30, 0.01);
    EXPECT_EQ(owner_->sizes.back(), 0);
    EXPECT_NEAR(bar_->frame().y(), 568 - 44 - 216, 0.01);
}

TEST_F(InputBarTest, ReturnOnAnEmptyFieldDoesNothingWhileSendHandsOverTheEmptyText) {
    bar_->press_right_keyboard();
    ui::Keyboard::shared().pressReturn();
    EXPECT_EQ(bar_->text_view()->text(), "");
    EXPECT_TRUE(owner_->log.empty());
    bar_->press_send();
    EXPECT_EQ(owner_->log, std::vector<std::string>{"send "});
}

TEST_F(InputBarTest, DeleteRemovesAWholeEmojiOrOneLetter) {
    const auto all = bar_->face()->emoji();
    struct Case {
        const char* before;
        const char* after;
    };
    for (const Case& c :
         std::vector<Case>{{"a😘", "a"}, {"ab", "a"}, {"😘😘", "😘"}, {"x", ""}, {"", ""}}) {
        SCOPED_TRACE(c.before);
        bar_->input()->setStockName(c.before);
        bar_->delete_face_emoji(all);
        EXPECT_EQ(bar_->input()->stockName(), c.after);
        EXPECT_EQ(bar_->text_view()->text(), c.after);
    }
    // Keys of the emoji keyboard append to the text and show in the field.
    bar_->input()->setStockName("hi");
    bar_->face()->pressed_emoji(1000);
    EXPECT_EQ(bar_->text_view()->text(), "hi😃");
}

TEST_F(InputBarTest, VoiceModeShrinksTheBarAndTextModeRestoresIt) {
    bar_->input()->setStockName("一二三四五六七八九一二三四五六七八九一二");  // three lines
    EXPECT_NEAR(bar_->text_view()->frame().height(), 68.4f, 0.01);
    bar_->press_voice();
    EXPECT_NEAR(bar_->text_view()->frame().height(), 30, 0.01);
    bar_->press_keyboard();
    EXPECT_NEAR(bar_->text_view()->frame().height(), 68.4f, 0.01);
}

TEST_F(InputBarTest, HoldToTalkAndThePlusPanel) {
    bar_->press_voice();
    auto record = bar_->buttons()[6];
    // Pressed and let go on the button, then pressed and dragged off it.
    ASSERT_TRUE(ui::testing::tap(*record));
    ui::testing::sendControlEvent(*record, ui::ControlEvent::TouchDown);
    ui::testing::sendControlEvent(*record, ui::ControlEvent::TouchDragOutside);
    bar_->press_plus();
    settle();
    bar_->plus()->p_img();
    bar_->plus()->p_cam();
    EXPECT_EQ(owner_->log, (std::vector<std::string>{"record", "record over", "record",
                                                     "record cancel", "pick img", "pick cam"}));
}

TEST_F(InputBarTest, BlockedBarSendsEveryTouchToTheBlockedNotice) {
    make(true);
    // The field, a slot button and (raised) the plus panel's photo button.
    ASSERT_TRUE(ui::testing::tap(*bar_, {200, 20}));
    ASSERT_TRUE(ui::testing::tap(*bar_, {300, 20}));
    bar_->press_plus();
    settle();
    ASSERT_TRUE(ui::testing::tap(*bar_, {40, 80}));
    EXPECT_EQ(owner_->log, (std::vector<std::string>{"unable", "unable", "unable"}));
    bar_->set_unable_msg(false);
    ASSERT_TRUE(ui::testing::tap(*bar_, {40, 80}));
    EXPECT_EQ(owner_->log.back(), "pick img");
}

TEST_F(InputBarTest, PicturesWithTheEmojiKeyboardAndThePlusPanel) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    window().setBackgroundColor(gfx::Color::rgb255(238, 238, 238));
    make(false);
    bar_->text_view()->setText("明天两点见");
    bar_->input()->setStockName("明天两点见");
    bar_->face()->pressed_emoji(1000);
    bar_->press_face();
    settle();
    auto emoji = ui::render(window());
    ASSERT_TRUE(emoji);
    EXPECT_TRUE(emoji->writePNG(screenPath("chat_input_emoji.png")));
    // The typed line stands clear of the field's bottom border.
    EXPECT_EQ(inkOnBottomBorder(*emoji, *bar_->text_view(), window().bounds().width()), 0);
    bar_->press_plus();
    settle();
    auto plus = ui::render(window());
    ASSERT_TRUE(plus);
    EXPECT_TRUE(plus->writePNG(screenPath("chat_input_plus.png")));
}

}  // namespace
}  // namespace zorvan::testing
