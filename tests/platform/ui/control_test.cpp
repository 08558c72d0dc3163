/*
 * Tests controls driven by simulated touches: button touch tracking and quick repeat taps,
 * target-action by callback, member pointer or selector name, disabled controls, a button inside a
 * view with a tap recognizer, state-dependent button values and layout, switch, slider and
 * page-control values, and label measuring. The fixture's record method attaches one action per
 * control event that appends a short name to events, so each test compares ordered names. Fingers,
 * tap and pan dispatch through the UiTest window. Advancing the clock between taps keeps a later
 * tap from being treated as a repeat.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/selector_table.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/page_control.h"
#include "ui/slider.h"
#include "ui/switch.h"
#include "ui/tap_gesture_recognizer.h"
#include "ui/testing.h"
#include "ui_test.h"

namespace {

using ui::ControlEvent;
using zorvan::testing::UiTest;

// Fixture that collects the short names of the events a control sends; tests clear events between
// cases.
class ControlTest : public UiTest {
  protected:
    // Records the events a control sends, by name.
    void record(ui::Control& control) {
        // Maps each event to the name the expected lists use; one closure is registered per event,
        // so an event sent once appends its name once.
        const std::pair<ControlEvent, const char*> names[] = {
            {ControlEvent::TouchDown, "down"},
            {ControlEvent::TouchDownRepeat, "repeat"},
            {ControlEvent::TouchDragInside, "inside"},
            {ControlEvent::TouchDragOutside, "outside"},
            {ControlEvent::TouchDragEnter, "enter"},
            {ControlEvent::TouchDragExit, "exit"},
            {ControlEvent::TouchUpInside, "up-inside"},
            {ControlEvent::TouchUpOutside, "up-outside"},
            {ControlEvent::TouchCancel, "cancel"},
            {ControlEvent::ValueChanged, "changed"},
        };
        // Each name is copied into a std::string capture, so the closures do not refer to this
        // local array after record returns.
        for (auto [event, name] : names)
            control.addAction([this, name = std::string(name)](
                                  ui::Control&, const ui::Event*) { events.push_back(name); },
                              event);
    }
    std::vector<std::string> events;
};

// The finger always lands at (140, 120) in the middle of the button, which spans x 100 to 180, and
// then moves to the case's end point. At (200, 120), 20 points past the right edge, the touch
// still counts as inside, but at (300, 300) it does not.
TEST_F(ControlTest, TouchEndingOutsideSendsUpOutsideNotInside) {
    auto button = add<ui::Button>({100, 100, 80, 40});
    record(*button);
    struct Case {
        const char* what;
        gfx::Point end;  // window point where the finger lifts
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"lift where it landed", {140, 120}, {"down", "inside", "up-inside"}},
        {"lift just outside, within the slop", {200, 120}, {"down", "inside", "up-inside"}},
        {"lift far outside", {300, 300}, {"down", "exit", "up-outside"}},
    };
    for (const auto& c : cases) {
        events.clear();
        ui::testing::Fingers finger(window());
        finger.down({{140, 120}});
        EXPECT_TRUE(button->isHighlighted()) << c.what;
        finger.move({c.end});
        // The second expected name shows whether the move kept the touch inside, and the highlight
        // must follow it.
        EXPECT_EQ(button->isHighlighted(), c.expected[1] == "inside") << c.what;
        finger.up();
        EXPECT_FALSE(button->isHighlighted()) << c.what;
        EXPECT_EQ(events, c.expected) << c.what;
        // A full second between taps keeps the next down from also sending TouchDownRepeat.
        clock().advance(1);  // the next touch is a new tap
    }
    // Out and back in again.
    events.clear();
    ui::testing::Fingers finger(window());
    finger.down({{140, 120}});
    // Leaving sends "exit", a further move outside sends "outside", coming back over the button
    // sends "enter", and lifting there sends up-inside.
    finger.move({{300, 300}});
    finger.move({{310, 300}});
    finger.move({{150, 120}});
    finger.up();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "outside", "enter", "up-inside"}));
}

// Two taps 0.1 seconds apart: the second down is followed by a repeat event, and both taps still
// end with up-inside.
TEST_F(ControlTest, QuickSecondTapIsATouchDownRepeat) {
    auto button = add<ui::Button>({100, 100, 80, 40});
    record(*button);
    ui::testing::tap(*button);
    clock().advance(0.1);
    ui::testing::tap(*button);
    EXPECT_EQ(events,
              (std::vector<std::string>{"down", "up-inside", "down", "repeat", "up-inside"}));
}

// Target with two methods registered in its selector table and one, on_tap, that is attached only
// by member pointer. "button_clicked:" with its trailing colon passes the button, while "refresh"
// takes no argument.
struct TapScreen : fnd::Object {
    std::vector<std::string> calls;
    void button_clicked(ui::Button& b) { calls.push_back("button:" + b.currentTitle()); }
    void refresh() { calls.push_back("refresh"); }
    void on_tap(ui::Control&) { calls.push_back("member"); }
    // The table is built once, on the first call, and all TapScreen instances share it.
    static const fnd::SelectorTable& table() {
        static const fnd::SelectorTable t = fnd::SelectorTable()
                                                .add("button_clicked:", &TapScreen::button_clicked)
                                                .add("refresh", &TapScreen::refresh);
        return t;
    }
    // Selector names are looked up in this table, and a name missing from it, such as
    // "no_such_selector:", results in no call.
    const fnd::SelectorTable* selectors() const override { return &table(); }
};

TEST_F(ControlTest, TargetsAnswerByCallbackMemberOrSelectorAndDieSilently) {
    auto button = add<ui::Button>({0, 0, 100, 40});
    button->setTitle_forState("OK", ui::ControlState::Normal);
    auto screen = fnd::make<TapScreen>();
    button->addTarget(screen, "button_clicked:", ControlEvent::TouchUpInside);
    button->addTarget(screen, "refresh", ControlEvent::TouchUpInside);
    button->addTarget(screen, "no_such_selector:", ControlEvent::TouchUpInside);
    button->addTarget(screen, &TapScreen::on_tap, ControlEvent::TouchUpInside);
    ui::testing::tap(*button);
    // The targets run in the order they were added, and the unknown selector adds nothing.
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"button:OK", "refresh", "member"}));

    std::weak_ptr<TapScreen> weak = screen;
    screen.reset();
    // The button holds its target weakly, so resetting the only shared_ptr destroys the TapScreen.
    EXPECT_TRUE(weak.expired());  // the button does not keep its target
    clock().advance(1);
    ui::testing::tap(*button);  // nothing to call, nothing breaks

    auto other = fnd::make<TapScreen>();
    button->addTarget(other, "refresh", ControlEvent::TouchUpInside | ControlEvent::TouchDown);
    // removeTarget drops only the TouchDown registration and leaves TouchUpInside, so one tap
    // calls refresh exactly once.
    button->removeTarget(other.get(), ControlEvent::TouchDown);
    clock().advance(1);
    ui::testing::tap(*button);
    EXPECT_EQ(other->calls, (std::vector<std::string>{"refresh"}));
}

// A disabled button does not take the touch: its superview's touchesBegan runs once, and the
// button sends no control events.
TEST_F(ControlTest, DisabledControlPassesTouchesToItsSuperview) {
    struct Parent : ui::View {
        int began = 0;
        void touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) override { ++began; }
    };
    auto parent = add<Parent>({0, 0, 320, 200});
    auto button = fnd::make<ui::Button>(gfx::Rect(10, 10, 100, 40));
    parent->addSubview(button);
    record(*button);
    button->setEnabled(false);
    ui::testing::tap(*button);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(parent->began, 1);
    EXPECT_EQ(button->state(), ui::ControlState::Disabled);
}

// A tap recognizer on the surrounding panel does not fire for a tap on the button. It fires for a
// tap at (200, 150), which is outside the button's 10 to 110 by 10 to 50 frame.
TEST_F(ControlTest, ButtonKeepsItsTapFromASurroundingTapRecognizer) {
    auto panel = add({0, 0, 320, 200});
    int panelTaps = 0;
    auto tap = fnd::make<ui::TapGestureRecognizer>();
    tap->addAction([&](ui::GestureRecognizer&) { ++panelTaps; });
    panel->addGestureRecognizer(tap);
    auto button = fnd::make<ui::Button>(gfx::Rect(10, 10, 100, 40));
    panel->addSubview(button);
    record(*button);

    ui::testing::tap(*button);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_EQ(panelTaps, 0);
    clock().advance(1);
    ui::testing::tap(*panel, {200, 150});
    EXPECT_EQ(panelTaps, 1);
}

TEST_F(ControlTest, ButtonPicksStateValuesAndLaysOutImageAndTitle) {
    auto button = add<ui::Button>({0, 0, 200, 60});
    auto icon = gfx::Image::filled(40, 40, gfx::Color::redColor(), 2);  // 20 × 20 points
    button->setImage_forState(icon, ui::ControlState::Normal);
    button->setTitle_forState("Go", ui::ControlState::Normal);
    button->setTitle_forState("Going", ui::ControlState::Highlighted);
    button->setTitleColor_forState(gfx::Color::blueColor(), ui::ControlState::Selected);
    button->titleLabel()->setFont(gfx::Font::systemFont(10));
    button->layoutIfNeeded();

    // 20 points of picture and 10 of title (two narrow characters of 5), centred together.
    EXPECT_EQ(button->imageView()->frame(), gfx::Rect(85, 20, 20, 20));
    EXPECT_EQ(button->titleLabel()->frame(), gfx::Rect(105, 24, 10, 12));
    // No title colour is set for the normal state, so the default white is used.
    EXPECT_EQ(button->currentTitleColor(), gfx::Color::whiteColor());

    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    button->setContentEdgeInsets({0, 10, 0, 0});
    button->setTitleEdgeInsets({0, 6, 0, 0});
    button->layoutIfNeeded();
    // Left alignment with a 10-point left content inset puts the image at x 10.
    EXPECT_EQ(button->imageView()->frame().origin, gfx::Point(10, 20));
    // The title then starts at 10 + 20 + 6 = 36, where 6 is the title's own left inset.
    EXPECT_EQ(button->titleLabel()->frame().origin, gfx::Point(36, 24));

    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Go");  // nothing set for selected: the normal title
    // A colour was set explicitly for the selected state, so it is used instead of the normal one.
    EXPECT_EQ(button->currentTitleColor(), gfx::Color::blueColor());
    ui::testing::Fingers finger(window());
    finger.down({{50, 30}});
    EXPECT_EQ(button->titleForState(button->state()), "Go");  // selected + highlighted falls back
    // Cancelling ends the touch without sending up-inside. Clearing the selection then lets the
    // highlighted state alone choose "Going".
    finger.cancel();
    button->setSelected(false);
    finger.down({{50, 30}});
    EXPECT_EQ(button->currentTitle(), "Going");
    finger.up();
}

// A switch with a zero-size frame takes kSize. A tap turns it on and sends changed between down
// and up-inside, while setOn called from code sends nothing.
TEST_F(ControlTest, SwitchSliderAndPageControlSendValueChanged) {
    auto toggle = add<ui::Switch>({10, 10, 0, 0});
    EXPECT_EQ(toggle->frame().size, ui::Switch::kSize);
    record(*toggle);
    ui::testing::tap(*toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "changed", "up-inside"}));
    toggle->setOn(false);  // from code: no event
    EXPECT_EQ(events.size(), 3u);

    events.clear();
    auto slider = add<ui::Slider>({10, 100, 228, 31});  // 200 points of thumb travel
    slider->setMaximumValue(10);
    record(*slider);
    // Dragging the thumb from the left end to the middle.
    ui::testing::pan(*slider, {14, 15}, {114, 15}, 4);
    // Dragging 100 of the 200 points of travel with a maximum of 10 gives about 5. The pan's 4
    // steps each send one changed.
    EXPECT_NEAR(slider->value(), 5, 0.01);
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 4);
    // Touching the track away from the thumb moves nothing.
    clock().advance(1);
    // This tap is on the track, away from the thumb near the middle, so the value stays at 5.
    ui::testing::tap(*slider, {220, 15});
    EXPECT_NEAR(slider->value(), 5, 0.01);

    events.clear();
    auto dots = add<ui::PageControl>({10, 200, 200, 37});
    dots->setNumberOfPages(3);
    record(*dots);
    // Each tap right of the centre advances one page, so with 3 pages only the first two taps send
    // changed. The tap at x 20, left of the centre, goes back one page.
    ui::testing::tap(*dots, {150, 18});
    clock().advance(1);
    ui::testing::tap(*dots, {150, 18});
    clock().advance(1);
    ui::testing::tap(*dots, {150, 18});  // already on the last page
    EXPECT_EQ(dots->currentPage(), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 2);
    clock().advance(1);
    ui::testing::tap(*dots, {20, 18});
    EXPECT_EQ(dots->currentPage(), 1);
}

TEST_F(ControlTest, LabelMeasuresWithTheTextModel) {
    // Fixed metrics: narrow characters are half the point size, wide ones the full size,
    // lines 1.2 × the size.
    auto label = fnd::make<ui::Label>();
    label->setFont(gfx::Font::systemFont(10));
    label->setText("Hello 世界");
    // "Hello " is 6 narrow characters at 5 points, giving 30, and the 2 wide characters at 10
    // points give 20, for 50 × 12.
    EXPECT_EQ(label->sizeThatFits({100, 100}), gfx::Size(50, 12));
    label->setNumberOfLines(0);
    // At width 30 with unlimited lines, the text wraps at the blank into "Hello" (25) and the two
    // wide characters (20), giving two 12-point lines and the widest line, 25.
    EXPECT_EQ(label->sizeThatFits({30, 100}), gfx::Size(25, 24));
    label->setNumberOfLines(1);
    label->setFrame({0, 0, 30, 40});
    // One 12-point line is centred in a 40-point bounds, giving (40 − 12) / 2 = 14.
    EXPECT_EQ(label->textRectForBounds_limitedToNumberOfLines(label->bounds(), 1),
              gfx::Rect(0, 14, 30, 12));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(4);
    // Fitting 50 points of text at size 10 into 30 needs 10 × 30 / 50 = 6, so the shrunk size
    // lands between 5.5 and 6. A minimum of 8 stops the shrinking at 8.
    EXPECT_LE(label->fontForDrawing().pointSize(), 6.0f);
    EXPECT_GE(label->fontForDrawing().pointSize(), 5.5f);
    label->setMinimumFontSize(8);
    EXPECT_EQ(label->fontForDrawing().pointSize(), 8.0f);
}

}  // namespace
