/*
 * Tests the nickname and remark editors of the card editor. Each editor is created with its
 * starting text, given a TextOpener delegate and added to the window. TextOpener keeps each saved
 * string and closes the editor. The test holds only a weak_ptr, so expired() shows whether the
 * editor has gone. Text typed past a limit is cut back later, so clock().settle() runs between
 * typing and checking, and again after close_view so the editor can be released before the next
 * case. Lengths are counted in units, as the tables show, and the counter displays them out of
 * 140.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/GRStringTool.h"
#include "editor_test_support.h"
#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "sections/card_editor/NameEditorController.h"
#include "sections/card_editor/RemarkEditorController.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"
#include "ui/testing_text.h"

namespace {

using zorvan::GRStringTool;
using zorvan::NameEditorController;
using zorvan::RemarkEditorController;
using Strings = std::vector<std::string>;

// Concatenates piece times times; a count of zero or less gives an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The card editor's side: keeps what was saved and closes the editor.
class TextOpener : public zorvan::NameEditorDelegate, public zorvan::RemarkEditorDelegate {
  public:
    // Closing from inside the save callback is what lets the save tests see the editor expire.
    void nameEditor_editorName(NameEditorController& editor, const std::string& name) override {
        saved.push_back(name);
        editor.close_view();
    }
    void remarkEditor_editorRemark(RemarkEditorController& editor,
                                   const std::string& remark) override {
        saved.push_back(remark);
        editor.close_view();
    }
    Strings saved;
};

class TextEditorTest : public zorvan::testing::UiTest {
  protected:
    // Only a weak_ptr leaves the helper, and the local shared_ptr is dropped on return, so expiry
    // reflects the editor's own lifetime.
    std::weak_ptr<NameEditorController> openName(const std::string& name) {
        auto editor = NameEditorController::create(name);
        editor->setDelegate(opener_);
        window().addSubview(editor->view());
        return editor;  // the editor keeps itself alive while shown
    }
    std::weak_ptr<RemarkEditorController> openRemark(const std::string& remark, int role = 0) {
        auto editor = RemarkEditorController::create(remark, role);
        editor->setDelegate(opener_);
        window().addSubview(editor->view());
        return editor;
    }
    // Takes the notice shown on the test clock; the tests compare it with "" when none is
    // expected.
    std::string notice() { return zorvan::testing::takeNotice(clock()); }
    std::shared_ptr<TextOpener> opener_ = std::make_shared<TextOpener>();
};

// Typing past the limit is cut back on the next turn of the main queue.
TEST_F(TextEditorTest, NicknameHeldToTwentyUnits) {
    struct Case {
        const char* what;
        std::string start;
        std::string typed;
        std::string kept;
    };
    // Ten "美" fill the 20 units, so each one counts two, while letters and U+4E00 count one each.
    // In the last case the emoji would cross the limit, and it is dropped whole rather than split.
    const std::vector<Case> cases = {
        {"ten CJK stay", repeat("美", 9), "美", repeat("美", 10)},
        {"an eleventh is cut", repeat("美", 10), "丽", repeat("美", 10)},
        {"twenty letters stay", repeat("a", 19), "b", repeat("a", 19) + "b"},
        {"a 21st letter is cut", repeat("a", 20), "b", repeat("a", 20)},
        {"U+4E00 counts 1", repeat("一", 19), "一", repeat("一", 20)},
        {"a pair is cut whole", repeat("a", 18), "😀", repeat("a", 18)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = openName(c.start);
        ASSERT_TRUE(ui::testing::typeText(*editor.lock()->textView(), c.typed));
        // Runs the queued cut before the text is read.
        clock().settle();
        EXPECT_EQ(editor.lock()->textView()->text(), c.kept);
        // Closing and settling each time means the next case starts with an empty window.
        editor.lock()->close_view();
        clock().settle();
    }
}

TEST_F(TextEditorTest, NicknameSave) {
    // U+2006 is removed before saving. Text that is only whitespace, including only U+2006, is
    // refused with kBlankNotice, while ordinary spaces and line breaks are kept as typed.
    const std::string six = "\u2006";
    struct Case {
        const char* what;
        std::string text;
        Strings saved;  // empty: refused with the notice
    };
    const std::vector<Case> cases = {
        {"three spaces refused", "   ", {}},
        {"tabs refused", "\t \t", {}},
        {"only six-per-em spaces refused", six + six, {}},
        {"spaces around kept", " 小美 ", {" 小美 "}},
        {"six-per-em spaces removed", "小" + six + "美" + six, {"小美"}},
        {"a line break kept", "小美\n", {"小美\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opener_->saved.clear();
        auto editor = openName(c.text);
        ASSERT_TRUE(ui::testing::tap(*editor.lock()->saveButton()));
        // The blank notice appears exactly when nothing is saved.
        EXPECT_EQ(notice(), c.saved.empty() ? NameEditorController::kBlankNotice : "");
        EXPECT_EQ(opener_->saved, c.saved);
        clock().settle();
        // A saved editor is closed by TextOpener and so has expired. A refused one stays open with
        // its text unchanged and is closed by hand below.
        EXPECT_EQ(editor.expired(), !c.saved.empty());
        if (auto open = editor.lock()) {
            EXPECT_EQ(open->textView()->text(), c.text);
            open->close_view();
            clock().settle();
        }
    }
}

TEST_F(TextEditorTest, NicknameLineBreakClosesTheKeyboardAndBackSavesNothing) {
    auto editor = openName("小美");
    // A typed line break hides the keyboard, but the "\n" still stays in the text.
    ASSERT_TRUE(ui::testing::typeText(*editor.lock()->textView(), "\n"));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(editor.lock()->textView()->text(), "小美\n");
    // Back closes the editor without calling the delegate, which leaves the window empty.
    ASSERT_TRUE(ui::testing::tap(*editor.lock()->backButton()));
    clock().settle();
    EXPECT_TRUE(editor.expired());
    EXPECT_TRUE(opener_->saved.empty());
    EXPECT_TRUE(window().subviews().empty());
}

TEST_F(TextEditorTest, RemarkCounterAndCut) {
    struct Case {
        const char* what;
        std::string start;
        std::string typed;
        const char* counterOpened;
        const char* counterAfter;
        int widthAfter;
    };
    // The counter shows units over 140. Opened with 150 letters it reads "150/140", and the text
    // is cut to 140 only after the next change.
    const std::vector<Case> cases = {
        {"empty", "", "a", "0/140", "1/140", 1},
        {"70 CJK fill it", repeat("美", 69), "美", "138/140", "140/140", 140},
        {"typing past the limit", repeat("美", 70), "丽", "140/140", "140/140", 140},
        {"opened over the limit", repeat("a", 150), "b", "150/140", "140/140", 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = openRemark(c.start);
        EXPECT_EQ(editor.lock()->numLabel()->text(), c.counterOpened);
        ASSERT_TRUE(ui::testing::typeText(*editor.lock()->textView(), c.typed));
        clock().settle();
        EXPECT_EQ(editor.lock()->numLabel()->text(), c.counterAfter);
        // convertToInt measures the text in the same units the counter shows.
        EXPECT_EQ(GRStringTool::convertToInt(editor.lock()->textView()->text()), c.widthAfter);
        editor.lock()->close_view();
        clock().settle();
    }
}

// A remark is cut to the limit on save and accepted; the user's spaces stay.
TEST_F(TextEditorTest, RemarkSave) {
    const std::string six = "\u2006";
    // 46 × "ab " is 138 units, and the final "ab" makes 140.
    const std::string spaced140 = repeat("ab ", 46) + "ab";  // 140 units
    struct Case {
        const char* what;
        std::string text;
        std::string saved;
        const char* counter;
    };
    // "a b " × 37 is 148 units plus "ab" makes 150. Every character is ASCII, so saving keeps the
    // first 140 characters.
    const std::vector<Case> cases = {
        {"exactly 140 keeps its spaces", spaced140, spaced140, "140/140"},
        {"139 keeps its spaces", repeat("ab ", 46) + "a", repeat("ab ", 46) + "a", "139/140"},
        {"opened at 150: cut and accepted", repeat("a b ", 37) + "ab",
         (repeat("a b ", 37) + "ab").substr(0, 140), "140/140"},
        {"six-per-em spaces removed", "早" + six + "安", "早安", "4/140"},
        {"empty accepted", "", "", "0/140"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opener_->saved.clear();
        auto editor = openRemark(c.text);
        auto counter = editor.lock()->numLabel();
        ASSERT_TRUE(ui::testing::tap(*editor.lock()->saveButton()));
        // A remark save shows no notice, even when the remark is empty.
        EXPECT_EQ(notice(), "");
        EXPECT_EQ(opener_->saved, Strings{c.saved});
        // The counter is held before the save, so it can still be read after the editor closes. It
        // shows the cut length.
        EXPECT_EQ(counter->text(), c.counter);
        clock().settle();
        EXPECT_TRUE(editor.expired());
    }
}

TEST_F(TextEditorTest, RemarkHintByRole) {
    // Roles 0 and 1 each have their own hint, and role 2 has none.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "备注可以让你更好地个性化表达自己，另外还可以在这里写上你一般空档时间。"},
        {1, "备注是用于展示人品体现实力的地方，写上你的心情或经历，让模特看到更真实的你。"},
        {2, ""},
    };
    for (const auto& [role, hint] : cases) {
        auto editor = openRemark("", role).lock();
        EXPECT_EQ(editor->hintLabel()->text(), hint) << role;
        EXPECT_EQ(editor->role(), role);
        editor->close_view();
    }
    // One settle after the loop lets every editor closed inside it go.
    clock().settle();
}

TEST_F(TextEditorTest, DrawsTheEditors) {
    // Installs the Pango measurer for this test, so text is laid out by Pango when the editors are
    // drawn.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto name = openName("小美Mia").lock();
    window().layoutIfNeeded();
    auto image = ui::render(window());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePNG(zorvan::testing::screenPath("editor_nickname.png")));
    // The nickname editor is closed before the remark editor is opened and drawn.
    name->close_view();

    auto remark = openRemark("周末和工作日晚上都有空，擅长日系和街拍风格，欢迎约拍。", 0).lock();
    window().layoutIfNeeded();
    image = ui::render(window());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePNG(zorvan::testing::screenPath("editor_remark.png")));
    remark->close_view();
    clock().settle();
}

}  // namespace
