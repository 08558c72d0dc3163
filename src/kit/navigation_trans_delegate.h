#pragma once

namespace zorvan {

// What a screen that is not closed by a swipe asks of the navigation that shows it. The
// navigations that adopt it add their own requests; the protocol itself asks for nothing.
class navigation_trans_delegate {
  public:
    virtual ~navigation_trans_delegate() = default;
};

}  // namespace zorvan
