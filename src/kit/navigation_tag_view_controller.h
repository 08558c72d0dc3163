#pragma once

#include <memory>

#include "fnd/object.h"
#include "kit/QVStatisticsViewControllerBase.h"
#include "kit/navigation_trans_delegate.h"

namespace zorvan {

// The base of the screens that a swipe does not close (the conversation list, the in-application
// web screen). The navigation that shows it is held weakly.
class navigation_tag_view_controller : public QVStatisticsViewControllerBase {
  public:
    ~navigation_tag_view_controller() override;

    std::shared_ptr<navigation_trans_delegate> _nav_delegate() const { return navDelegate_.lock(); }
    void set_nav_delegate(std::weak_ptr<navigation_trans_delegate> delegate) {
        navDelegate_ = std::move(delegate);
    }
    // A hook for subclasses; the base ignores it.
    virtual void set_delegate(std::weak_ptr<fnd::Object> delegate);

  private:
    std::weak_ptr<navigation_trans_delegate> navDelegate_;
};

}  // namespace zorvan
