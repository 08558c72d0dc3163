#pragma once

#include <memory>

#include "fnd/object.h"
#include "share/qrcode_delegate.h"
#include "ui/view.h"

namespace zorvan {

// The scanner of systems before version 7, shown over the view its owner adds view() to. This
// system has no camera, so a scan ends as a cancelled one: the scanner keeps itself alive until
// then, removes its view kCancelDelay later, tells qrcode_cancel and lets itself go.
class QRCodeScan : public fnd::Object {
  public:
    static constexpr double kCancelDelay = 0.5;

    void init();
    void presentScanViewController();

    const std::shared_ptr<ui::View>& view() const { return view_; }
    void setDelegate(std::weak_ptr<qrcode_delegate> delegate) { delegate_ = std::move(delegate); }

  private:
    void finish();

    std::shared_ptr<ui::View> view_;
    std::weak_ptr<qrcode_delegate> delegate_;
    std::shared_ptr<QRCodeScan> self_;  // held while a scan runs
};

}  // namespace zorvan
