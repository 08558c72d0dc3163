#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/qr_code.h"
#include "kit/share/qrcode_delegate.h"
#include "media/camera.h"
#include "share_test.h"

namespace zorvan::testing {

// A scanner's owner: notes every callback as "<callback> <arguments>".
class ScanOwner : public fnd::Object, public qrcode_delegate {
  public:
    void qrcode_back_with_result(const std::string& text) override {
        heard.push_back("result " + text);
    }
    void qrcode_back_with_load_url_with_wifi(const std::string& url,
                                             const std::string& wifi) override {
        heard.push_back("card " + url + (url == wifi ? "" : " wifi " + wifi));
    }
    void qrcode_back_with_data() override { heard.push_back("data"); }
    void qrcode_cancel() override { heard.push_back("cancel"); }
    std::vector<std::string> heard;
};

// A 320 × 320 camera frame on white paper holding the QR code of the text, 4 pixels a module.
inline gfx::ImagePtr qrFrame(const std::string& text) {
    constexpr int kSide = 320;
    constexpr int kModule = 4;
    std::vector<std::uint8_t> rgba(kSide * kSide * 4, 255);
    auto code = gfx::encodeQRCode(text);
    if (code) {
        const int origin = (kSide - code->width * kModule) / 2;
        for (int y = 0; y < code->width * kModule; ++y)
            for (int x = 0; x < code->width * kModule; ++x)
                if (code->isDark(y / kModule, x / kModule)) {
                    auto* p =
                        &rgba[static_cast<std::size_t>(((origin + y) * kSide + origin + x) * 4)];
                    p[0] = p[1] = p[2] = 0;
                }
    }
    return gfx::Image::fromRGBA(kSide, kSide, rgba.data());
}

// Share screens with a rear camera that gives nothing until a frame is scripted.
class ScanScreenTest : public ShareScreenTest {
  protected:
    void SetUp() override {
        ShareScreenTest::SetUp();
        media::Camera::reset();
        media::Camera::setAvailableDevices({media::CameraDevice::Rear});
        owner_ = std::make_shared<ScanOwner>();
    }
    void TearDown() override {
        ShareScreenTest::TearDown();
        media::Camera::reset();
    }

    std::shared_ptr<ScanOwner> owner_;
};

}  // namespace zorvan::testing
