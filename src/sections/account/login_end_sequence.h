#pragma once

#include "base/notification_names.h"

namespace zorvan {

// What follows every successful account flow, on the main thread: makes the signed-in user the
// session's, announces the first sign-in of the run (a new-partner notice with the user and a
// fetch of the own-user info), leaves the welcome message for a user without conversations,
// reports the sign-in in the background and asks for the unread badges to be recounted.
// Without a signed-in user it does nothing.
class login_end_sequence {
  public:
    static constexpr const char* kMessageCountNotification = notification_names::kMsgCountChange;
    static constexpr const char* kDownloadMyInfoNotification = notification_names::kDownLoadMyInfo;

    static void onLoginSuc();

    // The once-per-run flag: set by the first sequence that finds a user.
    static bool first_sign_in_announced();
    // For tests that play several runs in one process.
    static void reset_for_new_run();
};

}  // namespace zorvan
