#pragma once

#include <memory>
#include <string>

#include "fnd/timer.h"
#include "kit/QVStatisticsViewControllerBase.h"
#include "kit/share/qrcode_delegate.h"
#include "kit/share/qrcode_scan_view.h"
#include "ui/image_view.h"

namespace zorvan {

// The scanner of systems before version 7. Its owner adds view() to a view on screen, then calls
// presentScanViewController: the reader (the camera picture under the shared scan screen) fills
// the scanner's view and reads a camera frame every kFrameInterval. A share card code, or a text
// beginning with "http", is handed to the delegate; any other text is ignored and reading goes
// on. Exactly one callback closes the scanner, which then removes its view and lets itself go.
class QRCodeScan : public QVStatisticsViewControllerBase {
  public:
    static constexpr double kFrameInterval = 0.1;
    // The reader's flash modes.
    static constexpr int kFlashOff = -1;
    static constexpr int kFlashAuto = 0;
    static constexpr int kFlashOn = 1;

    void init();
    void loadView() override;
    // The base's appearance work (the page's statistics) runs for the first appearance only:
    // the reader laid over the scanner makes it appear again.
    void viewDidAppear(bool animated) override;
    bool _isViewHadAppear() const { return isViewHadAppear_; }
    void presentScanViewController();

    void setDelegate(std::weak_ptr<qrcode_delegate> delegate) { delegate_ = std::move(delegate); }
    // The last web address handed back.
    const std::string& url() const { return url_; }
    int flashMode() const { return flashMode_; }
    // The reader's screen; null before presentScanViewController and after closing.
    const qrcode_scan_view* scanView() const { return scanView_.get(); }
    // The presented reader; null before presentScanViewController and after closing.
    const std::shared_ptr<ui::View>& _z_reader() const { return reader_; }
    // The clear square in the mask container's coordinates.
    gfx::Rect _scan_frm() const { return scanFrame_; }

    // Button actions (also the reader's cancel).
    void data_btn();
    void open_flash();
    void imagePickerControllerDidCancel();
    // One text the reader read from a frame.
    void didReadText(const std::string& text);

  private:
    enum class Closing { Result, CardLink, Data, Cancel };
    void readFrame();
    void close(Closing how, const std::string& text);

    std::weak_ptr<qrcode_delegate> delegate_;
    std::string url_;
    float rate_ = 0.5f;
    int flashMode_ = kFlashOff;
    bool closed_ = false;
    bool isViewHadAppear_ = false;
    gfx::Rect scanFrame_;
    std::unique_ptr<qrcode_scan_view> scanView_;
    std::shared_ptr<ui::View> reader_;
    std::shared_ptr<ui::ImageView> preview_;
    std::shared_ptr<ui::View> maskAnimateView_;
    std::shared_ptr<fnd::Timer> frameTimer_;
    std::shared_ptr<QRCodeScan> self_;  // held from presentation to closing
};

}  // namespace zorvan
