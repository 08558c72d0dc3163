// The older input screen: the return key, the keyboard and plus panel thresholds, text and voice
// modes, the picker's screens, and what it hands to its selection delegate.
#include "sections/chat/chat_view_controller.h"

#include <gtest/gtest.h>

#include <thread>

#include "chat_screen_fixture.h"
#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "gfx/pango_text_measurer.h"
#include "media/microphone.h"
#include "older_chat_fixture.h"
#include "support/screens.h"
#include "ui/bar_button_item.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/keyboard.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"
#include "ui/render.h"
#include "ui/testing.h"
#include "ui/text_view.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Exercises the older input screen through a fixture that builds chat_view_controller, calls init,
// wires a Selections recorder as its select delegate and puts the view into the window. settle
// moves the clock 0.25 s and drains, so the frame changes can be checked right after each action.
// Keyboard notifications are faked with a 320-wide end frame at the bottom of a 568-point window,
// which keeps bar positions simple sums. Tests cover the return key, mode swaps, panel and
// keyboard heights, the image picker and its callbacks, the finished and dropped recorder paths,
// real touches on the voice key, and a rendered picture.
struct Selections : chet_select_info_delegate {
    std::vector<std::string> texts, voices;
    std::vector<gfx::ImagePtr> pictures;
    // It starts true and records, for the latest voice only, whether it arrived on the main run
    // loop; the finished-recording test expects false for a call from a worker thread.
    bool voiceOnMain = true;
    void select_txt_info(const std::string& text) override { texts.push_back(text); }
    void select_img_info(const gfx::ImagePtr& image) override { pictures.push_back(image); }
    void select_mp3_info(const std::string& path) override {
        voices.push_back(path);
        voiceOnMain = fnd::RunLoop::main().isCurrent();
    }
};

class OlderInputScreenTest : public ChatScreenTest {
  protected:
    void SetUp() override {
        ChatScreenTest::SetUp();
        screen_ = fnd::make<chat_view_controller>();
        screen_->view()->setFrame(window_->bounds());
        // The frame is set before init, so whatever init lays out starts from the window's bounds.
        screen_->init();
        chosen_ = std::make_shared<Selections>();
        // Selections collects every text, picture and voice the screen hands on, for the tests to
        // compare.
        screen_->select_delegate = chosen_;
        window_->addSubview(screen_->view());
        window_->layoutIfNeeded();
    }
    void TearDown() override {
        screen_.reset();
        // Shared keyboard state is reset, so a height shown in one test cannot move the bar in the
        // next.
        ui::Keyboard::shared().reset();
        ChatScreenTest::TearDown();
    }
    void keyboard(float height) {
        // A positive height posts a will-show whose end frame sits at the window bottom, at y =
        // 568 - height, for example 352 for 216; zero or less posts a will-hide.
        if (height > 0)
            fnd::NotificationCenter::defaultCenter().post(
                ui::kKeyboardWillShowNotification, nullptr,
                Json{{ui::kKeyboardFrameEndUserInfoKey,
                      ui::Keyboard::rectToJson({0, 568 - height, 320, height})}});
        else
            fnd::NotificationCenter::defaultCenter().post(ui::kKeyboardWillHideNotification);
    }
    void settle() {
        clock_->advance(0.25);
        drain();
    }

    std::shared_ptr<chat_view_controller> screen_;
    std::shared_ptr<Selections> chosen_;
};

TEST_F(OlderInputScreenTest, ReturnKeyHandsOnTheTextUnchangedAndEmptiesTheField) {
    auto& field = *screen_->textView();
    struct Case {
        std::string text, replacement;
        std::optional<bool> accepted;
        std::vector<std::string> handed;
    };
    // Typing a character is accepted and hands nothing on. A return on an empty field is refused
    // and hands nothing on. A return on text hands it on with its spaces kept.
    const std::vector<Case> cases = {
        {"", "a", true, {}},
        {"", "\n", false, {}},
        {" 周六 见 ", "\n", false, {" 周六 见 "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + "|" + c.replacement);
        chosen_->texts.clear();
        field.setText(c.text);
        field.becomeFirstResponder();
        EXPECT_EQ(
            screen_->textView_shouldChangeTextInRange_replacementText(field, {0, 0}, c.replacement),
            c.accepted);
        EXPECT_EQ(chosen_->texts, c.handed);
        // After any return the field is empty and no longer first responder, whether or not text
        // was handed on.
        if (c.replacement == "\n") {
            EXPECT_EQ(field.text(), "");
            EXPECT_FALSE(field.isFirstResponder());
        }
    }
}

TEST_F(OlderInputScreenTest, TextAndVoiceModesSwapTheirKeys) {
    EXPECT_FALSE(screen_->textView()->isHidden());
    EXPECT_TRUE(screen_->voiceFunButton()->isHidden());
    // voice_btn_fun switches to voice mode and voice_fun switches back; each mode hides the
    // other's keys.
    screen_->voice_btn_fun();
    EXPECT_TRUE(screen_->textView()->isHidden());
    EXPECT_TRUE(screen_->voiceButton()->isHidden());
    EXPECT_FALSE(screen_->voiceFunButton()->isHidden());
    EXPECT_FALSE(screen_->keyButton()->isHidden());
    screen_->voice_fun();
    EXPECT_FALSE(screen_->textView()->isHidden());
    EXPECT_TRUE(screen_->keyButton()->isHidden());
}

TEST_F(OlderInputScreenTest, PanelAndKeyboardMoveTheBarOnlyPastTheirThresholds) {
    // Each step acts and settles, then checks the bar's bottom edge, the panel's top edge and
    // whether the collapse key shows.
    struct Step {
        const char* name;
        std::function<void()> act;
        float barBottom, panelY;
        bool collapseShown;
    };
    // 430 units are 215 points; the thresholds 850 and 950 units are 425 and 475 points.
    const std::vector<Step> steps = {
        {"plus", [&] { screen_->plus(); }, 568 - 215, 568 - 215, true},
        {"plus again", [&] { screen_->plus(); }, 568 - 215, 568 - 215, true},
        {"drop down", [&] { screen_->drop_down(); }, 568, 568, false},
        {"keyboard", [&] { keyboard(216); }, 568 - 216, 568, true},
        {"same height", [&] { keyboard(216.4f); }, 568 - 216, 568, true},
        {"plus over keyboard", [&] { screen_->plus(); }, 568 - 216, 568, true},
        {"other height", [&] { keyboard(252); }, 568 - 252, 568, true},
        {"keyboard goes", [&] { keyboard(0); }, 568, 568, false},
    };
    // A second plus leaves the panel at 353. A 216.4 keyboard after 216 leaves the bar at 352. A
    // plus over the keyboard keeps the panel off-screen at 568, and only 252 moves the bar, to
    // 316.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        settle();
        EXPECT_FLOAT_EQ(screen_->toolView()->frame().maxY(), s.barBottom);
        // The panel's position is only checked once the screen has one.
        if (screen_->subFunView()) {
            EXPECT_FLOAT_EQ(screen_->subFunView()->frame().y(), s.panelY);
        }
        EXPECT_EQ(!screen_->dragDownButton()->isHidden(), s.collapseShown);
    }
}

TEST_F(OlderInputScreenTest, PickerOpensBySourceAndDressesItsScreensByDepth) {
    screen_->plus();
    // The photo key is found by its tag in the plus panel, so plus must run first.
    auto photos = std::dynamic_pointer_cast<ui::Button>(
        screen_->subFunView()->viewWithTag(chat_view_controller::kPhotoTag));
    ASSERT_TRUE(photos);
    screen_->pick_image(*photos);
    drain();
    ASSERT_TRUE(screen_->picker());
    EXPECT_EQ(screen_->picker()->sourceType(), media::ImagePickerSourceType::PhotoLibrary);
    EXPECT_EQ(screen_->presentedViewController(), screen_->picker());

    struct Case {
        std::size_t depth;
        bool barHidden, backKey;
    };
    // Depth 1 shows the bar with no back image on the left key. Depth 2 puts a back image on it.
    // Depth 3 hides the bar, so its items are not checked.
    for (const Case& c : std::vector<Case>{{1, false, false}, {2, false, true}, {3, true, false}}) {
        SCOPED_TRACE(c.depth);
        auto nav = fnd::make<ui::NavigationController>();
        std::vector<std::shared_ptr<ui::ViewController>> stack;
        for (std::size_t i = 0; i < c.depth; ++i) {
            stack.push_back(fnd::make<ui::ViewController>());
            stack.back()->setTitle("相机胶卷");
        }
        nav->setViewControllers_animated(stack, false);
        // The delegate method is called directly with a stack of the given depth, apart from the
        // picker itself.
        screen_->navigationController_willShowViewController_animated(*nav, *stack.back(), true);
        EXPECT_EQ(nav->isNavigationBarHidden(), c.barHidden);
        if (c.barHidden) continue;
        auto item = stack.back()->navigationItem();
        auto title = std::dynamic_pointer_cast<ui::Label>(item->titleView());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), "相机胶卷");
        ASSERT_TRUE(item->rightBarButtonItem());
        auto left = std::dynamic_pointer_cast<ui::Button>(item->leftBarButtonItem()->customView());
        ASSERT_TRUE(left);
        EXPECT_EQ(left->imageForState(ui::ControlState::Normal) != nullptr, c.backKey);
    }

    // Picked, previewed and sent: the picture is redrawn to at most 960 points.
    auto picture = gfx::Image::fromFile(demoPicturePath("event-503.jpg"));
    ASSERT_TRUE(picture);
    // Picking pushes a preview as the picker's second screen. Cancel pops it back to one, and send
    // hands the picture on and dismisses the picker.
    screen_->imagePickerController_didFinishPickingImage_editingInfo(*screen_->picker(), picture,
                                                                     {});
    drain();
    ASSERT_EQ(screen_->picker()->viewControllers().size(), 2u);
    auto preview = std::dynamic_pointer_cast<pick_image_view_controller>(
        screen_->picker()->viewControllers().back());
    ASSERT_TRUE(preview);
    screen_->pick_image_view_did_cancel();
    // The 0.5 s lets the pop finish before the stack size is checked.
    clock_->advance(0.5);
    drain();
    EXPECT_EQ(screen_->picker()->viewControllers().size(), 1u);
    screen_->pick_image_view_send_with_img(preview->image());
    clock_->advance(0.5);
    drain();
    ASSERT_EQ(chosen_->pictures.size(), 1u);
    const gfx::Size s = chosen_->pictures[0]->size();
    EXPECT_LE(std::max(s.width, s.height), 960);
    EXPECT_FALSE(screen_->presentedViewController());

    auto camera = std::dynamic_pointer_cast<ui::Button>(
        screen_->subFunView()->viewWithTag(chat_view_controller::kCameraTag));
    screen_->pick_image(*camera);
    drain();
    // The camera source is only checked where the platform reports a camera; elsewhere the tap is
    // only run.
    if (media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::Camera)) {
        EXPECT_EQ(screen_->picker()->sourceType(), media::ImagePickerSourceType::Camera);
    }
}

TEST_F(OlderInputScreenTest, AFinishedRecordingIsHandedOnAndADroppedOneIsNot) {
    // From any thread: the path goes on at once, the overlay comes down on the main thread.
    general_fun::showProgressView_in_view(screen_->view());
    // The thread is joined before the check, so the path must already be in voices when the call
    // returns, without any drain.
    std::thread([&] { screen_->pcm_record_finish("/voice/170101_101010.mp3"); }).join();
    ASSERT_EQ(chosen_->voices, std::vector<std::string>{"/voice/170101_101010.mp3"});
    EXPECT_FALSE(chosen_->voiceOnMain);
    // The drain lets the overlay removal queued for the main thread run.
    drain();

    // A drag out of the key clears the recorder's path, so its end hands nothing on.
    screen_->voice_btn_fun();
    // record_start creates the mp3 handle; record_stop then clears its path.
    screen_->record_start();
    ASSERT_TRUE(screen_->mp3Handle());
    screen_->record_stop();
    EXPECT_EQ(screen_->mp3Handle()->mp3path(), "");
    // With the path already cleared, change_btn_state_stop finds nothing to hand on, so voices
    // still holds only the earlier path.
    screen_->change_btn_state_stop();
    EXPECT_EQ(chosen_->voices.size(), 1u);
}

// What a hold of the voice key leaves behind once every delayed stop and conversion has run: no
// recording still running, what was handed on, and a screen that takes the next touch.
TEST_F(OlderInputScreenTest, AHoldOfTheVoiceKeyLeavesNoRecordingRunningAndTheScreenResponsive) {
    enum class Path { Released, OutAndBackIn };
    struct Case {
        const char* name;
        bool microphone;
        Path path;
        std::size_t handed;
    };
    const std::vector<Case> cases = {
        {"held and released", true, Path::Released, 1},
        // The drag out drops the recording; coming back in and releasing stops it only once.
        {"dragged out, back in, released", true, Path::OutAndBackIn, 0},
        // The recorder cannot start: no overlay is left waiting for a conversion.
        {"no microphone", false, Path::Released, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        media::Microphone::reset();
        // Microphone availability decides whether the recorder can start at all.
        media::Microphone::setAvailable(c.microphone);
        chosen_->voices.clear();
        screen_->voice_btn_fun();
        auto& key = *screen_->voiceFunButton();
        // The key's centre in window coordinates, and a point 200 above it that lies outside the
        // key.
        const gfx::Point centre = key.convertPoint_toView(key.bounds().center(), window_.get());
        const gfx::Point outside{centre.x, centre.y - 200};
        ui::testing::Fingers finger(*window_);
        finger.down({centre});
        // Two seconds of holding in 0.1 s steps before any move or release.
        for (int i = 0; i < 20; ++i)
            clock_->advance(0.1);
        if (c.path == Path::OutAndBackIn) {
            finger.move({outside});
            finger.move({{outside.x, outside.y - 10}});
            finger.move({centre});
        }
        finger.up();
        // Six seconds of clock, with background waits and drains, let every delayed stop and
        // conversion run before the checks.
        for (int i = 0; i < 60; ++i) {
            clock_->advance(0.1);
            fnd::dispatch::waitForBackgroundIdle(10);
            drain();
        }
        // In every case, including the one without a microphone, the handle exists and is no
        // longer recording.
        ASSERT_TRUE(screen_->mp3Handle());
        EXPECT_FALSE(screen_->mp3Handle()->isRecording());
        EXPECT_EQ(chosen_->voices.size(), c.handed);
        // The keyboard key, under any overlay still up, switches back to text.
        ui::testing::tap(*screen_->keyButton());
        EXPECT_FALSE(screen_->textView()->isHidden());
    }
    media::Microphone::reset();
}

TEST_F(OlderInputScreenTest, OlderInputScreenPlusPicture) {
    // Real text measurement is used for the rendered picture, and only while this scoped measurer
    // is alive.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    window_->setBackgroundColor(gfx::Color::rgb255(230, 230, 230));
    auto note = fnd::make<ui::Label>(gfx::Rect{20, 80, 280, 40});
    note->setText(fixturePeople()[1].name + ": 样片已收到, 谢谢!");
    // The note goes beneath the screen at index 0, so it shows only where the screen leaves the
    // window visible.
    window_->insertSubview_atIndex(note, 0);
    screen_->textView()->setText("周六见");
    screen_->plus();
    settle();
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("older_input_screen_plus.png")));
}

}  // namespace
}  // namespace zorvan::testing
