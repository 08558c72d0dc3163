#pragma once

#include <memory>

#include "fnd/timer.h"
#include "kit/QVStatisticsViewControllerBase.h"
#include "kit/share/qrcode_delegate.h"
#include "kit/share/qrcode_scan_view.h"
#include "ui/image_view.h"

namespace zorvan {

// The scanner of systems from version 7, presented modally by its owner. A 0.02-second timer
// sweeps the scan line over the clear square and, every kFramesPerRead ticks while the camera
// session runs, reads a camera frame. Only texts beginning with "http" are taken (a share card
// code among them becomes the card link); the first one stops the session, the scanner
// dismisses itself and, once gone, tells its delegate. Without a camera a notice is shown and
// the user leaves with the back button.
class qrcode_ios_seven_scane : public QVStatisticsViewControllerBase {
  public:
    static constexpr double kTick = 0.02;
    static constexpr int kFramesPerRead = 5;
    static constexpr float kRate = 0.5f;  // fixed layout scale
    static constexpr const char* kNoCameraNotice =
        "请在iPhone的”设置-隐私-相机“选项中，允许Zorvan访问你的相机。";

    void init() {}
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setDelegate(std::weak_ptr<qrcode_delegate> delegate) { delegate_ = std::move(delegate); }

    // Button actions.
    void backAction();
    void data_btn();
    void open_flash();
    // The camera stand-in has no torch, so this has nothing to switch off.
    void turnOffLed() {}

    // One scan-line step (the timer's tick).
    void animate_view();
    // The text of one frame's first code, "" when it held none.
    void didReadText(const std::string& text);

    const qrcode_scan_view* scanView() const { return scanView_.get(); }
    const std::shared_ptr<ui::ImageView>& lineView() const { return lineView_; }
    // The camera picture under the mask.
    const std::shared_ptr<ui::ImageView>& preview() const { return preview_; }
    bool sessionRunning() const { return sessionRunning_; }

  private:
    void setupCamera();
    // Dismisses the scanner; once it is gone the timer stops and then runs.
    void leave(std::function<void(qrcode_delegate&)> tell);

    std::weak_ptr<qrcode_delegate> delegate_;
    std::unique_ptr<qrcode_scan_view> scanView_;
    std::shared_ptr<ui::ImageView> lineView_;
    std::shared_ptr<ui::ImageView> preview_;
    std::shared_ptr<fnd::Timer> timer_;
    int num_ = 0;
    bool upOrdown_ = false;  // false moving down
    int ticks_ = 0;
    bool hasInput_ = false;
    bool sessionRunning_ = false;
    bool leaving_ = false;
};

}  // namespace zorvan
