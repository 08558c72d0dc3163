#pragma once

#include <memory>
#include <string>

#include "kit/share/qrcode_delegate.h"
#include "ui/view_controller.h"

namespace zorvan {

// Receives the address a scanned code leads to.
class qiv_hot_qrcode_delegate {
  public:
    virtual ~qiv_hot_qrcode_delegate() = default;
    virtual void qiv_hot_qrcode_with_url(const std::string& url) { (void)url; }
};

// The home section's scan flow. The caller adds view() to its own view and calls show_qrcode:
// the scanner that suits the system opens and what it hands back becomes one link for the
// delegate. A scanned web address is looked up first (on its own "get_info_url" queue): an
// answer with code "1" gives the link to open; otherwise the address opens inside the
// application when it is one of the service's own hosts other than its web-application host,
// and with the system in every other case. The flow keeps itself alive from show_qrcode until
// delay_release, which removes its view and lets it go.
class qiv_hot_qrcode : public ui::ViewController, public qrcode_delegate {
  public:
    static constexpr double kReleaseDelay = 0.5;
    static constexpr double kCardReleaseDelay = 1.0;
    static constexpr double kLookupTimeout = 10;
    static constexpr const char* kCheckInPage = "?from_app=1#mine/checkins";

    void init() {}
    void loadView() override;
    void show_qrcode();

    std::weak_ptr<qiv_hot_qrcode_delegate> qrcode_delegate() const { return delegate_; }
    void setQrcode_delegate(std::weak_ptr<qiv_hot_qrcode_delegate> value) {
        delegate_ = std::move(value);
    }

    // The scanner's callbacks.
    void qrcode_back_with_data() override;
    void qrcode_back_with_load_url_with_wifi(const std::string& url,
                                             const std::string& wifi) override;
    void qrcode_back_with_result(const std::string& text) override;
    void qrcode_cancel() override;

    void delay_release();

  private:
    void handOver(const std::string& link);
    void releaseAfter(double seconds);
    void showLookup(int status, const std::string& body, const std::string& scanned);

    std::weak_ptr<qiv_hot_qrcode_delegate> delegate_;
    std::shared_ptr<qiv_hot_qrcode> self_;  // held while a scan runs
};

}  // namespace zorvan
