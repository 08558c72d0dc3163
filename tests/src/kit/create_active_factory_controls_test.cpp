/*
 * Checks the controls built by create_active_factory beyond their frames: button pictures and
 * titles, label fonts, scroll and table setup, slider range and actions, switch actions, gesture
 * recognisers, background patterns, the loading animation and the message composer. Recorder is
 * the action target; controls reach its member functions by selector name through its
 * SelectorTable, and each call appends the name. The fixture gives every test a fresh Recorder and
 * two 4×4 images. ScopedBundle points the main bundle at a temporary folder with an images
 * subfolder and clears the named-image cache on entry and exit, so pictures loaded by name come
 * only from that folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/selector_table.h"
#include "kit/create_active_factory.h"
#include "platform/ui/ui_test.h"
#include "support/app_test.h"
#include "ui/activity_indicator_view.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/long_press_gesture_recognizer.h"
#include "ui/message_compose_view_controller.h"
#include "ui/navigation_bar.h"
#include "ui/pan_gesture_recognizer.h"
#include "ui/pinch_gesture_recognizer.h"
#include "ui/rotation_gesture_recognizer.h"
#include "ui/scroll_view.h"
#include "ui/slider.h"
#include "ui/switch.h"
#include "ui/table_view.h"
#include "ui/tap_gesture_recognizer.h"
#include "ui/testing.h"

namespace {

using F = zorvan::create_active_factory;

// Records the selectors performed on it, by name.
class Recorder : public fnd::Object {
  public:
    // Names of the selectors performed, in order; tests compare the whole list.
    std::vector<std::string> calls;
    void pressed() { calls.push_back("pressed"); }
    void changed() { calls.push_back("changed"); }
    void up() { calls.push_back("up"); }
    void gesture() { calls.push_back("gesture"); }
    static const fnd::SelectorTable& table() {
        // Built once on first use. The keys keep the trailing colon because the factories are
        // given exactly these strings.
        static const fnd::SelectorTable t = fnd::SelectorTable()
                                                .add("pressed:", &Recorder::pressed)
                                                .add("changed:", &Recorder::changed)
                                                .add("up:", &Recorder::up)
                                                .add("gesture:", &Recorder::gesture);
        return t;
    }
    // Returning the shared table lets a control's action dispatch find pressed, changed, up and
    // gesture by name.
    const fnd::SelectorTable* selectors() const override { return &table(); }
};

// A target that is also the recognisers' delegate.
class DelegateRecorder : public Recorder, public ui::GestureRecognizerDelegate {};

// A data source with zero rows, used only to check which object scroll views and tables keep as
// delegate and data source.
class Sink : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 0; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override {
        return nullptr;
    }
};

// A bundle folder with pictures, in place of the application's for one test.
class ScopedBundle {
  public:
    // The current path is saved in the initialiser, before the constructor body replaces it.
    ScopedBundle() : previous_(fnd::Bundle::main().path()) {
        // Pictures live in images/ under the bundle folder; image() builds paths in the same
        // place.
        fnd::file::createDirectories(dir_.file("images"));
        fnd::Bundle::setPath(dir_.path());
        // Clears the cache so a name already loaded from the previous bundle is looked up again in
        // the new folder.
        gfx::Image::clearNamedCache();
    }
    // The destructor body runs before dir_ is destroyed, so the bundle points back at previous_
    // before the temporary folder is released.
    ~ScopedBundle() {
        fnd::Bundle::setPath(previous_);
        gfx::Image::clearNamedCache();
    }
    std::string image(const std::string& name) const { return dir_.file("images/" + name); }

  private:
    std::string previous_;
    zorvan::testing::TempDir dir_;
};

class CreateActiveFactoryControlsTest : public zorvan::testing::UiTest {
  protected:
    // A new target for every test, so calls starts empty.
    std::shared_ptr<Recorder> target = fnd::make<Recorder>();
    // Two distinct images, so equality checks can tell which one landed in which state.
    gfx::ImagePtr red = gfx::Image::filled(4, 4, gfx::Color::redColor());
    gfx::ImagePtr blue = gfx::Image::filled(4, 4, gfx::Color::blueColor());
};

TEST_F(CreateActiveFactoryControlsTest, ButtonsCarryTheirPicturesTitlesAndActions) {
    auto images = F::
        create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
            {0, 0, 200, 100}, red, blue, target, "pressed:");
    EXPECT_EQ(images->imageForState(ui::ControlState::Normal), red);
    EXPECT_EQ(images->imageForState(ui::ControlState::Highlighted), blue);
    // Picture buttons are of the custom type.
    EXPECT_EQ(images->buttonType(), ui::ButtonType::Custom);

    auto titled = F::
        create_button_with_frame_with_normal_img_with_highlight_img_with_title_with_target_with_touchup_sel(
            {0, 200, 200, 100}, red, blue, "发送", target, "pressed:");
    EXPECT_EQ(titled->titleForState(ui::ControlState::Normal), "发送");
    // Titled picture buttons use white title text and put their pictures in the background slots,
    // leaving the foreground image empty.
    EXPECT_EQ(titled->titleColorForState(ui::ControlState::Normal), gfx::Color::whiteColor());
    EXPECT_EQ(titled->backgroundImageForState(ui::ControlState::Normal), red);
    EXPECT_EQ(titled->backgroundImageForState(ui::ControlState::Highlighted), blue);
    EXPECT_EQ(titled->imageForState(ui::ControlState::Normal), nullptr);

    auto tagged = F::create_button_with_frame_with_title_with_tag_with_selector_with_delegate(
        {0, 400, 200, 100}, "确定", 77, "pressed:", target);
    EXPECT_EQ(tagged->tag(), 77);
    // The tag-and-title button has no picture, and its title colour is black instead.
    EXPECT_EQ(tagged->titleColorForState(ui::ControlState::Normal), gfx::Color::blackColor());

    // The buttons are attached to the window before ui::testing::tap is called on them.
    for (auto& button : {images, titled, tagged})
        window().addSubview(button);
    EXPECT_TRUE(ui::testing::tap(*images));
    EXPECT_TRUE(ui::testing::tap(*titled));
    EXPECT_TRUE(ui::testing::tap(*tagged));
    // Each of the three taps calls pressed once, whichever factory built the button.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"pressed", "pressed", "pressed"}));

    // The target is held weakly: once gone, a tap reaches nobody.
    std::weak_ptr<Recorder> weak = target;
    target.reset();
    EXPECT_TRUE(weak.expired());
    // The tap is still delivered; the check is that it succeeds with the target gone.
    EXPECT_TRUE(ui::testing::tap(*images));
}

// Only the normal picture exists on disk; the highlight name refers to no file.
TEST_F(CreateActiveFactoryControlsTest, ButtonPicturesByBundleName) {
    ScopedBundle bundle;
    ASSERT_TRUE(red->writePNG(bundle.image("btn_n.png")));
    auto button = F::
        create_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
            {0, 0, 100, 100}, "btn_n.png", "missing.png", target, "pressed:");
    ASSERT_NE(button->imageForState(ui::ControlState::Normal), nullptr);
    // A red pixel shows the picture was read from the PNG written above.
    EXPECT_EQ(button->imageForState(ui::ControlState::Normal)->pixel(0, 0),
              (gfx::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(button->imageForState(ui::ControlState::Highlighted),
              button->imageForState(ui::ControlState::Normal));  // falls back to normal
}

TEST_F(CreateActiveFactoryControlsTest, LabelsTakeTheDesignFontOrTheOneGiven) {
    // Label fonts scale with the screen width: 30 design units become 30·320/640 = 15 points on
    // the narrower profile.
    for (const auto& profile : {ui::Screen::Profile::iPhone5, ui::Screen::Profile::iPhone6}) {
        ui::Screen::setProfile(profile);
        auto plain = F::create_uilable_with_frame_with_text_with_color({0, 0, 100, 40}, "你好",
                                                                       gfx::Color::redColor());
        EXPECT_EQ(plain->text(), "你好");
        EXPECT_EQ(plain->backgroundColor(), gfx::Color::redColor());
        EXPECT_EQ(plain->font(), gfx::Font::systemFont(30 * profile.size.width / 640));
        auto sub = F::create_sub_uilable_with_frame_with_text_with_color({0, 0, 100, 40}, "a",
                                                                         gfx::Color::clearColor());
        EXPECT_EQ(sub->font().pointSize(), 30 * profile.size.width / 640);
    }
    // The loop leaves the last profile in place, so this call uses the 375-point width.
    EXPECT_EQ(F::create_uilable_with_frame_with_text_with_color({}, "", {})->font().pointSize(),
              17.578125f);  // 30 design units on a 375-point screen

    const auto font = gfx::Font::boldSystemFont(13);
    // With an explicit font, both the plain and the sub variant use it instead of the design font.
    for (bool isSub : {false, true}) {
        const gfx::Rect frame{10, 20, 300, 40};
        auto label =
            isSub
                ? F::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
                      frame, "t", gfx::Color::whiteColor(), gfx::Color::greenColor(), font,
                      gfx::TextAlignment::Right)
                : F::create_uilable_with_frame_with_text_with_color_with_text_color_font_align(
                      frame, "t", gfx::Color::whiteColor(), gfx::Color::greenColor(), font,
                      gfx::TextAlignment::Right);
        EXPECT_EQ(label->font(), font);
        EXPECT_EQ(label->textColor(), gfx::Color::greenColor());
        EXPECT_EQ(label->backgroundColor(), gfx::Color::whiteColor());
        EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::Right);
        // Both variants map the frame with setFrame, the top-level mapping, even the sub one.
        EXPECT_EQ(label->frame(), F::setFrame(frame));
    }
}

TEST_F(CreateActiveFactoryControlsTest, ScrollViewsAndTablesAreSetUp) {
    auto sink = std::make_shared<Sink>();
    // Each setting is checked with paging off and on, because the flag must be passed straight
    // through.
    for (bool page : {false, true}) {
        auto scroll = F::create_scroll_with_frame_with_content_size_with_delegate_with_page(
            {0, 0, 640, 400}, {900, 300}, sink, page);
        EXPECT_EQ(scroll->contentSize(), gfx::Size(900, 300));  // points, not converted
        // The delegate is held weakly; lock() gives back the same object while sink lives.
        EXPECT_EQ(scroll->delegate().lock(), sink);
        EXPECT_TRUE(scroll->bounces());
        EXPECT_EQ(scroll->isPagingEnabled(), page);
        EXPECT_FALSE(scroll->showsVerticalScrollIndicator());
        EXPECT_EQ(scroll->backgroundColor(), gfx::Color::clearColor());

        auto table = F::
            create_sub_ground_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
                {0, 0, 640, 400}, sink, sink, page);
        // The ground variant always makes a grouped table; the plain variant below makes a plain
        // one unless a style is passed.
        EXPECT_EQ(table->style(), ui::TableViewStyle::Grouped);
        EXPECT_EQ(table->dataSource().lock(), sink);
        EXPECT_EQ(table->delegate().lock(), sink);
        EXPECT_EQ(table->isPagingEnabled(), page);
    }
    EXPECT_EQ(F::create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
                  {}, sink, sink, false)
                  ->style(),
              ui::TableViewStyle::Plain);
    EXPECT_EQ(
        F::create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page_style(
            {}, sink, sink, false, ui::TableViewStyle::Grouped)
            ->style(),
        ui::TableViewStyle::Grouped);
    auto cell = F::create_tableviewcell_with_frame_with_style_reuseIdentifier(
        {0, 0, 640, 120}, ui::TableViewCellStyle::Subtitle, "row");
    EXPECT_EQ(cell->reuseIdentifier(), "row");
    EXPECT_EQ(cell->cellStyle(), ui::TableViewCellStyle::Subtitle);
    // The cell frame is converted as well: on this 320-point-wide screen, 640×120 becomes 320×60.
    EXPECT_EQ(cell->frame(), gfx::Rect(0, 0, 320, 60));
}

TEST_F(CreateActiveFactoryControlsTest, SliderTakesItsPicturesRangeAndTwoActions) {
    auto slider = F::
        create_sub_slider_with_frame_with_min_img_with_max_img_with_thumb_with_min_value_with_max_value_with_value_with_target_with_value_change_action_with_up_action(
            {0, 100, 400, 60}, red, blue, red, 2, 8, 5, target, "changed:", "up:");
    EXPECT_EQ(slider->minimumValue(), 2);
    EXPECT_EQ(slider->maximumValue(), 8);
    EXPECT_EQ(slider->value(), 5);
    EXPECT_EQ(slider->thumbImageForState(ui::ControlState::Normal), red);
    // The single thumb picture is set for the highlighted state too.
    EXPECT_EQ(slider->thumbImageForState(ui::ControlState::Highlighted), red);
    EXPECT_EQ(slider->backgroundColor(), gfx::Color::clearColor());
    window().addSubview(slider);
    ui::testing::sendControlEvent(*slider, ui::ControlEvent::ValueChanged);
    // The touch-up action is triggered by sending the event to the control directly.
    slider->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(target->calls, (std::vector<std::string>{"changed", "up"}));
}

TEST_F(CreateActiveFactoryControlsTest, SwitchActionOnlyWhenGiven) {
    auto without =
        F::create_sub_switch_with_frame_with_target_with_action({0, 0, 100, 60}, target, "");
    EXPECT_EQ(without->targetCount(), 0u);
    auto with = F::create_sub_switch_with_frame_with_target_with_action({0, 100, 100, 60}, target,
                                                                        "changed:");
    // Only the origin follows set_sub_frame; the switch's size is not checked.
    EXPECT_EQ(with->frame().origin, F::set_sub_frame({0, 100, 100, 60}).origin);
    window().addSubview(with);
    // One tap turns the switch on and fires its value-changed action once.
    EXPECT_TRUE(ui::testing::tap(*with));
    EXPECT_TRUE(with->isOn());
    EXPECT_EQ(target->calls, std::vector<std::string>{"changed"});
}

TEST_F(CreateActiveFactoryControlsTest, GestureHelpersAddOneRecogniserWithTheTargetAsDelegate) {
    auto delegateTarget = fnd::make<DelegateRecorder>();
    auto view = add({0, 0, 320, 400});
    // The first three helpers get a plain Recorder, the last three a recogniser delegate, so the
    // delegate rule can be checked both ways.
    F::create_PanGestureRecognizer_Target_sel(view, target, "gesture:");
    F::create_PpinchRecognizer_Target_sel(view, target, "gesture:");
    F::create_rotaionRecognizerr_Target_sel(view, target, "gesture:");
    F::create_singletapRecognizer_Target_sel(view, delegateTarget, "gesture:");
    F::create_doubletapRecognizer_Target_sel(view, delegateTarget, "gesture:");
    F::create_longPressGestureRecognizer_Target_sel(view, delegateTarget, "gesture:");
    const auto& recognizers = view->gestureRecognizers();
    // The recognisers are stored in call order, which the indexes below rely on.
    ASSERT_EQ(recognizers.size(), 6u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::PanGestureRecognizer>(recognizers[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::PinchGestureRecognizer>(recognizers[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::RotationGestureRecognizer>(recognizers[2]));
    auto single = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizers[3]);
    auto twice = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizers[4]);
    auto press = std::dynamic_pointer_cast<ui::LongPressGestureRecognizer>(recognizers[5]);
    ASSERT_TRUE(single && twice && press);
    EXPECT_EQ(single->numberOfTapsRequired(), 1);
    EXPECT_EQ(twice->numberOfTapsRequired(), 2);
    // The long-press helper sets a one-second minimum.
    EXPECT_EQ(press->minimumPressDuration(), 1.0);
    // A target that is no recogniser delegate is not made one.
    EXPECT_TRUE(recognizers[0]->delegate().expired());
    EXPECT_EQ(single->delegate().lock().get(),
              static_cast<ui::GestureRecognizerDelegate*>(delegateTarget.get()));
    // The view is the recognisers' only owner.
    std::weak_ptr<ui::GestureRecognizer> weakPress = press;
    // Drops the test's own references so the count below measures only the view's ownership.
    single.reset(), twice.reset(), press.reset();
    // A weak_ptr's use_count() counts shared owners, so 1 means the view alone keeps the
    // long-press recogniser.
    EXPECT_EQ(weakPress.use_count(), 1);

    // A second view with only a single-tap recogniser, so a tap cannot be claimed by the
    // double-tap or long-press recognisers above.
    auto tapOnly = add({0, 420, 320, 100});
    F::create_singletapRecognizer_Target_sel(tapOnly, target, "gesture:");
    EXPECT_TRUE(ui::testing::tap(*tapOnly));
    // The recorded gesture is checked only after the clock moves.
    clock().advance(1);
    EXPECT_EQ(target->calls, std::vector<std::string>{"gesture"});
}

TEST_F(CreateActiveFactoryControlsTest, BackgroundPatternAtScaleTwoExceptOnAPad) {
    ScopedBundle bundle;
    // The pattern picture is read by its fixed name from the scoped bundle.
    ASSERT_TRUE(gfx::Image::filled(8, 8, gfx::Color::grayColor())
                    ->writePNG(bundle.image("background_Shading.png")));
    auto view = add({0, 0, 100, 100});
    F::set_back_ground_color(view);
    ASSERT_TRUE(view->backgroundColor().isPattern());
    // The 8×8-pixel picture is used at scale 2, giving a 4×4-point pattern.
    EXPECT_EQ(view->backgroundColor().patternImage()->scale(), 2);
    EXPECT_EQ(view->backgroundColor().patternImage()->size(), gfx::Size(4, 4));

    ui::Screen::setProfile(ui::Screen::Profile::iPad);
    auto picture = gfx::Image::filled(8, 8, gfx::Color::grayColor())
                       ->withOrientation(gfx::ImageOrientation::Right);
    F::set_back_ground_color_with_img(view, picture);
    // On the tablet profile the given picture is used as it is, the same object.
    EXPECT_EQ(view->backgroundColor().patternImage(), picture);
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    F::set_back_ground_color_with_img(view, picture);
    // On a phone the picture is rebuilt, and the result has Up orientation.
    EXPECT_EQ(view->backgroundColor().patternImage()->orientation(), gfx::ImageOrientation::Up);
    F::set_back_ground_color_with_img(nullptr, picture);  // no view: nothing happens
}

TEST_F(CreateActiveFactoryControlsTest, LoadingAnimationRunsAtAFrameInPoints) {
    ScopedBundle bundle;
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(red->writePNG(bundle.image("beauty_start_load_" + std::to_string(i) + ".png")));
    // Frames named 1 to 3 under images/ make up the animation.
    auto loading = F::create_loading_animate_image({10, 20, 60, 60});
    // Unlike most builders, this frame is used in points with no conversion.
    EXPECT_EQ(loading->frame(), gfx::Rect(10, 20, 60, 60));
    EXPECT_FALSE(loading->isUserInteractionEnabled());
    EXPECT_EQ(loading->animationImages().size(), 3u);
    // A repeat count of zero keeps the animation running, as the check after 30 units shows.
    EXPECT_EQ(loading->animationRepeatCount(), 0);
    EXPECT_EQ(loading->animationDuration(), 1.0);
    EXPECT_TRUE(loading->isAnimating());
    clock().advance(30);
    EXPECT_TRUE(loading->isAnimating());  // for ever
}

TEST_F(CreateActiveFactoryControlsTest, PlainControlsAreMadeWithTheFrameOnly) {
    auto spinner = F::create_uiactivityIndicatorView_with_frame({0, 0, 80, 80});
    EXPECT_EQ(spinner->frame(), F::setFrame({0, 0, 80, 80}));
    // The spinner uses the white style, and its frame goes through setFrame.
    EXPECT_EQ(spinner->activityIndicatorViewStyle(), ui::ActivityIndicatorViewStyle::White);
    auto toggle = F::create_switch_with_frame({100, 100, 100, 60});
    EXPECT_EQ(toggle->frame().origin, F::setFrame({100, 100, 100, 60}).origin);
    // The switch made from a frame alone has no action target.
    EXPECT_EQ(toggle->targetCount(), 0u);
}

class ComposeDelegate : public ui::MessageComposeViewControllerDelegate {
  public:
    std::vector<ui::MessageComposeResult> results;
    void messageComposeViewController_didFinishWithResult(
        ui::MessageComposeViewController&, ui::MessageComposeResult result) override {
        results.push_back(result);
    }
};

// The composer is returned filled in but is not shown; the caller presents it.
TEST_F(CreateActiveFactoryControlsTest, MessageComposerIsFilledButNotPresented) {
    auto delegate = std::make_shared<ComposeDelegate>();
    auto composer = F::create_mf_message_controller_with_delegate_with_rec_with_msg(
        delegate, {"13800000000", "13900000000"}, "来约拍吧");
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->body(), "来约拍吧");
    EXPECT_EQ(composer->recipients(), (std::vector<std::string>{"13800000000", "13900000000"}));
    EXPECT_EQ(composer->navigationBar()->tintColor(), gfx::Color::blackColor());
    // Passes when the view has not been loaded or is not in any window.
    EXPECT_FALSE(composer->isViewLoaded() && composer->view()->window());
    // Finishing passes the result to the delegate given to the factory.
    composer->finishWithResult(ui::MessageComposeResult::Sent);
    EXPECT_EQ(delegate->results,
              std::vector<ui::MessageComposeResult>{ui::MessageComposeResult::Sent});
}

}  // namespace
