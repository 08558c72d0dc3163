#pragma once

#include <memory>

#include "share/qrcode_delegate.h"
#include "ui/view_controller.h"

namespace zorvan {

// The scanner of systems from version 7, presented modally by its owner. This system has no
// camera, so once shown it dismisses itself kCancelDelay later and tells qrcode_cancel.
class qrcode_ios_seven_scane : public ui::ViewController {
  public:
    static constexpr double kCancelDelay = 0.5;

    void init() {}
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void setDelegate(std::weak_ptr<qrcode_delegate> delegate) { delegate_ = std::move(delegate); }

  private:
    void cancel();

    std::weak_ptr<qrcode_delegate> delegate_;
};

}  // namespace zorvan
