/*
 * Sets the evaluations screen's view frame first, then stores the user id.
 */
#include "mine/qiv_model_pj_ctl.h"

#include "ui/view.h"

namespace zorvan {

void qiv_model_pj_ctl::init_with_id_with_frame(const std::string& userId, const gfx::Rect& frame) {
    view()->setFrame(frame);
    userId_ = userId;
}

}  // namespace zorvan
