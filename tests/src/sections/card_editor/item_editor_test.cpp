/*
 * Tests the style-price item editor, which edits one item's price, hour unit, follow-on price and
 * styles. Save checks the three fields and either shows a notice or reports the item to the
 * delegate, which closes the editor. Back can be refused for a main item that was never filled.
 * The unit picker writes the hour into the item at once, the style chooser fills the style field,
 * and delete reports only an item that already existed. Each editor keeps itself alive while
 * shown, so tests hold weak pointers and check the release after the clock settles.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "fnd/str.h"
#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "sections/card_editor/SPEditorController.h"
#include "sections/card_editor/StyleSelectorIcon.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/picker_view.h"
#include "ui/render.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"
#include "ui/testing_text.h"

namespace {

using zorvan::testing::item;

using zorvan::SPEditorController;
using zorvan::SPEditorData;
using zorvan::StylePriceEditorObject;
using Strings = std::vector<std::string>;

// Styles offered to the chooser; open also preselects 古风 in every editor.
const Strings kOffered = {"日系", "清新", "街拍", "古风"};

// The model card editor's side: records the calls; a save closes the editor as it would.
class ItemOpener : public zorvan::SPEditorDelegate {
  public:
    // Logs the editor's tag and the saved item as price/hour/follow-on/style, then closes the
    // editor.
    void spEditor_editSpEditorObj(SPEditorController& editor,
                                  std::shared_ptr<StylePriceEditorObject> saved) override {
        calls.push_back("save " + std::to_string(editor.tag()) + " " + saved->price() + "/" +
                        saved->hour() + "/" + saved->continuePrice() + "/" + saved->style());
        editor.close_view();
    }
    // Logs only the tag and leaves the editor open; the delete test shows the editor closing
    // itself afterwards.
    void spEditor_deleteSpEditorObj(SPEditorController& editor,
                                    std::shared_ptr<StylePriceEditorObject>) override {
        calls.push_back("delete " + std::to_string(editor.tag()));
    }
    Strings calls;
};

class ItemEditorTest : public zorvan::testing::UiTest {
  protected:
    // Every editor opens with 古风 preselected. The tag is what the delegate logs to tell editors
    // apart.
    std::weak_ptr<SPEditorController> open(std::shared_ptr<StylePriceEditorObject> edited, int type,
                                           int tag, Strings offered = kOffered) {
        auto data = fnd::make<SPEditorData>();
        data->setSpEditorObj(std::move(edited));
        data->setStyleForSelectArr(std::move(offered));
        data->setStyleBeSelectedArr({"古风"});
        data->setEditorType(type);
        auto editor = SPEditorController::create(data);
        editor->setDelegate(opener_);
        editor->setTag(tag);
        window().addSubview(editor->view());
        return editor;
    }
    // Fields 0, 1 and 2 are price, follow-on price and style; texts needs at least three entries.
    static void setFields(SPEditorController& editor, const Strings& texts) {
        for (int i = 0; i < 3; ++i)
            editor.field(i)->setText(texts[std::size_t(i)]);
    }
    std::string notice() { return zorvan::testing::takeNotice(clock()); }
    std::shared_ptr<ItemOpener> opener_ = std::make_shared<ItemOpener>();
};

TEST_F(ItemEditorTest, SaveChecks) {
    struct Case {
        Strings fields;  // price, follow-on, style
        std::string notice;
        std::string saved;  // the call when accepted
    };
    // The price must be whole, and both prices must lie from 10 to 10000: 9 and 10001 are refused,
    // while 10 and 10000 pass. An empty follow-on or a blank style is incomplete. Spaces around a
    // price are trimmed, a leading zero is kept as typed, and the hour 4 comes from the item, not
    // from a field.
    const std::vector<Case> cases = {
        {{"12.5", "50", "日系"}, SPEditorController::kWholePriceNotice, ""},
        {{"9", "50", "日系"}, SPEditorController::kPriceRangeNotice, ""},
        {{"10001", "50", "日系"}, SPEditorController::kPriceRangeNotice, ""},
        {{"100", "9", "日系"}, SPEditorController::kPriceRangeNotice, ""},
        {{"100", "", "日系"}, SPEditorController::kIncompleteNotice, ""},
        {{"100", "50", "  "}, SPEditorController::kIncompleteNotice, ""},
        {{"10", "10000", "日系"}, "", "save 2 10/4/10000/日系"},
        {{" 300 ", "50", "日系 清新"}, "", "save 2 300/4/50/日系 清新"},
        {{"0200", "50", "日系"}, "", "save 2 0200/4/50/日系"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields[0] + "|" + c.fields[1] + "|" + c.fields[2]);
        opener_->calls.clear();
        // A fresh item for each case, so a refused save can be checked for leaving it untouched.
        auto edited = item("100", "4", "60", "街拍");
        auto editor = open(edited, SPEditorController::Other, 2);
        setFields(*editor.lock(), c.fields);
        ASSERT_TRUE(ui::testing::tap(*editor.lock()->saveButton()));
        EXPECT_EQ(notice(), c.notice);
        if (c.notice.empty()) {
            EXPECT_EQ(opener_->calls, Strings{c.saved});
            clock().settle();
            EXPECT_TRUE(editor.expired());
        } else {
            EXPECT_TRUE(opener_->calls.empty());
            // A refused save writes nothing into the item; the fields stay trimmed.
            EXPECT_EQ(edited->price(), "100");
            EXPECT_EQ(edited->style(), "街拍");
            EXPECT_EQ(editor.lock()->field(0)->text(), fnd::str::trim(c.fields[0]));
            // A refused save leaves the editor open, so it is closed here before the next case.
            editor.lock()->close_view();
            clock().settle();
        }
    }
}

// The unit is written into the item as soon as it is chosen, even when the editor is left.
TEST_F(ItemEditorTest, UnitPickerWritesTheHourAtOnce) {
    auto edited = item("100", "2", "60", "街拍");
    auto editor = open(edited, SPEditorController::Other, 1);
    // Hour 2 from the item shows as 元/2小时.
    EXPECT_EQ(editor.lock()->unitLabel()->text(), "元/2小时");
    ASSERT_TRUE(ui::testing::tap(*editor.lock()->unitButton()));
    auto picker = editor.lock()->unitPicker();
    ASSERT_TRUE(picker);
    // Row 1 of the unit wheel stands for 4 hours, as the label and the item show after confirming.
    ASSERT_TRUE(ui::testing::choosePickerRow(*picker->pickerView(), 1));
    ASSERT_TRUE(ui::testing::tap(*picker->sureButton()));
    EXPECT_FALSE(editor.lock()->unitPicker());
    EXPECT_EQ(editor.lock()->unitLabel()->text(), "元/4小时");
    EXPECT_EQ(edited->hour(), "4");
    // A typed price is not kept once the editor is left by back, unlike the hour that was already
    // written.
    editor.lock()->field(0)->setText("999");
    ASSERT_TRUE(ui::testing::tap(*editor.lock()->backButton()));
    clock().settle();
    EXPECT_TRUE(editor.expired());
    EXPECT_EQ(edited->hour(), "4");
    EXPECT_EQ(edited->price(), "100");
    EXPECT_TRUE(opener_->calls.empty());

    // A cancelled picker changes nothing.
    auto again = open(edited, SPEditorController::Other, 1);
    EXPECT_EQ(again.lock()->unitLabel()->text(), "元/4小时");
    ASSERT_TRUE(ui::testing::tap(*again.lock()->unitButton()));
    ASSERT_TRUE(ui::testing::tap(*again.lock()->unitPicker()->cancelButton()));
    EXPECT_EQ(edited->hour(), "4");
    EXPECT_FALSE(again.lock()->unitPicker());
    again.lock()->close_view();
    clock().settle();
}

TEST_F(ItemEditorTest, StyleChooserFillsTheStyles) {
    auto edited = item("", "", "", "");
    // A Main editor opens the chooser in main-style mode and passes on the preselected 古风.
    auto editor = open(edited, SPEditorController::Main, 0);
    ASSERT_TRUE(ui::testing::tap(*editor.lock()->styleButton()));
    auto chooser = editor.lock()->styleChooser().lock();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->data()->isMainStyle());
    EXPECT_EQ(chooser->data()->styleBeSelectedArr(), Strings{"古风"});
    for (const auto& icon : chooser->icons()) {
        if (icon->textLabel()->text() == "清新" || icon->textLabel()->text() == "日系") {
            ASSERT_TRUE(ui::testing::tap(*icon));
        }
    }
    ASSERT_TRUE(ui::testing::tap(*chooser->saveButton()));
    // Drops the test's own hold so the editor's weak link to the chooser can expire once the clock
    // settles.
    chooser.reset();
    clock().settle();
    EXPECT_TRUE(editor.lock()->styleChooser().expired());
    // The two tapped styles come back joined by a space, as 日系 清新.
    EXPECT_EQ(editor.lock()->field(2)->text(), "日系 清新");
    EXPECT_EQ(editor.lock()->selectedStyle(), "日系 清新");
    // Chosen again, the chooser starts from this choice.
    ASSERT_TRUE(ui::testing::tap(*editor.lock()->styleButton()));
    EXPECT_EQ(editor.lock()->styleChooser().lock()->data()->myStyle(), "日系 清新");
    editor.lock()->close_view();
    clock().settle();
    EXPECT_TRUE(window().subviews().empty());
}

TEST_F(ItemEditorTest, BackRules) {
    struct Case {
        const char* what;
        std::shared_ptr<StylePriceEditorObject> item;
        int type;
        Strings typed;  // empty: left as opened
        Strings offered;
        bool refused;
    };
    // A main item whose style was empty at opening has back refused with kMainEmptyNotice, but
    // back is allowed once the fields are filled in. A main item that was complete at opening may
    // be emptied and left. An Other item may be left unfilled, and back is also allowed when no
    // style is offered.
    const std::vector<Case> cases = {
        {"main never filled",
         item("10", "2", "10", ""),
         SPEditorController::Main,
         {},
         kOffered,
         true},
        {"main never filled, now complete",
         item("10", "2", "10", ""),
         SPEditorController::Main,
         {"10", "10", "日系"},
         kOffered,
         false},
        {"main complete at opening, emptied",
         item("300", "2", "100", "日系"),
         SPEditorController::Main,
         {"", "", ""},
         kOffered,
         false},
        {"other item never filled",
         item("", "", "", ""),
         SPEditorController::Other,
         {},
         kOffered,
         false},
        // Nothing offered: nothing could complete it, so back lets the user out.
        {"main never filled, no style offered",
         item("10", "2", "10", ""),
         SPEditorController::Main,
         {},
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = open(c.item, c.type, 0, c.offered);
        if (!c.typed.empty()) setFields(*editor.lock(), c.typed);
        ASSERT_TRUE(ui::testing::tap(*editor.lock()->backButton()));
        EXPECT_EQ(notice(), c.refused ? SPEditorController::kMainEmptyNotice : "");
        clock().settle();
        EXPECT_EQ(editor.expired(), !c.refused);
        // A refused editor is still open, so it is closed here to keep the next case's window
        // empty.
        if (auto open = editor.lock()) {
            open->close_view();
            clock().settle();
        }
        // Back never reports anything to the delegate, whether it was refused or not.
        EXPECT_TRUE(opener_->calls.empty());
    }
}

TEST_F(ItemEditorTest, DeleteReportsOnlyAnExistingItem) {
    auto existing = open(item("100", "2", "60", "街拍"), SPEditorController::Other, 3);
    ASSERT_TRUE(existing.lock()->deleteButton());
    ASSERT_TRUE(ui::testing::tap(*existing.lock()->deleteButton()));
    clock().settle();
    EXPECT_TRUE(existing.expired());
    EXPECT_EQ(opener_->calls, Strings{"delete 3"});

    // A New item reports no delete, yet the editor still closes; the log keeps only the earlier
    // delete 3.
    auto fresh = open(item("", "", "", ""), SPEditorController::New, 2);
    ASSERT_TRUE(ui::testing::tap(*fresh.lock()->deleteButton()));
    clock().settle();
    EXPECT_TRUE(fresh.expired());
    EXPECT_EQ(opener_->calls, Strings{"delete 3"});

    auto main = open(item("100", "2", "60", "街拍"), SPEditorController::Main, 0);
    EXPECT_FALSE(main.lock()->deleteButton());
    main.lock()->close_view();
    clock().settle();
}

TEST_F(ItemEditorTest, DrawsTheEditor) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto editor = open(item("300", "4", "100", "日系 清新"), SPEditorController::Other, 1);
    window().layoutIfNeeded();
    auto image = ui::render(window());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePNG(zorvan::testing::screenPath("editor_item.png")));
    editor.lock()->close_view();
    clock().settle();
}

}  // namespace
