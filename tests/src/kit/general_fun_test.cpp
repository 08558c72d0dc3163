/*
 * Exercises the general_fun overlay and alert helpers in a UI test harness. One group covers the
 * shared loading overlay kept in progress_slot: showing moves one object between views, dismissing
 * takes it off screen but keeps it, and clearing the slot makes the next showing build a new one.
 * Others cover percent overlays updated from any thread, inline overlays tagged 898989 with their
 * frames and animations, removal of one overlay per call, and the alert builders' buttons and
 * delegate answers. SetUp and TearDown clear the slot so no overlay carries from one test into the
 * next.
 */
#include "kit/general_fun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "fnd/run_loop.h"
#include "fnd/selector_table.h"
#include "kit/progress_slot.h"
#include "platform/ui/ui_test.h"
#include "ui/activity_indicator_view.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"

namespace {

using zorvan::general_fun;
using zorvan::progress_slot;

class GeneralFunTest : public zorvan::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        progress_slot::clear();
    }
    void TearDown() override {
        progress_slot::clear();
        UiTest::TearDown();
    }
};

// Counts the resend taps it receives by name.
class Resender : public fnd::Object {
  public:
    void resend() { ++taps; }
    // The table maps the name "resend" to the member function and is built once as a
    // function-local static. The helpers are given only the target and that name, and the tap test
    // shows the call arriving through this table.
    static const fnd::SelectorTable& table() {
        static const fnd::SelectorTable t = fnd::SelectorTable().add("resend", &Resender::resend);
        return t;
    }
    // Exposes the table through the fnd::Object override so a lookup by name on this object finds
    // resend.
    const fnd::SelectorTable* selectors() const override { return &table(); }
    int taps = 0;
};

TEST_F(GeneralFunTest, LoadingOverlayIsOneObjectMovedBetweenViews) {
    auto first = add({0, 0, 320, 568});
    auto second = add({0, 0, 320, 568});

    // The first showing creates the overlay and stores it in progress_slot.
    general_fun::showProgressView_in_view(first);
    auto overlay = progress_slot::overlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), first);

    // A second showing reuses the stored overlay and moves it, which also leaves the first view
    // with no subviews.
    general_fun::showProgressView_in_view(second);
    EXPECT_EQ(progress_slot::overlay(), overlay);
    EXPECT_EQ(overlay->superview(), second);
    EXPECT_TRUE(first->subviews().empty());

    // Taken off the screen but kept for the next showing.
    general_fun::dismissProgressionAlter();
    EXPECT_FALSE(overlay->superview());
    EXPECT_EQ(progress_slot::overlay(), overlay);
    general_fun::showProgressView_in_view(first);
    EXPECT_EQ(overlay->superview(), first);

    // Cleared by the other helpers: the next showing makes a new one.
    progress_slot::clear();
    general_fun::showProgressView_in_view(first);
    EXPECT_NE(progress_slot::overlay(), overlay);
}

TEST_F(GeneralFunTest, LoadingOverlayReusesWhateverTheSlotHolds) {
    // An overlay of another look, stored by the image helpers.
    auto theirs = fnd::make<ui::View>(gfx::Rect(0, 0, 100, 100));
    // Whatever view the slot holds is shown, even a plain one without a spinner; the helper only
    // moves it and adds no subviews.
    progress_slot::store(theirs);
    auto view = add({0, 0, 320, 568});
    general_fun::showProgressView_in_view(view);
    EXPECT_EQ(theirs->superview(), view);
    EXPECT_TRUE(theirs->subviews().empty());
    // Dismissing with an empty slot is harmless.
    progress_slot::clear();
    general_fun::dismissProgressionAlter();
}

TEST_F(GeneralFunTest, LoadingOverlayCoversTheApplicationFrameAndSwallowsTouches) {
    auto screen = add({0, 0, 320, 568});
    auto button = fnd::make<ui::Button>(gfx::Rect(100, 100, 80, 40));
    int taps = 0;
    button->addAction([&](ui::Control&, const ui::Event*) { ++taps; },
                      ui::ControlEvent::TouchUpInside);
    screen->addSubview(button);
    // A tap before the overlay shows confirms the button works, so the later failed tap is due to
    // the overlay alone.
    ASSERT_TRUE(ui::testing::tap(*button));
    ASSERT_EQ(taps, 1);

    general_fun::showProgressView_in_view(screen);
    auto overlay = progress_slot::overlay();
    EXPECT_EQ(overlay->frame(), gfx::Rect(0, 0, 320, 548));  // the screen less the status bar
    // The fully clear background still takes touches, which is why the button below stops
    // receiving taps once the overlay is up.
    EXPECT_EQ(overlay->backgroundColor().alpha(), 0);
    ASSERT_EQ(overlay->subviews().size(), 1u);
    auto picture = overlay->subviews()[0];
    // An 87 × 87 picture centred in the 320 × 548 overlay: (320 − 87) / 2 = 116.5 and (548 − 87) /
    // 2 = 230.5.
    EXPECT_EQ(picture->frame(), gfx::Rect(116.5f, 230.5f, 87, 87));
    ASSERT_EQ(picture->subviews().size(), 1u);
    auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(picture->subviews()[0]);
    ASSERT_TRUE(spinner);
    // The 37-point spinner sits inside the 87-point picture, across at (87 − 37) / 2 = 25.
    EXPECT_EQ(spinner->frame(), gfx::Rect(25, 24.5f, 37, 37));
    EXPECT_TRUE(spinner->isAnimating());

    EXPECT_FALSE(ui::testing::tap(*button));
    EXPECT_EQ(taps, 1);
}

TEST_F(GeneralFunTest, PercentOverlayShowsTheValueSetFromAnyThread) {
    auto view = add({0, 0, 320, 568});
    // The percent overlay is returned to the caller rather than stored, so the shared slot stays
    // empty.
    auto overlay = general_fun::show_progress_in_view(view);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), view);
    EXPECT_FALSE(progress_slot::overlay());
    // The label is found by tag 10006 and uses the same centred 87 × 87 frame as the loading
    // overlay's picture.
    auto label = std::dynamic_pointer_cast<ui::Label>(overlay->viewWithTag(10006));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "0%");
    EXPECT_EQ(label->frame(), gfx::Rect(116.5f, 230.5f, 87, 87));
    EXPECT_EQ(label->font().pointSize(), 15);  // 30 design units on a 320-point screen
    EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::Center);

    // The text is the integer value followed by a percent sign.
    general_fun::change_progress_val_in_view_val(overlay, 7);
    EXPECT_EQ(label->text(), "7%");

    // From an upload's worker: the worker waits until the main thread has set the text.
    std::atomic<bool> done{false};
    // A second thread sets the value. wake makes the main run loop check done promptly rather than
    // wait for another event, and runUntil gives up after 5 seconds.
    std::thread worker([&] {
        general_fun::change_progress_val_in_view_val(overlay, 42);
        done = true;
        fnd::RunLoop::main().wake();
    });
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return done.load(); }, 5));
    worker.join();
    // The text is read only after join, once the main thread has applied the worker's value.
    EXPECT_EQ(label->text(), "42%");

    // Both calls accept a null overlay and do nothing.
    general_fun::change_progress_val_in_view_val(nullptr, 5);
    std::shared_ptr<ui::View> none;
    general_fun::dismiss_progress_view(none);

    // dismiss_progress_view takes the pointer by reference and resets it, besides removing the
    // overlay from its superview.
    general_fun::dismiss_progress_view(overlay);
    EXPECT_FALSE(overlay);
    EXPECT_TRUE(view->subviews().empty());
}

TEST_F(GeneralFunTest, InlineOverlaysCarryTheirTagContentAndAnimation) {
    // Every inline helper adds its overlay at exactly this frame, tagged 898989, as the last
    // subview of the target.
    const gfx::Rect frame(10, 20, 437, 300);
    struct Case {
        const char* what;
        std::function<void(const std::shared_ptr<ui::View>&)> show;
        bool interactive;
        float alpha;              // of the overlay's background
        gfx::Rect animatedFrame;  // the part that moves, in the overlay
        const char* keyPath;      // nullptr: no animation
        float to;
        bool autoreverses;
    };
    auto target = fnd::make<Resender>();
    // The scanning bar is 40 high across the 437-point width and moves back and forth by 260 = 300
    // − 40, the frame height less its own. Both resend buttons are 30 × 30: one centred at (437 −
    // 30) / 2 = 203.5 and (300 − 30) / 2 = 135, the other at the corner. The turning cases rotate
    // without reversing.
    const std::vector<Case> cases = {
        {"scanning bar",
         [&](auto& v) { general_fun::show_progress_in_view_with_frame(v, frame); },
         false,
         0,
         {0, 0, 437, 40},
         "transform.translation.y",
         260,
         true},
        {"resend on a veil",
         [&](auto& v) {
             general_fun::show_fun_in_img_view_with_frame_with_target_with_select(v, frame, target,
                                                                                  "resend");
         },
         true,
         0.6f,
         {203.5f, 135, 30, 30},
         nullptr,
         0,
         false},
        {"resend at the corner",
         [&](auto& v) {
             general_fun::show_fun_in_view_with_frame_with_target_with_select(v, frame, target,
                                                                              "resend");
         },
         true,
         0,
         {0, 0, 30, 30},
         nullptr,
         0,
         false},
        {"full-size turn",
         [&](auto& v) {
             general_fun::show_pj_progress_in_view_with_frame_with_bg_color(v, frame,
                                                                            gfx::Color::redColor());
         },
         false,
         0,
         {0, 0, 437, 300},
         "transform.rotation.z",
         -6.2831855f,
         false},
        {"small turn",
         [&](auto& v) {
             general_fun::show_progress_in_view_with_frame_with_bg_color(v, frame,
                                                                         gfx::Color::redColor());
         },
         false,
         0,
         {203.5f, 135, 30, 30},
         "transform.rotation.z",
         -6.2831855f,
         false},
    };
    for (const auto& c : cases) {
        auto view = add({0, 0, 320, 568});
        // A filler subview comes first to show the overlay is appended at the back without
        // replacing content.
        view->addSubview(fnd::make<ui::View>());
        c.show(view);
        ASSERT_EQ(view->subviews().size(), 2u) << c.what;
        auto overlay = view->subviews().back();
        EXPECT_EQ(overlay->tag(), 898989) << c.what;
        EXPECT_EQ(overlay->frame(), frame) << c.what;
        EXPECT_EQ(overlay->isUserInteractionEnabled(), c.interactive) << c.what;
        EXPECT_FLOAT_EQ(overlay->backgroundColor().alpha(), c.alpha) << c.what;
        auto moving = overlay->subviews().back();
        EXPECT_EQ(moving->frame(), c.animatedFrame) << c.what;
        if (c.keyPath) {
            // Every animated helper registers its animation under the key individual_path, lasting
            // 2 seconds and repeated 100000 times.
            const ui::Animation* animation = moving->layer().animationForKey("individual_path");
            ASSERT_TRUE(animation) << c.what;
            EXPECT_EQ(animation->keyPath, c.keyPath) << c.what;
            EXPECT_EQ(std::get<float>(*animation->toValue), c.to) << c.what;
            EXPECT_EQ(animation->duration, 2) << c.what;
            EXPECT_EQ(animation->repeatCount, 100000) << c.what;
            EXPECT_EQ(animation->autoreverses, c.autoreverses) << c.what;
        }
        // Each case builds a fresh view and removes it afterwards, so later cases start from an
        // untouched screen.
        view->removeFromSuperview();
    }
}

TEST_F(GeneralFunTest, ScanningBarRunsDownAndBackOnTheClock) {
    auto view = add({0, 0, 320, 568});
    // At half the width, 218.5, the bar is 20 high, so its travel is 300 − 20 = 280.
    general_fun::show_progress_in_view_with_frame(view, {0, 0, 218.5f, 300});
    auto bar = view->subviews().back()->subviews().back();
    EXPECT_EQ(bar->frame().size.height, 20);
    // Reads the bar's on-screen offset as the virtual clock moves. With a 2-second autoreversing
    // run it reaches 140 at 1 second and 280 at 2, then returns to 0 at 4.
    auto offset = [&] {
        return std::get<float>(*bar->layer().presentationValue("transform.translation.y"));
    };
    EXPECT_NEAR(offset(), 0, 0.01);
    clock().advance(1);
    EXPECT_NEAR(offset(), 140, 0.01);
    clock().advance(1);
    EXPECT_NEAR(offset(), 280, 0.01);
    clock().advance(2);
    EXPECT_NEAR(offset(), 0, 0.01);
}

TEST_F(GeneralFunTest, ResendButtonSendsTheSelectorAndTheOverlayIsTouchable) {
    auto target = fnd::make<Resender>();
    auto bubble = add({0, 100, 200, 100});
    general_fun::show_fun_in_img_view_with_frame_with_target_with_select(bubble, {0, 0, 200, 100},
                                                                         target, "resend");
    // The overlay is found by its tag, and the button is its last subview.
    auto overlay = bubble->viewWithTag(898989);
    auto button = overlay->subviews().back();
    EXPECT_TRUE(ui::testing::tap(*button));
    EXPECT_EQ(target->taps, 1);
    // A tap on the veil beside the button goes nowhere.
    EXPECT_TRUE(ui::testing::tap(*overlay, {10, 10}));
    EXPECT_EQ(target->taps, 1);
    // A target that has gone is a silent no-op.
    target.reset();
    EXPECT_TRUE(ui::testing::tap(*button));
}

TEST_F(GeneralFunTest, DismissRemovesOneInlineOverlayPerCall) {
    auto view = add({0, 0, 320, 568});
    auto picture = fnd::make<ui::View>(gfx::Rect(0, 0, 100, 100));
    view->addSubview(picture);
    general_fun::dismiss_progress_in_view(view);  // none yet
    EXPECT_EQ(view->subviews().size(), 1u);

    // Both overlays go on the inner picture in turn, so its first subview is the black-backed
    // turning overlay and the second the scanning one.
    general_fun::show_progress_in_view_with_frame_with_bg_color(picture, {0, 0, 100, 100},
                                                                gfx::Color::blackColor());
    general_fun::show_progress_in_view_with_frame(picture, {0, 0, 100, 100});
    auto spinner = picture->subviews()[0]->subviews().back();
    ASSERT_TRUE(spinner->layer().animationForKey("individual_path"));

    // Found depth first from the outer view.
    general_fun::dismiss_progress_in_view(view);
    // The overlay removed is the one added first, and its spinner's animation stops along with it.
    EXPECT_EQ(picture->subviews().size(), 1u);
    EXPECT_FALSE(spinner->layer().animationForKey("individual_path"));
    general_fun::dismiss_progress_in_view(view);
    EXPECT_TRUE(picture->subviews().empty());
    // Further calls with nothing to remove, or with a null view, leave the outer view's own
    // subview in place.
    general_fun::dismiss_progress_in_view(view);
    general_fun::dismiss_progress_in_view(nullptr);
    EXPECT_EQ(view->subviews().size(), 1u);
}

// Records each answer as the pair of the alert's tag and the pressed button's index.
class HelperAlertAnswers : public ui::AlertViewDelegate {
  public:
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override {
        heard.push_back({alert.tag(), index});
    }
    std::vector<std::pair<int, int>> heard;
};

TEST_F(GeneralFunTest, AlertsCarryTheirButtonsAndAnswerByIndex) {
    auto answers = std::make_shared<HelperAlertAnswers>();
    struct Case {
        const char* what;
        std::function<void()> show;
        std::vector<std::string> buttons;
        int tag;
        bool delegated;
    };
    // Button titles are listed in index order, and every alert is expected to use index 0 as its
    // cancel button.
    const std::vector<Case> cases = {
        {"retry",
         [&] {
             general_fun::
                 create_retry_icloudalertview_with_title_with_message_with_delegate_with_tag(
                     "上传失败", "是否重试?", answers, 41);
         },
         {"重试", "确定"},
         41,
         true},
        {"forced update",
         [&] {
             general_fun::create_update_with_title_with_message_with_delegate_with_tag(
                 "上传失败", "是否重试?", answers, 42);
         },
         {"确定"},
         42,
         true},
        {"optional update, confirming answer first",
         [&] {
             general_fun::
                 create_choose_icloudalertview_with_title_with_message_with_delegate_with_tag(
                     "上传失败", "是否重试?", answers, 43);
         },
         {"确定", "取消"},
         43,
         true},
        {"retry without delegate",
         [&] {
             general_fun::create_retry_icloudalertview_with_title_with_message("上传失败",
                                                                               "是否重试?");
         },
         {"重试", "确定"},
         0,
         false},
    };
    for (const auto& c : cases) {
        // The alert is shown again for each button index, so every button of every builder is
        // pressed once.
        for (int index = 0; index < int(c.buttons.size()); ++index) {
            answers->heard.clear();
            c.show();
            auto alerts = ui::AlertView::visibleAlertViews();
            ASSERT_EQ(alerts.size(), 1u) << c.what;
            auto alert = alerts.back();
            EXPECT_EQ(alert->title(), "上传失败") << c.what;
            EXPECT_EQ(alert->message(), "是否重试?") << c.what;
            EXPECT_EQ(alert->tag(), c.tag) << c.what;
            EXPECT_EQ(alert->cancelButtonIndex(), 0) << c.what;
            ASSERT_EQ(alert->numberOfButtons(), int(c.buttons.size())) << c.what;
            for (int i = 0; i < alert->numberOfButtons(); ++i)
                EXPECT_EQ(alert->buttonTitleAtIndex(i), c.buttons[std::size_t(i)]) << c.what;
            alert.reset();
            alerts.clear();
            ASSERT_TRUE(ui::testing::pressAlertButton(index)) << c.what;
            // The virtual clock moves on one second before checking that no alert is left visible.
            clock().advance(1);
            EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty()) << c.what;
            // Alerts built without a delegate carry tag 0, and the recorder shared with the other
            // cases hears nothing.
            if (c.delegated)
                EXPECT_EQ(answers->heard, (std::vector<std::pair<int, int>>{{c.tag, index}}))
                    << c.what;
            else
                EXPECT_TRUE(answers->heard.empty()) << c.what;
        }
    }
}

}  // namespace
