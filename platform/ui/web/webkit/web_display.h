#pragma once

#include <string>

namespace ui::web_display {

// The X display the web engine draws on: the desktop's ($DISPLAY) when there is one, else a
// private Xvfb started on first use at a free display number and ended with the process. The
// private server lets in only clients that show its random cookie, kept in a 0600 file in a
// folder of this user's that $XAUTHORITY names from then on. Main thread only. "" when neither
// can be had.
const std::string& ensure();

}  // namespace ui::web_display
