#pragma once

#include <string>

namespace zorvan {

// The state of a stored chat message, found by the time it was stored under (its key).
// Opens its own connection, so any thread may call it.
class chet_message_state {
  public:
    // States: 0 sent, 1 failed, 2 sending. False when no row has that key or the file cannot
    // be opened.
    static bool update_message_state_with_send_time(const std::string& sendTime, int state);
};

}  // namespace zorvan
