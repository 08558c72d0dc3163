// QR codes of a 300-character card link, each side against the bare libraries doing the same
// work in the same run:
//   drawing: QRCodeGenerator::qrImageForString_imageSize at 470 points (encode, draw the
//            modules, the picture the share-my-card page shows) against libqrencode's
//            QRcode_encodeString and the dark modules filled as one cairo path into a fresh
//            470 × 470 bitmap, its pixels copied out as a picture's are; target: under 5 ms a
//            picture (the ratio to the anchor is printed beside it);
//   reading: one 640 × 480 camera frame of that code (paper on a desk, see
//            support/qr_camera_frame.h) through the scanners' frame reader
//            (qrcode_camera_frames::next: the camera stand-in's frame, its luminance, then
//            libzbar) against the frame's luminance scanned by libzbar directly; target: at most
//            1.5 times the anchor's time.
// The command-line tools (`qrencode -l L -8 -o FILE TEXT`, `zbarimg -q FRAME.png`, one process
// each, so their start-up is most of their time) are printed beside, without a target.
// Fastest of five rounds for each side. Exits with 1 when a target is missed or a side fails.
#include <cairo.h>
#include <qrencode.h>
#include <zbar.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// The anchor's picture: the code's dark modules, with the same quiet zone, filled as one path
// into a fresh transparent bitmap of `side` pixels, then copied out.
std::unique_ptr<unsigned char[]> bareQRPicture(const std::string& text, int side) {
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code) return nullptr;
    constexpr int kQuiet = zorvan::QRCodeGenerator::kQuietZoneModules;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    const double module = double(side) / (code->width + 2 * kQuiet);
    for (int r = 0; r < code->width; ++r)
        for (int c = 0; c < code->width; ++c)
            if (code->data[r * code->width + c] & 1)
                cairo_rectangle(cr, module * (c + kQuiet), module * (r + kQuiet), module, module);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    cairo_destroy(cr);
    QRcode_free(code);
    cairo_surface_flush(surface);
    const std::size_t size = std::size_t(cairo_image_surface_get_stride(surface)) * side;
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size]);
    std::memcpy(copy.get(), cairo_image_surface_get_data(surface), size);
    cairo_surface_destroy(surface);
    return copy;
}

// The anchor's reading: the frame's luminance (transparent as white paper) scanned by libzbar
// for QR codes; the texts read.
std::vector<std::string> bareRead(const gfx::Image& frame) {
    const int w = frame.pixelWidth(), h = frame.pixelHeight();
    std::vector<std::uint8_t> grey(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const gfx::Rgba8 p = frame.pixel(x, y);
            const int lum = (299 * p.r + 587 * p.g + 114 * p.b) / 1000;
            grey[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                std::uint8_t((lum * p.a + 255 * (255 - p.a)) / 255);
        }
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, unsigned(w), unsigned(h));
    zbar::zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    std::vector<std::string> texts;
    if (zbar::zbar_scan_image(scanner, image) > 0)
        for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image); s;
             s = zbar::zbar_symbol_next(s))
            texts.emplace_back(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s));
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return texts;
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

    double draw = 1e9, bareDraw = 1e9, tool = 1e9, read = 1e9, bareScan = 1e9, zbar = 1e9;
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

        t0 = Clock::now();
        for (int i = 0; i < kPictures; ++i)
            if (!bareQRPicture(link, 470)) failed = true;
        bareDraw = std::min(bareDraw, seconds(t0) / kPictures);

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

        t0 = Clock::now();
        for (int i = 0; i < kToolRuns; ++i) {
            const auto texts = bareRead(*frame);
            if (texts.empty() || texts.front() != link) failed = true;
        }
        bareScan = std::min(bareScan, seconds(t0) / kToolRuns);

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
        "drawing (%d pixels wide): %.2f ms a picture, libqrencode and cairo %.2f ms: %.2fx the "
        "anchor's time (target under 5 ms); the qrencode tool, a process each, "
        "%.2f ms\n",
        pixels, draw * 1000, bareDraw * 1000, draw / bareDraw, tool * 1000);
    std::printf(
        "reading a 640x480 frame: %.2f ms, libzbar on its luminance %.2f ms: %.2fx the anchor's "
        "time (at most 1.5x); the zbarimg tool, a process each, %.2f ms\n",
        read * 1000, bareScan * 1000, read / bareScan, zbar * 1000);
    const bool met = draw < 0.005 && read <= 1.5 * bareScan;
    return met ? 0 : 1;
}
