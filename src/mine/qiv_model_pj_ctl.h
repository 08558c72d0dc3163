/*
 * Declares a placeholder screen for a user's evaluations that holds a navigation request reference
 * and the user id. Its init sets the view frame and stores the id. The getters return const
 * references, and the setters move their argument into the member.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"
#include "gfx/geometry.h"

namespace zorvan {

// The evaluations screen of a user.
class qiv_model_pj_ctl : public placeholder_screen {
  public:
    void init_with_id_with_frame(const std::string& userId, const gfx::Rect& frame);

    const nav_request_ref& model_pj_delegate() const { return model_pj_delegate_; }
    void setModel_pj_delegate(nav_request_ref value) { model_pj_delegate_ = std::move(value); }
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }

  private:
    nav_request_ref model_pj_delegate_;
    std::string userId_;
};

}  // namespace zorvan
