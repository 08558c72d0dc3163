#pragma once

#include <string>

namespace ui {
class View;
}

// Simulated typing. The input (a TextField, TextView or SearchBar) is first tapped through
// hit testing, like a finger, unless it is already first responder; then the keys go through
// ui::Keyboard and so through the input's delegate.
namespace ui::testing {

// One key per character; "\n" is the return key. False when the input did not become first
// responder or a key was refused.
bool typeText(View& input, const std::string& text);
bool pressReturn(View& input);
// The delete key, `times` times; false when a deletion was refused or there was nothing left.
bool pressDelete(View& input, int times = 1);
// A paste: the whole text as one change.
bool pasteText(View& input, const std::string& text);

}  // namespace ui::testing
