// QR codes of a 300-character card link, each side against a command-line tool in the same run:
//   drawing: QRCodeGenerator::qrImageForString_imageSize at 470 points (encode, draw the
//            modules, the picture the share-my-card page shows) against
//            `qrencode -l L -8 -o FILE TEXT`, one process per picture as a shell would run it;
//            target: under 5 ms a picture and at least 5 times the tool's rate;
//   reading: one 640 × 480 camera frame of that code (paper on a desk, see
//            support/qr_camera_frame.h) through the scanners' frame reader
//            (qrcode_camera_frames::next: the camera stand-in's frame, then the decoder) against
//            `zbarimg -q FRAME.png`, one process per frame; target: no slower than the tool.
// Fastest of five rounds for each side. Exits with 1 when a target is missed or a side fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "common/run_command.h"
#include "fnd/run_loop.h"
#include "gfx/qr_decode.h"
#include "kit/share/QRCodeGenerator.h"
#include "kit/share/qrcode_camera_frames.h"
#include "media/camera.h"
#include "support/app_test.h"
#include "support/qr_camera_frame.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;
constexpr int kPictures = 50;
constexpr int kToolRuns = 10;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

}  // namespace

int main() {
    fnd::RunLoop::main().bindToCurrentThread();
    zorvan::testing::TempDir work;
    const std::string link = zorvan::testing::longCardLink(300);
    const std::string framePath = work.file("frame.png");
    const auto frame = zorvan::testing::qrCameraFrame(link);
    if (!frame->writePNG(framePath) || gfx::decodeQRTexts(*frame).empty()) {
        std::printf("the camera frame does not hold a readable code\n");
        return 1;
    }
    media::Camera::reset();
    media::Camera::setAvailableDevices({media::CameraDevice::Rear});

    double draw = 1e9, tool = 1e9, read = 1e9, zbar = 1e9;
    bool failed = false;
    int pixels = 0;
    for (int round = 0; round < kRounds && !failed; ++round) {
        auto t0 = Clock::now();
        for (int i = 0; i < kPictures; ++i) {
            auto picture = zorvan::QRCodeGenerator::qrImageForString_imageSize(link, 470);
            if (!picture)
                failed = true;
            else
                pixels = picture->pixelWidth();
        }
        draw = std::min(draw, seconds(t0) / kPictures);

        double toolRound = 0;
        for (int i = 0; i < kToolRuns; ++i) {
            const double s = bench_common::runCommand(
                {"qrencode", "-l", "L", "-8", "-o", work.file("tool.png"), link});
            if (s < 0) failed = true;
            toolRound += s;
        }
        tool = std::min(tool, toolRound / kToolRuns);

        t0 = Clock::now();
        for (int i = 0; i < kToolRuns; ++i) {
            media::Camera::scriptShot(frame);
            const auto got = zorvan::qrcode_camera_frames::next();
            if (got.texts.empty() || got.texts.front() != link) failed = true;
        }
        read = std::min(read, seconds(t0) / kToolRuns);

        double zbarRound = 0;
        for (int i = 0; i < kToolRuns; ++i) {
            const double s = bench_common::runCommand({"zbarimg", "-q", framePath});
            if (s < 0) failed = true;
            zbarRound += s;
        }
        zbar = std::min(zbar, zbarRound / kToolRuns);
    }
    if (failed) {
        std::printf("a side failed (no picture, a wrong reading, or a tool missing or failing)\n");
        return 1;
    }
    std::printf(
        "drawing (%d pixels wide): %.2f ms a picture, qrencode %.2f ms: %.1fx the "
        "tool's rate (under 5 ms and at least 5x)\n",
        pixels, draw * 1000, tool * 1000, tool / draw);
    std::printf(
        "reading a 640x480 frame: %.2f ms, zbarimg %.2f ms: %.2fx the tool's time (at "
        "most 1x)\n",
        read * 1000, zbar * 1000, read / zbar);
    const bool met = draw < 0.005 && tool / draw >= 5 && read <= zbar;
    return met ? 0 : 1;
}
