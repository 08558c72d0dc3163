#pragma once

namespace zorvan {

// The sign-in navigation as the card editors see it: a save from the sign-in flow ends the
// flow with login_success. A navigation that does not override it does not answer.
class login_view_trans_delegate {
  public:
    virtual ~login_view_trans_delegate() = default;
    virtual void login_success() {}
};

}  // namespace zorvan
