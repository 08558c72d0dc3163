/*
 * Types into text inputs by first focusing them with a simulated tap, then pressing keys through
 * the shared Keyboard. A search bar is resolved to its field before either step.
 */
#include "ui/testing_text.h"

#include "ui/keyboard.h"
#include "ui/search_bar.h"
#include "ui/testing.h"
#include "ui/text_field.h"
#include "ui/view.h"
#include "ui/window.h"

namespace ui::testing {

namespace {

// The view that takes the keys: a search bar types into its field.
View& keyTaker(View& input) {
    if (auto* bar = dynamic_cast<SearchBar*>(&input)) return *bar->searchField();
    return input;
}

bool focus(View& input) {
    View& taker = keyTaker(input);
    if (taker.isFirstResponder()) return true;
    // The finger sees the screen as laid out.
    if (auto* window = input.window()) window->layoutIfNeeded();
    tap(taker);
    // The tap's own result is ignored; success is judged only by first responder.
    return taker.isFirstResponder();
}

}  // namespace

bool typeText(View& input, const std::string& text) {
    if (!focus(input)) return false;
    return Keyboard::shared().typeText(text);
}

bool pressReturn(View& input) {
    if (!focus(input)) return false;
    return Keyboard::shared().pressReturn();
}

bool pressDelete(View& input, int times) {
    if (!focus(input)) return false;
    // Stops at the first refused deletion; zero times presses nothing but still focuses.
    for (int i = 0; i < times; ++i)
        if (!Keyboard::shared().pressDelete()) return false;
    return true;
}

bool pasteText(View& input, const std::string& text) {
    if (!focus(input)) return false;
    auto* taker = dynamic_cast<TextInput*>(&keyTaker(input));
    // The text goes straight to insertText rather than through Keyboard; an input that is not a
    // TextInput gives false.
    return taker && taker->insertText(text);
}

}  // namespace ui::testing
