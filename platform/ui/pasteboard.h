#pragma once

#include <optional>
#include <string>

namespace ui {

// The general pasteboard's text, shared by the whole process (a machine without a phone's
// pasteboard keeps it here; tests read and reset it). Any thread: the value is locked.
class Pasteboard {
  public:
    static Pasteboard& generalPasteboard();

    // nullopt until something was copied.
    std::optional<std::string> string() const;
    void setString(std::string text);
    // Forgets the text (tests start from an empty pasteboard).
    void clear();
    // How many times text was put on the pasteboard since the process started.
    int changeCount() const;

  private:
    Pasteboard() = default;
};

}  // namespace ui
