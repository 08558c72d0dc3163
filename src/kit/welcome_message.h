#pragma once

#include <string>

#include "service/chat/chet_info_db.h"

namespace zorvan {

// The message the service's assistant (sender "10002") leaves to a user who has no
// conversation yet. Both the sign-in end sequence and the page sign-in command deliver it.
class welcome_message {
  public:
    static constexpr const char* kSenderId = "10002";

    static const std::string& text();
    // The chat row for the user, stamped with the local time "yyyy-MM-dd HH:mm:ss".
    static chet_message_row row(const std::string& userId, const std::string& sendTime);

    // Whether the user has received a last message from anyone (the chat database's
    // conversations list would show one).
    static bool has_conversation(const std::string& userId);

    // When the user has no conversation yet: stores the message, counts it unread, makes it the
    // conversation's last message and plays the new-message alert. True when it was delivered.
    static bool deliver_if_first(const std::string& userId);
};

}  // namespace zorvan
