#pragma once

#include <memory>
#include <string>

namespace zorvan {

// What screens ask of the shell's root controller: which chat is open (its messages are not
// counted as unread), a new unread total for the bottom bars, the end of a session. The root
// controller registers itself when its view loads, so sections reach it without the shell.
class root_screen_delegate {
  public:
    virtual ~root_screen_delegate() = default;

    // Announces a changed total with "kitrel_bottom_set_num". Any thread.
    virtual void set_web_num() = 0;
    virtual void start_message_with_send_with_rec(const std::string& sendId,
                                                  const std::string& recId) = 0;
    virtual void start_message_end() = 0;
    virtual void logout_web_view_success() = 0;

    // The registered root controller while it lives, else null. Any thread.
    static std::shared_ptr<root_screen_delegate> root();
    static void set_root(std::weak_ptr<root_screen_delegate> root);

    // The sum of the signed-in user's unread counts; 0 when signed out or unreadable.
    static int get_number();
};

}  // namespace zorvan
