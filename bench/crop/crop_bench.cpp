// Two picture paths on a generated 4000 × 3000 photo JPEG, each against a command-line anchor:
// (a) the crop screen's path from a file to the picture that is uploaded: the library's picture
//     (handed over encoded, as the picker does), the crop screen with the cover frame (shape 1)
//     confirmed at its minimum zoom (the cover frame takes the photo's full height), the 640
//     rule and a JPEG at quality 0.9; the anchor is
//     the same region cut by `djpeg -crop`, scaled by `pamscale` to the size ours comes out at
//     and encoded by `cjpeg -quality 90`.
// (b) one multi-picker pick of the photo marked as turned right (EXIF 6): the library's
//     picture (handed over encoded), upright and capped at 640, its 240-pixel digest copy as JPEG
//     and its MD5; the anchor is `djpeg -scale 1/4`, `pamflip -cw`, `pamscale -xyfit 640 640`,
//     `pamscale -xyfit 240 240`, `cjpeg -quality 90` and `md5sum`.
// Each runs in a child process of its own (wall time and peak resident memory from wait4), five
// times in turn, keeping each one's fastest; the summary gives the ratio of times (target: at
// most 1.5) and our peak over the decoded bitmap (target: at most 3).
//   bench_crop              the summary
//   bench_crop --child F O  one crop of file F written to O (what (a) times)
//   bench_crop --pick F     one pick of file F (what (b) times)
//   bench_crop --make F [E] writes the generated photo to F, with EXIF orientation E if given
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
#include "kit/pictures/GRCropViewController.h"
#include "kit/pictures/pin_jie_select_view_base.h"
#include "media/photo_library.h"
#include "platform/gfx/gfx_test_util.h"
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
    // As the picker hands it to the crop screen: still encoded, decoded only as large as needed.
    auto image = media::PhotoLibrary::picture(path);
    if (!image || image->size().width != kWidth) return 1;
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

// One pick as the multi-picker takes it: the library's picture as it hands it over (still
// encoded), then the pick's job, which decodes it only as large as the capped copy needs.
int pickChild(const std::string& path) {
    auto t0 = Clock::now();
    auto picked = media::PhotoLibrary::picture(path);
    if (!picked || picked->orientation() != gfx::ImageOrientation::Right) return 1;
    auto t1 = Clock::now();
    auto kept = zorvan::pin_jie_select_view_base::normalised_img(picked);
    picked.reset();
    if (!kept || std::max(kept->size().width, kept->size().height) != 640) return 2;
    auto t2 = Clock::now();
    auto name = zorvan::pin_jie_select_view_base::digest_name(kept);
    if (name.size() != 36) return 3;
    auto t3 = Clock::now();
    if (std::getenv("CROP_BENCH_STEPS"))
        std::fprintf(stderr, "pick: library %.1f decode+upright+cap %.1f digest %.1f ms\n",
                     std::chrono::duration<double>(t1 - t0).count() * 1000,
                     std::chrono::duration<double>(t2 - t1).count() * 1000,
                     std::chrono::duration<double>(t3 - t2).count() * 1000);
    return 0;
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

// Ours and the anchor alternate, and each keeps its fastest of a few runs, so a busy
// machine's pauses fall out of the figures. Prints the comparison; false when a run failed.
bool compare(const char* title, const std::vector<std::string>& ours,
             const std::string& anchorCmd) {
    Run best, anchor;
    for (int round = 0; round < kRounds; ++round) {
        Run o = spawnAndWait(ours, "/proc/self/exe");
        Run a = spawnAndWait({"sh", "-c", anchorCmd}, "/bin/sh");
        if (o.status != 0 || a.status != 0) {
            best = o.status != 0 ? o : best;
            anchor = a.status != 0 ? a : anchor;
            break;
        }
        if (round == 0 || o.seconds < best.seconds) best = o;
        if (round == 0 || a.seconds < anchor.seconds) anchor = a;
    }
    const double decodedMb = double(kWidth) * kHeight * 4 / (1024.0 * 1024.0);
    std::printf("%s\n", title);
    std::printf("  ours   %.1f ms (status %d), peak %.1f MB\n", best.seconds * 1000, best.status,
                best.peakKb / 1024.0);
    std::printf("  anchor %.1f ms (status %d), peak %.1f MB\n", anchor.seconds * 1000,
                anchor.status, anchor.peakKb / 1024.0);
    std::printf("  time ratio ours/anchor %.2f (target <= 1.5)\n",
                anchor.seconds > 0 ? best.seconds / anchor.seconds : 0);
    std::printf("  peak over decoded bitmap (%.1f MB) %.2f (target <= 3)\n", decodedMb,
                best.peakKb / 1024.0 / decodedMb);
    return best.status == 0 && anchor.status == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return cropChild(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--pick") == 0) return pickChild(argv[2]);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--make") == 0) {
        std::string jpeg = photoJpeg();
        if (argc == 4)
            jpeg = gfx::testing::jpegWithExifOrientation(jpeg, std::uint16_t(std::atoi(argv[3])));
        return fnd::file::writeAtomic(argv[2], jpeg) ? 0 : 1;
    }

    zorvan::testing::TempDir dir;
    const std::string source = dir.file("photo.jpg");
    const std::string turned = dir.file("turned.jpg");
    // Made in a child: Linux keeps a process's peak resident size across exec, so the parent
    // stays small for the children's figures to be their own.
    if (spawnAndWait({"bench_crop", "--make", source}, "/proc/self/exe").status != 0) return 1;
    if (spawnAndWait({"bench_crop", "--make", turned, "6"}, "/proc/self/exe").status != 0) return 1;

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
    char title[128];
    std::snprintf(title, sizeof title, "(a) crop region %s of %dx%d", crop, kWidth, kHeight);

    // The anchor scales its cut to the size ours comes out at (one run of ours tells it).
    if (spawnAndWait({"bench_crop", "--child", source, dir.file("ours.jpg")}, "/proc/self/exe")
            .status != 0)
        return 1;
    auto out = gfx::Image::fromFile(dir.file("ours.jpg"));
    if (!out) return 1;
    const std::string cropAnchor = std::string("djpeg -crop ") + crop + " \"" + source +
                                   "\" | pamscale -width " + std::to_string(out->pixelWidth()) +
                                   " -height " + std::to_string(out->pixelHeight()) +
                                   " | cjpeg -quality 90 > \"" + dir.file("anchor.jpg") + "\"";
    const bool a =
        compare(title, {"bench_crop", "--child", source, dir.file("ours.jpg")}, cropAnchor);
    // Decoded a quarter, turned upright, capped at 640, its 240-pixel copy as JPEG and its MD5.
    const std::string pickAnchor = "djpeg -scale 1/4 \"" + turned +
                                   "\" | pamflip -cw | pamscale -xyfit 640 640 | pamscale -xyfit "
                                   "240 240 | cjpeg -quality 90 | md5sum > \"" +
                                   dir.file("anchor_pick.md5") + "\"";
    const bool b = compare("(b) multi-picker pick of the photo turned right (EXIF 6)",
                           {"bench_crop", "--pick", turned}, pickAnchor);
    return a && b ? 0 : 1;
}
