/*
 * Edits a nickname on a text page whose only rules are a width cap and a non-blank check. create
 * builds the page through initWithName. Each change cuts overlong text on the next main-queue
 * turn. Saving refuses text that trimSpaceSeparators leaves empty, then strips six-per-em spaces
 * and passes the name to the weak delegate.
 */
#include "sections/card_editor/NameEditorController.h"

#include "base/GRStringTool.h"
#include "fnd/dispatch.h"
#include "kit/create_active_factory.h"

namespace zorvan {

namespace {

// The space separators a nickname is trimmed of, as UTF-8.
const char* const kSpaceSeparators[] = {
    " ",      "\t",     "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
};

// The byte length of the separator the text starts (or ends) with at `at`, 0 for none.
std::size_t separatorAt(const std::string& text, std::size_t at, bool atEnd) {
    for (const char* separator : kSpaceSeparators) {
        const std::string_view s(separator);
        // At the end, `at` is one past the last byte, so each separator is compared with the bytes
        // just before it. The `at >= s.size()` test keeps the start position from going below
        // zero.
        if (atEnd ? (at >= s.size() && text.compare(at - s.size(), s.size(), s) == 0)
                  : text.compare(at, s.size(), s) == 0)
            return s.size();
    }
    return 0;
}

}  // namespace

std::string trimSpaceSeparators(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    // Separators vary in byte length: a tab is 1 byte, U+3000 is 3 bytes in UTF-8. The step is
    // therefore whatever separatorAt matched.
    while (begin < end) {
        const std::size_t n = separatorAt(text, begin, false);
        if (!n) break;
        begin += n;
    }
    // Stopping at `begin` means text made only of separators trims to an empty string, which
    // isPermitSave then refuses.
    while (end > begin) {
        const std::size_t n = separatorAt(text, end, true);
        if (!n) break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

void NameEditorController::initWithName(const std::string& name) {
    buildPage("昵称", 90, name, kHint);
}

std::shared_ptr<NameEditorController> NameEditorController::create(const std::string& name) {
    auto editor = fnd::make<NameEditorController>();
    editor->initWithName(name);
    return editor;
}

void NameEditorController::textViewDidChange(ui::TextView&) {
    // The keyboard is still inside its change now; the cut waits for the next turn.
    std::weak_ptr<NameEditorController> weak =
        std::static_pointer_cast<NameEditorController>(shared_from_this());
    fnd::dispatch::async_main([weak] {
        auto editor = weak.lock();
        if (!editor) return;
        const std::string& text = editor->textView()->text();
        // When GRStringTool::convertToInt reports more than kMaxWidth (20),
        // subStringForString_charLen cuts the text back to that limit.
        if (GRStringTool::convertToInt(text) > kMaxWidth)
            editor->textView()->setText(GRStringTool::subStringForString_charLen(text, kMaxWidth));
    });
}

bool NameEditorController::isPermitSave() {
    if (trimSpaceSeparators(textView()->text()).empty()) {
        create_active_factory::showAlterWithTitle(kBlankNotice);
        return false;
    }
    return true;
}

void NameEditorController::clickToSave() {
    // Holds the editor alive for the whole method, because the delegate closes it with close_view
    // during the call below.
    auto keep = shared_from_this();
    if (!isPermitSave()) return;
    // The cleaned text is written back before it is read, so the delegate receives the name
    // without six-per-em spaces.
    textView()->setText(removeSixPerEmSpaces(textView()->text()));
    const std::string name = textView()->text();
    fnd::withDelegate(
        delegate_, [this, &name](NameEditorDelegate& d) { d.nameEditor_editorName(*this, name); });
}

}  // namespace zorvan
