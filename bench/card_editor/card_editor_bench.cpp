// The card editors at 320x568 on one core, against a plain-HTTP loopback service stand-in:
// (1) the works upload road for 15 pictures 640 wide, from uploadImageWithImageArray to the
// applied answer (record written, local copies stored), beside an anchor made of the same work
// done bare in the same iteration: every picture encoded at 0.95 and at 1.0, the first set
// zipped, and one libcurl multipart POST of the zip. The ratio should stay within 1.3. Also the
// longest single main-queue task of the road, and the process's peak resident size after each
// half (the peak only grows, so the anchor's figure is an upper bound of its own).
// (2) the info page's main-thread time for one picture announcement with the bundled province
// and city tables: at most 4 ms.
// (3) the absolute frame time of the info page drawn whole (budget 4 ms).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/zip_writer.h"
#include "common/frame_time.h"
#include "common/pin_one_core.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/text_measurer.h"
#include "net/reachability.h"
#include "sections/card_editor/InfoEditorController.h"
#include "sections/card_editor/card_picture_upload.h"
#include "service/local_picture.h"
#include "service/picture_download.h"
#include "support/app_test.h"
#include "support/service_stub.h"
#include "ui/action_sheet.h"
#include "ui/screen.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;
zorvan::testing::ServiceStub* service = nullptr;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A photograph-like picture: noise compresses as poorly as a real one.
gfx::ImagePtr noisePicture(int seed, int width, int height) {
    std::mt19937 random(static_cast<unsigned>(seed));
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (std::size_t p = 0; p < rgba.size(); p += 4) {
        rgba[p] = static_cast<std::uint8_t>(random());
        rgba[p + 1] = static_cast<std::uint8_t>(random() % 128 + p % 97);
        rgba[p + 2] = static_cast<std::uint8_t>(seed * 37);
        rgba[p + 3] = 255;
    }
    return gfx::Image::fromRGBA(width, height, rgba.data());
}

// Runs main-queue tasks until `done`, keeping the longest single task.
template <typename Done>
double runMainUntil(Done done) {
    double longest = 0;
    while (!done()) {
        auto t0 = Clock::now();
        const bool ran = fnd::RunLoop::main().runOnce(0.001);
        if (ran) longest = std::max(longest, seconds(t0, Clock::now()));
    }
    return longest;
}

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// The anchor: the road's work done bare.
void anchor(const std::vector<gfx::ImagePtr>& pictures, const std::string& url) {
    std::vector<std::string> jpegs;
    for (const auto& picture : pictures) {
        jpegs.push_back(picture->encodeJPEG(0.95f));
        benchmark::DoNotOptimize(picture->encodeJPEG(1.0f));
    }
    const std::string zip = fnd::Sandbox::tmpPath("anchor.zip");
    zorvan::zip_writer writer;
    writer.open(zip);
    for (std::size_t i = 0; i < jpegs.size(); ++i)
        writer.addData(jpegs[i], "p" + std::to_string(i) + ".jpg");
    writer.close();
    CURL* easy = curl_easy_init();
    curl_mime* form = curl_mime_init(easy);
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"os", "iphone"}, {"client_ver", "1.0.0"}, {"drosk_id", "1001"}, {"hash", "x"}}) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, name);
        curl_mime_data(part, value, CURL_ZERO_TERMINATED);
    }
    curl_mimepart* file = curl_mime_addpart(form);
    curl_mime_name(file, "opus");
    curl_mime_filedata(file, zip.c_str());
    curl_mime_type(file, "application/zip");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_perform(easy);
    curl_mime_free(form);
    curl_easy_cleanup(easy);
    fnd::file::removeAll(zip);
}

void BM_WorksUploadBesideAnchor(benchmark::State& state) {
    std::vector<gfx::ImagePtr> pictures;
    for (int i = 0; i < 15; ++i)
        pictures.push_back(noisePicture(i, 640, 853));
    const std::string url = service->base("api") + "/mobile_app/upload/upload_pic.php";
    auto host = std::make_shared<ui::ViewController>();
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    auto road = zorvan::card_picture_upload::create(host);
    double roadSeconds = 0, anchorSeconds = 0, longestTask = 0, roadPeak = 0;
    for (auto _ : state) {
        auto record = std::make_shared<zorvan::ModelCardEditorObject>();
        record->setPictureNum(15);
        record->setPostPictureUrl(url);
        road->setRecord(record);
        road->uploadPicture();  // works, through the choice sheet, which is then dropped
        for (auto& sheet : ui::ActionSheet::visibleActionSheets())
            sheet->dismissWithClickedButtonIndex_animated(2, false);
        auto t0 = Clock::now();
        road->uploadImageWithImageArray(pictures);
        longestTask = std::max(longestTask, runMainUntil([&] { return !road->isUploading(); }));
        auto t1 = Clock::now();
        if (record->worksArray().size() != pictures.size()) {
            state.SkipWithError("upload failed");
            break;
        }
        roadPeak = peakMegabytes();
        anchor(pictures, url);
        auto t2 = Clock::now();
        roadSeconds += seconds(t0, t1);
        anchorSeconds += seconds(t1, t2);
    }
    const double n = double(state.iterations());
    state.counters["road_ms"] = roadSeconds * 1000 / n;
    state.counters["anchor_ms"] = anchorSeconds * 1000 / n;
    state.counters["road_over_anchor"] = anchorSeconds > 0 ? roadSeconds / anchorSeconds : 0;
    state.counters["longest_main_task_ms"] = longestTask * 1000;
    state.counters["peak_mb_after_road"] = roadPeak;
    state.counters["peak_mb_after_anchor"] = peakMegabytes();
}
BENCHMARK(BM_WorksUploadBesideAnchor)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InfoPageRefreshOnAnnouncement(benchmark::State& state) {
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    auto page = std::make_shared<zorvan::InfoEditorController>();
    auto record = std::make_shared<zorvan::ModelCardEditorObject>();
    record->setNickName("小美");
    record->setLocationId("101010001");
    record->setRemark("周末有空，可以拍外景");
    record->setHeadImgStr("https://img.zorvan.example/pictures/head-0001.jpg");
    zorvan::card_picture_upload::generateLocalUrlAndArchiveWithUrl_image(record->headImgStr(),
                                                                         noisePicture(1, 160, 160));
    window->addSubview(page->view());
    page->reloadInfoDataWithObject(record);
    window->layoutIfNeeded();
    for (auto _ : state) {
        fnd::NotificationCenter::defaultCenter().postValue(
            zorvan::picture_download::kWrittenNotification, record->headImgStr());
        while (fnd::RunLoop::main().runOnce(0)) {
        }
        window->layoutIfNeeded();
    }
    bench_common::printFrameTime("card editor, info page",
                                 bench_common::measureStillFrames(*window));
}
BENCHMARK(BM_InfoPageRefreshOnAnnouncement)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

int main(int argc, char** argv) {
    bench_support::pinToOneCore();
    fnd::RunLoop::main().bindToCurrentThread();
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::Mobile);
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    zorvan::testing::ServiceStub stub(false);
    service = &stub;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
