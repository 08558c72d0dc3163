/*
 * Sets up the complaint screen: sizes its view to the given frame and keeps the sender and
 * receiver ids.
 */
#include "mine/complain_view_controller.h"

#include "ui/view.h"

namespace zorvan {

void complain_view_controller::init_with_frame_send_id_rec_id(const gfx::Rect& frame,
                                                              const std::string& sendId,
                                                              const std::string& recId) {
    view()->setFrame(frame);
    sendId_ = sendId;
    recId_ = recId;
}

}  // namespace zorvan
