/*
 * Drives text fields through the test helpers (tap, typeText, pressDelete, pressReturn) and checks
 * the order of delegate calls, control events, notifications and keyboard state. Log is the
 * delegate of both fixture fields and turns each call into a "name event" string, so a whole
 * sequence is checked against one vector; its flags make chosen calls refuse. KeyboardWatcher
 * records the four keyboard notifications with their end frames and animation durations. The
 * keyboard is one shared object, so the fixture resets it before and after each test, and tests
 * advance the virtual clock to let timed notifications arrive.
 */
#include "ui/text_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/testing.h"
#include "ui/testing_text.h"

namespace {

using zorvan::testing::UiTest;

// Records the delegate calls of one or more fields, by field name.
class Log : public ui::TextFieldDelegate {
  public:
    std::vector<std::string> events;
    // Keyed by field address; a field never given a name is logged as "?".
    std::map<const ui::TextField*, std::string> names;
    bool refuseDigits = false;
    bool refuseBegin = false;
    bool refuseEnd = false;
    bool refuseNewline = false;
    bool refuseClear = false;
    // An empty optional is returned as is, so by default the delegate gives no answer to
    // shouldReturn.
    std::optional<bool> returnAnswer;

    // count() is checked first because operator[] would insert an empty name for an unregistered
    // field.
    std::string name(ui::TextField& f) { return names.count(&f) ? names[&f] : "?"; }

    std::optional<bool> textFieldShouldBeginEditing(ui::TextField& f) override {
        events.push_back(name(f) + " shouldBegin");
        return !refuseBegin;
    }
    void textFieldDidBeginEditing(ui::TextField& f) override {
        events.push_back(name(f) + " didBegin");
    }
    std::optional<bool> textFieldShouldEndEditing(ui::TextField& f) override {
        events.push_back(name(f) + " shouldEnd");
        return !refuseEnd;
    }
    void textFieldDidEndEditing(ui::TextField& f) override {
        events.push_back(name(f) + " didEnd");
    }
    // Logs the range as location,length and the replacement, then answers: a line break by
    // refuseNewline alone, a replacement starting with an ASCII digit with false under
    // refuseDigits, anything else with no answer. With refuseDigits set, typing "1" after "a" logs
    // "a change 1,0 '1'" and returns false.
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& f, ui::TextRange r, const std::string& s) override {
        events.push_back(name(f) + " change " + std::to_string(r.location) + "," +
                         std::to_string(r.length) + " '" + s + "'");
        if (s == "\n") return !refuseNewline;
        // The emptiness check keeps deletions, whose replacement is "", away from s[0], so they
        // are never refused here.
        if (refuseDigits && !s.empty() && s[0] >= '0' && s[0] <= '9') return false;
        return std::nullopt;
    }
    std::optional<bool> textFieldShouldClear(ui::TextField& f) override {
        events.push_back(name(f) + " shouldClear");
        return !refuseClear;
    }
    std::optional<bool> textFieldShouldReturn(ui::TextField& f) override {
        events.push_back(name(f) + " shouldReturn");
        return returnAnswer;
    }
};

// The keyboard notifications, with their end frames and durations.
class KeyboardWatcher : public fnd::Object {
  public:
    std::vector<std::string> names;
    std::vector<gfx::Rect> ends;
    std::vector<double> durations;

    // Subscribes one handler per keyboard notification name; it passes shared_from_this(), so
    // SetUp calls it after make_shared.
    void watch() {
        for (const char* n :
             {ui::kKeyboardWillShowNotification, ui::kKeyboardDidShowNotification,
              ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification}) {
            fnd::NotificationCenter::defaultCenter().addObserver(
                shared_from_this(), n, [this](const fnd::Notification& note) {
                    // Drops as many leading characters as "UIKeyboard" has, leaving names such as
                    // "WillShowNotification" that the tests compare against.
                    names.push_back(note.name.substr(std::string("UIKeyboard").size()));
                    ends.push_back(ui::Keyboard::rectFromUserInfo(note.userInfo));
                    durations.push_back(
                        note.userInfo.value(ui::kKeyboardAnimationDurationUserInfoKey, -1.0));
                });
        }
    }
};

class TextFieldTest : public UiTest {
  protected:
    // Fields a and b are 100 points apart vertically and do not overlap, so a tap on one never
    // lands on the other.
    void SetUp() override {
        UiTest::SetUp();
        ui::Keyboard::shared().reset();
        log = std::make_shared<Log>();
        a = field("a", {10, 100, 200, 30});
        b = field("b", {10, 200, 200, 30});
        keys = std::make_shared<KeyboardWatcher>();
        keys->watch();
    }
    // Resetting before UiTest teardown keeps an active input or a visible keyboard from carrying
    // into the next test.
    void TearDown() override {
        ui::Keyboard::shared().reset();
        UiTest::TearDown();
    }

    // Each field is added to the window, given the shared Log and registered under its name, so
    // all fields report into one event list.
    std::shared_ptr<ui::TextField> field(const std::string& name, const gfx::Rect& frame) {
        auto f = add<ui::TextField>(frame);
        f->setDelegate(log);
        log->names[f.get()] = name;
        return f;
    }

    std::shared_ptr<Log> log;
    std::shared_ptr<ui::TextField> a, b;
    std::shared_ptr<KeyboardWatcher> keys;
};

TEST_F(TextFieldTest, RefusedChangeKeepsTheText) {
    log->refuseDigits = true;
    // typeText returns false because the '1' is refused; the refused key does not move the caret,
    // so 'b' is asked at 1,0 just as the '1' was.
    EXPECT_FALSE(ui::testing::typeText(*a, "a1b"));
    EXPECT_EQ(a->text(), "ab");
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"a shouldBegin", "a didBegin", "a change 0,0 'a'",
                                        "a change 1,0 '1'", "a change 1,0 'b'"}));
    log->events.clear();
    // Deleting after "ab" asks to replace range 1,1 with an empty string, which refuseDigits lets
    // through.
    ui::testing::pressDelete(*a);
    EXPECT_EQ(log->events, std::vector<std::string>{"a change 1,1 ''"});
    EXPECT_EQ(a->text(), "a");
}

TEST_F(TextFieldTest, RangesCountUtf16Units) {
    // Locations count UTF-16 units: the emoji takes two, so '中' goes in at 2 and 'x' at 3. The
    // three deletes then ask 3,1, 2,1 and 0,2, removing the emoji as one two-unit range.
    ui::testing::typeText(*a, "😀中x");
    ui::testing::pressDelete(*a, 3);
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"a shouldBegin", "a didBegin", "a change 0,0 '😀'",
                                        "a change 2,0 '中'", "a change 3,0 'x'", "a change 3,1 ''",
                                        "a change 2,1 ''", "a change 0,2 ''"}));
    EXPECT_EQ(a->text(), "");
    // Typing replaces the selection.
    a->setText("hello");
    // Selection 1,3 covers "ell", so typing "E" is asked as one replacement of that range and
    // leaves "hEo".
    a->setSelectedRange({1, 3});
    log->events.clear();
    ui::testing::typeText(*a, "E");
    EXPECT_EQ(log->events, std::vector<std::string>{"a change 1,3 'E'"});
    EXPECT_EQ(a->text(), "hEo");
}

TEST_F(TextFieldTest, KeyboardNotificationsCarryTheEndFrame) {
    // A hardware keyboard takes no room on screen: layout that follows the frames leaves no gap.
    struct Case {
        const char* keyboard;
        bool hardware;
        gfx::Rect shown, hidden;
    };
    // The on-screen keyboard is 216 points tall on the 568-point screen, shown from y 352 and
    // hidden just below at y 568; the hardware keyboard has zero height at the bottom edge in both
    // states.
    const std::vector<Case> cases = {
        {"on screen", false, {0, 568 - 216, 320, 216}, {0, 568, 320, 216}},
        {"hardware", true, {0, 568, 320, 0}, {0, 568, 320, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyboard);
        ui::Keyboard::shared().setHardwareKeyboard(c.hardware);
        keys->names.clear();
        keys->ends.clear();
        keys->durations.clear();
        // The will-show notification arrives with the tap; its did-show counterpart comes only
        // after the clock advances.
        ASSERT_TRUE(ui::testing::tap(*a));
        EXPECT_TRUE(a->isFirstResponder());
        EXPECT_TRUE(ui::Keyboard::shared().isVisible());
        EXPECT_EQ(keys->names, std::vector<std::string>{"WillShowNotification"});
        clock().advance(0.25);
        // Moving to b while the keyboard is up posts a second will/did-show pair rather than a
        // hide.
        ui::testing::tap(*b);
        clock().advance(0.25);
        b->resignFirstResponder();
        clock().advance(0.25);
        EXPECT_EQ(keys->names,
                  (std::vector<std::string>{"WillShowNotification", "DidShowNotification",
                                            "WillShowNotification", "DidShowNotification",
                                            "WillHideNotification", "DidHideNotification"}));
        const gfx::Rect shown = c.shown, hidden = c.hidden;
        EXPECT_EQ(keys->ends, (std::vector<gfx::Rect>{shown, shown, shown, shown, hidden, hidden}));
        // Each of the six notifications is expected to carry a 0.25-second duration, the same span
        // the clock is advanced by each time.
        for (double d : keys->durations)
            EXPECT_EQ(d, 0.25);
        EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    }
}

TEST_F(TextFieldTest, MovingBetweenFieldsEndsTheFirstBeforeTheSecondBegins) {
    // b's shouldBegin is asked before a is asked to end, and a finishes ending before b's
    // didBegin.
    ui::testing::tap(*a);
    ui::testing::tap(*b);
    EXPECT_EQ(log->events, (std::vector<std::string>{"a shouldBegin", "a didBegin", "b shouldBegin",
                                                     "a shouldEnd", "a didEnd", "b didBegin"}));
    EXPECT_FALSE(a->isEditing());
    EXPECT_TRUE(b->isEditing());
    EXPECT_EQ(ui::Keyboard::shared().activeInput().get(), b.get());
}

TEST_F(TextFieldTest, DelegateRefusals) {
    log->refuseBegin = true;
    // A refused begin makes typeText fail, inserts nothing and posts no keyboard notification.
    EXPECT_FALSE(ui::testing::typeText(*a, "x"));
    EXPECT_EQ(a->text(), "");
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_TRUE(keys->names.empty());

    log->refuseBegin = false;
    ui::testing::tap(*a);
    log->refuseEnd = true;
    // With ending refused, the tap on b cannot take focus: a stays first responder and b never
    // starts editing.
    ui::testing::tap(*b);
    EXPECT_TRUE(a->isFirstResponder());
    EXPECT_FALSE(b->isEditing());
    EXPECT_FALSE(a->resignFirstResponder());
    // Forced: editing ends all the same and the keyboard goes down.
    window().endEditing(true);
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_FALSE(a->isEditing());
    // The forced end still reaches the delegate's didEnd, and will-hide is the latest keyboard
    // notification.
    EXPECT_EQ(log->events.back(), "a didEnd");
    EXPECT_EQ(keys->names.back(), "WillHideNotification");
}

TEST_F(TextFieldTest, ReturnKeyAsksTheChangeThenTheReturn) {
    int exits = 0;
    a->addAction([&](ui::Control&, const ui::Event*) { ++exits; },
                 ui::ControlEvent::EditingDidEndOnExit);
    ui::testing::tap(*a);
    log->events.clear();
    log->refuseNewline = true;
    // The newline is first offered as a change at 0,0; refused there, shouldReturn is never asked
    // and no exit action fires.
    ui::testing::pressReturn(*a);
    EXPECT_EQ(log->events, std::vector<std::string>{"a change 0,0 '\n'"});
    EXPECT_EQ(exits, 0);

    log->events.clear();
    log->refuseNewline = false;
    log->returnAnswer = false;
    // Accepted as a change but answered false by shouldReturn: no exit action fires and the field
    // keeps focus.
    ui::testing::pressReturn(*a);
    EXPECT_EQ(log->events, (std::vector<std::string>{"a change 0,0 '\n'", "a shouldReturn"}));
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(a->isFirstResponder());

    log->returnAnswer = true;
    // With both answers yes, EditingDidEndOnExit fires once and the field resigns; the text stays
    // empty, so the newline was not inserted.
    ui::testing::pressReturn(*a);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_EQ(a->text(), "");
}

TEST_F(TextFieldTest, ClearButtonShowsWhileEditingAndAsksFirst) {
    a->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    int changes = 0;
    a->addAction([&](ui::Control&, const ui::Event*) { ++changes; },
                 ui::ControlEvent::EditingChanged);
    // Each typed letter fires one EditingChanged, so three letters give 3.
    ui::testing::typeText(*a, "abc");
    EXPECT_EQ(changes, 3);
    a->layoutIfNeeded();
    std::shared_ptr<ui::View> clear;
    // The clear button is found as the Button among the subviews after layout; the next check
    // needs the text rect to end left of it.
    for (const auto& v : a->subviews())
        if (dynamic_cast<ui::Button*>(v.get())) clear = v;
    ASSERT_TRUE(clear);
    EXPECT_LT(a->textRectForBounds(a->bounds()).maxX(), clear->frame().minX());

    log->refuseClear = true;
    // With clearing refused the tap changes nothing; the accepted tap empties the text, fires one
    // more EditingChanged (4) and keeps the field first responder.
    ui::testing::tap(*clear);
    EXPECT_EQ(a->text(), "abc");
    log->refuseClear = false;
    ui::testing::tap(*clear);
    EXPECT_EQ(a->text(), "");
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(a->isFirstResponder());
    // Empty: the button goes.
    EXPECT_EQ(clear->superview(), nullptr);
}

TEST_F(TextFieldTest, LeavingTheWindowEndsEditing) {
    ui::testing::tap(*a);
    // Removing the focused field from the window ends editing and hides the keyboard, which is
    // left with no input, so typing through it fails.
    a->removeFromSuperview();
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_EQ(log->events.back(), "a didEnd");
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_FALSE(ui::Keyboard::shared().typeText("x"));
}

TEST_F(TextFieldTest, NotificationsAndSecureText) {
    std::vector<std::string> names;
    auto observer = std::make_shared<fnd::Object>();
    // The observer is registered under an empty name and keeps only notifications whose object is
    // a.
    fnd::NotificationCenter::defaultCenter().addObserver(observer, "",
                                                         [&](const fnd::Notification& n) {
                                                             if (n.object.get() == a.get())
                                                                 names.push_back(n.name);
                                                         });
    a->setSecureTextEntry(true);
    ui::testing::typeText(*a, "pw");
    a->resignFirstResponder();
    EXPECT_EQ(names, (std::vector<std::string>{ui::kTextFieldTextDidBeginEditingNotification,
                                               ui::kTextFieldTextDidChangeNotification,
                                               ui::kTextFieldTextDidChangeNotification,
                                               ui::kTextFieldTextDidEndEditingNotification}));
    EXPECT_EQ(a->text(), "pw");
    // The stored text stays as typed while the display shows one bullet (U+2022) per character.
    EXPECT_EQ(a->displayedText(), "\u2022\u2022");
}

TEST_F(TextFieldTest, DisabledFieldTakesNoKeys) {
    a->setEnabled(false);
    // The log stays empty: a disabled field reaches no delegate call, not even shouldBegin.
    EXPECT_FALSE(ui::testing::typeText(*a, "x"));
    EXPECT_TRUE(log->events.empty());
}

}  // namespace
