/*
 * Hands the command's info to the screen's navigation as code 7, the chat screen.
 */
#include "sections/web/web_call_message_ctl.h"

namespace zorvan {

void web_call_message_ctl::execute() {
    navigate(7, info());
}

}  // namespace zorvan
