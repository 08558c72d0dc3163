#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"
#include "ui/view.h"

namespace zorvan {

// Receives the address a scanned code leads to.
class qiv_hot_qrcode_delegate {
  public:
    virtual ~qiv_hot_qrcode_delegate() = default;
    virtual void qiv_hot_qrcode_with_url(const std::string& url) { (void)url; }
};

// The home screen's QR-scan overlay. The caller adds view() to its own view and calls
// show_qrcode. This system has no camera scanner, so a scan ends as a cancelled one: the overlay
// keeps itself alive until then, removes its view half a second later and lets itself go.
class qiv_hot_qrcode : public fnd::Object {
  public:
    static constexpr double kCancelDelay = 0.5;

    void init();
    void show_qrcode();

    const std::shared_ptr<ui::View>& view() const { return view_; }
    std::weak_ptr<qiv_hot_qrcode_delegate> qrcode_delegate() const { return delegate_; }
    void setQrcode_delegate(std::weak_ptr<qiv_hot_qrcode_delegate> value) {
        delegate_ = std::move(value);
    }

  private:
    void finish();

    std::shared_ptr<ui::View> view_;
    std::weak_ptr<qiv_hot_qrcode_delegate> delegate_;
    std::shared_ptr<qiv_hot_qrcode> self_;  // held while a scan runs
};

}  // namespace zorvan
