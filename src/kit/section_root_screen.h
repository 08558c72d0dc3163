#pragma once

#include <memory>

#include "kit/nav_request_delegate.h"
#include "kit/placeholder_screen.h"
#include "kit/qiv_bottom_bar.h"

namespace zorvan {

// The first screen of a section: places the bottom bar at its bottom and answers it. A tap on
// another section's button asks the navigation to switch; messages and mine need a signed-in
// user, so while nobody is signed in they open the sign-in screen and select this section's
// button again instead.
class section_root_screen : public placeholder_screen, public qiv_bottom_bar_delegate {
  public:
    void viewDidLoad() override;
    void qiv_bottom_bar_select_idx(int index) override;

    const std::shared_ptr<qiv_bottom_bar>& bottomBar() const { return bar_; }
    // The bar index of this screen's section.
    virtual int sectionIndex() const = 0;

  protected:
    // The navigation asked to switch sections, and the one asked to sign in.
    virtual nav_request_ref sectionDelegate() const = 0;
    virtual nav_request_ref signInDelegate() const { return sectionDelegate(); }

  private:
    std::shared_ptr<qiv_bottom_bar> bar_;
};

}  // namespace zorvan
