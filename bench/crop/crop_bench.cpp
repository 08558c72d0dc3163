// The crop screen's path from a file to the picture that is uploaded, on a generated
// 4000 × 3000 photo JPEG: decode, open the crop screen with the cover frame (shape 1), confirm
// at its minimum zoom (the cover frame takes the photo's full height), the 640 rule and a JPEG
// at quality 0.9. The anchor is the same region cut by `djpeg -crop` piped to
// `cjpeg -quality 90`. Each runs in a child process of its own (wall time and peak resident
// memory from wait4), five times in turn, keeping each one's fastest; the summary gives the ratio
// of times (target: at most 2) and our peak over the decoded bitmap (target: at most 3).
//   bench_crop            the summary
//   bench_crop --child F O  one crop of file F written to O (what the summary times)
//   bench_crop --make F     writes the generated photo to F
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "gfx/image.h"
#include "pictures/GRCropViewController.h"
#include "support/app_test.h"
#include "ui/screen.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kRounds = 5;

// Smooth light with fine grain, so the JPEG has a photo's size and detail.
std::string photoJpeg() {
    std::vector<std::uint8_t> rgba(std::size_t(kWidth) * kHeight * 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28) - 8;
            std::uint8_t* p = &rgba[(std::size_t(y) * kWidth + x) * 4];
            p[0] = std::uint8_t(std::clamp(x * 200 / kWidth + 30 + grain, 0, 255));
            p[1] = std::uint8_t(std::clamp(y * 180 / kHeight + 40 + grain, 0, 255));
            p[2] = std::uint8_t(std::clamp(((x / 150 + y / 150) % 2) * 60 + 90 + grain, 0, 255));
            p[3] = 255;
        }
    return gfx::Image::fromRGBA(kWidth, kHeight, rgba.data())->encodeJPEG(0.9f);
}

struct Receiver : zorvan::GRCropViewControllerDelegate {
    gfx::ImagePtr result;
    void cropController_didFinishWithImage(zorvan::GRCropViewController&,
                                           const gfx::ImagePtr& image) override {
        result = image;
    }
};

// One crop of the file, written where the upload would take it from.
int cropChild(const std::string& path, const std::string& out) {
    fnd::RunLoop::main().bindToCurrentThread();
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    auto t0 = Clock::now();
    auto image = gfx::Image::fromFile(path);
    if (!image) return 1;
    auto t1 = Clock::now();
    auto receiver = std::make_shared<Receiver>();
    auto controller = zorvan::GRCropViewController::create(std::move(image), 1);
    controller->setDelegate(receiver);
    controller->cropViewCrop(*controller->cropView()->confirmButton());
    if (!receiver->result) return 2;
    auto t2 = Clock::now();
    auto bytes = receiver->result->encodeJPEG(0.9f);
    auto t3 = Clock::now();
    if (std::getenv("CROP_BENCH_STEPS"))
        std::fprintf(stderr, "decode %.1f crop %.1f encode %.1f ms\n",
                     std::chrono::duration<double>(t1 - t0).count() * 1000,
                     std::chrono::duration<double>(t2 - t1).count() * 1000,
                     std::chrono::duration<double>(t3 - t2).count() * 1000);
    return fnd::file::writeAtomic(out, bytes) ? 0 : 3;
}

struct Run {
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
};

Run spawnAndWait(const std::vector<std::string>& argv, const char* program) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Run run;
    pid_t child = 0;
    auto t0 = Clock::now();
    if (posix_spawn(&child, program, nullptr, nullptr, args.data(), environ) != 0) return run;
    rusage usage{};
    wait4(child, &run.status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    run.peakKb = usage.ru_maxrss;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return cropChild(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0)
        return fnd::file::writeAtomic(argv[2], photoJpeg()) ? 0 : 1;

    zorvan::testing::TempDir dir;
    const std::string source = dir.file("photo.jpg");
    // Made in a child: Linux keeps a process's peak resident size across exec, so the parent
    // stays small for the children's figures to be their own.
    if (spawnAndWait({"bench_crop", "--make", source}, "/proc/self/exe").status != 0) return 1;

    // The region the cover frame takes at minimum zoom on a 320 × 568 screen.
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    auto probe =
        zorvan::GRCropViewController::create(gfx::Image::filled(4, 3, gfx::Color::whiteColor()), 1);
    gfx::Rect rect = zorvan::GRCropViewController::pixelRectOfImage(
        {float(kWidth), float(kHeight)}, probe->cropView()->imageView()->frame(),
        probe->cropView()->chooseFrame());
    const int cx = int(-rect.x()), cy = int(-rect.y());
    const int cw = int(rect.width()), ch = int(rect.height());
    char crop[64];
    std::snprintf(crop, sizeof crop, "%dx%d+%d+%d", cw, ch, cx, cy);

    // Ours: decode, crop, 640 rule and the JPEG, as the upload gets it. The two alternate, and
    // each keeps its fastest of a few runs, so a busy machine's pauses fall out of the figures.
    const std::string anchorCmd = std::string("djpeg -crop ") + crop + " \"" + source +
                                  "\" | cjpeg -quality 90 > \"" + dir.file("anchor.jpg") + "\"";
    Run ours, anchor;
    for (int round = 0; round < kRounds; ++round) {
        Run o =
            spawnAndWait({"bench_crop", "--child", source, dir.file("ours.jpg")}, "/proc/self/exe");
        Run a = spawnAndWait({"sh", "-c", anchorCmd}, "/bin/sh");
        if (o.status != 0 || a.status != 0) {
            ours = o.status != 0 ? o : ours;
            anchor = a.status != 0 ? a : anchor;
            break;
        }
        if (round == 0 || o.seconds < ours.seconds) ours = o;
        if (round == 0 || a.seconds < anchor.seconds) anchor = a;
    }

    const double decodedMb = double(kWidth) * kHeight * 4 / (1024.0 * 1024.0);
    std::printf("crop region %s of %dx%d\n", crop, kWidth, kHeight);
    std::printf("ours   %.1f ms (status %d), peak %.1f MB\n", ours.seconds * 1000, ours.status,
                ours.peakKb / 1024.0);
    std::printf("anchor %.1f ms (status %d), peak %.1f MB\n", anchor.seconds * 1000, anchor.status,
                anchor.peakKb / 1024.0);
    std::printf("time ratio ours/anchor %.2f (target <= 2)\n",
                anchor.seconds > 0 ? ours.seconds / anchor.seconds : 0);
    std::printf("peak over decoded bitmap (%.1f MB) %.2f (target <= 3)\n", decodedMb,
                ours.peakKb / 1024.0 / decodedMb);
    return ours.status == 0 && anchor.status == 0 ? 0 : 1;
}
