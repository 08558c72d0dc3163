/*
 * Drives the advertisement carousel under a virtual clock, checking when its timer turns pages,
 * how the dots follow, and that a swipe resets the count. It also checks that closing or dropping
 * the view stops the timer. Picture handling is followed through notifications: a request notice
 * asks for a missing picture, and a written notice makes the view reread the web picture folder on
 * disk. Counters for decodes and resamples show that each picture is decoded and scaled once until
 * its file changes, and that hidden pages are prepared ahead on the main run loop. Taps on a row
 * either go to the data's web delegate or, for `qiv_hot_ad_bar`, to the bar's delegate.
 */
#include "sections/lists/GRAdvertiseView.h"
#include "ui/image_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "gfx/image.h"
#include "sections/lists/GRAdvertiseIcon.h"
#include "sections/lists/qiv_hot_ad_bar.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "support/app_test.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/table_view_cell.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Records each link opened, in order. It also serves as the owner object when a test observes
// notifications.
struct CarouselWeb : setting_web_delegate, fnd::Object {
    std::vector<std::string> urls;
    void open_web_from_set_with_url(const std::string& url) override { urls.push_back(url); }
};

// Records every row index the bar reports. It is not an `fnd::Object`, so it is made with
// `std::make_shared`.
struct CarouselBarRecorder : qiv_hot_ad_bar_delegate {
    std::vector<int> rows;
    void qiv_hot_ad_bar_select_idx(int idx) override { rows.push_back(idx); }
};

// Gives ad `i` a picture address and a link both ending in `i`. A count of zero yields an empty
// array.
std::shared_ptr<GRAdvertiseData> carouselAds(int count) {
    auto data = fnd::make<GRAdvertiseData>();
    for (int i = 0; i < count; ++i) {
        auto ad = fnd::make<GRAdRequestObject>();
        ad->setAdImageStr("https://img.zorvan.example/carousel-" + std::to_string(i) + ".jpg");
        ad->setAdUrlStr("https://m.zorvan.example/event/" + std::to_string(i));
        data->adDataArray().push_back(ad);
    }
    return data;
}

class CarouselTest : public AppTest {
  protected:
    // The virtual clock makes `advance` fire the carousel timer deterministically. The screen
    // width doubles as the page width in `page`.
    void SetUp() override {
        AppTest::SetUp();
        useVirtualClock();
        width_ = ui::Screen::main().bounds().width();
    }
    // Also used for `qiv_hot_ad_bar`. The frame keeps a 640×250 shape, so a 640-wide screen gives
    // a height of 250. The layout pass makes the rows exist before any test looks for cells.
    template <class View = GRAdvertiseView>
    std::shared_ptr<View> make(int count) {
        auto view = fnd::make<View>();
        view->initWithFrame_data({0, 0, width_, width_ * 250 / 640}, carouselAds(count));
        view->tableView()->layoutIfNeeded();
        return view;
    }
    // Rounds the scroll offset to the nearest page. An offset of 1.6 widths gives 1.6 + 0.5 = 2.1,
    // which truncates to page 2.
    int page(const GRAdvertiseView& view) const {
        return static_cast<int>(view.tableView()->contentOffset().y / width_ + 0.5f);
    }
    float width_ = 0;
};

// The first tick at six seconds leaves page 0 showing but moves `scroll_idx` to 1. After that,
// each five-second step shows the next page and wraps: 1, 2, 0, 1.
TEST_F(CarouselTest, TurnsEveryFiveSecondsAfterTheFirstTen) {
    auto view = make(3);
    EXPECT_FALSE(view->pageControl()->isHidden());
    EXPECT_EQ(view->pageControl()->numberOfPages(), 3);
    ui::testing::advance(6);  // first tick: page 0 again
    EXPECT_EQ(page(*view), 0);
    EXPECT_EQ(view->scroll_idx(), 1);
    const std::vector<int> pages = {1, 2, 0, 1};
    for (int expected : pages) {
        ui::testing::advance(5);
        EXPECT_EQ(page(*view), expected);
        EXPECT_EQ(view->pageControl()->currentPage(), expected);
    }
}

// One advertisement hides the dots from the start, while zero shows them until `setData`. After
// `setData` both counts hide the dots, and 21 seconds move neither the page nor `scroll_idx`.
TEST_F(CarouselTest, OneOrNoAdvertisementNeverMoves) {
    struct Case {
        int count;
        bool dotsHiddenAtStart;
    };
    for (const Case& c : std::vector<Case>{{1, true}, {0, false}}) {
        SCOPED_TRACE(c.count);
        auto view = make(c.count);
        EXPECT_EQ(view->tableView()->numberOfRowsInSection(0), c.count);
        EXPECT_EQ(view->pageControl()->isHidden(), c.dotsHiddenAtStart);
        view->setData(carouselAds(c.count));
        EXPECT_TRUE(view->pageControl()->isHidden());
        ui::testing::advance(21);
        EXPECT_EQ(page(*view), 0);
        EXPECT_EQ(view->scroll_idx(), 0);
    }
}

// A swipe that lands on page 2 updates the dots at once. The next tick keeps page 2, and the one
// after wraps to page 0.
TEST_F(CarouselTest, ASwipeIsFollowedFromItsPage) {
    auto view = make(3);
    view->tableView()->setContentOffset({0, 2 * width_});
    view->scrollViewDidEndDecelerating(*view->tableView());
    EXPECT_EQ(view->pageControl()->currentPage(), 2);
    ui::testing::advance(6);
    EXPECT_EQ(page(*view), 2);  // the next tick stays
    ui::testing::advance(5);
    EXPECT_EQ(page(*view), 0);  // the one after turns on
}

// `close_timer` stops the turning. The second half shows the timer holds no strong reference: the
// view expires as soon as its last pointer goes, and the 20 seconds that follow must run without
// touching it.
TEST_F(CarouselTest, ClosedOrReleasedCarouselsStopTurning) {
    auto view = make(3);
    view->close_timer();
    EXPECT_FALSE(view->isTurning());
    ui::testing::advance(20);
    EXPECT_EQ(page(*view), 0);

    auto released = make(3);
    std::weak_ptr<GRAdvertiseView> weak = released;
    released.reset();
    EXPECT_TRUE(weak.expired());  // the timer does not keep it alive
    ui::testing::advance(20);
}

// Building the view must post at least one request naming the web folder as the place to write.
// The icon stays empty until the file exists and the written notice is posted. The reload runs as
// a queued main-loop task, so the tasks are drained and the table laid out again before the cell
// is fetched anew.
TEST_F(CarouselTest, PicturesAreAskedForAndShownWhenTheyArrive) {
    int requests = 0;
    auto counter = fnd::make<CarouselWeb>();
    fnd::NotificationCenter::defaultCenter().addObserver(
        counter, net_word_img_down_load::kPictureRequestNotification,
        [&requests](const fnd::Notification& n) {
            EXPECT_EQ(n.value["down_and_write_dir"], local_picture::web_folder());
            ++requests;
        });
    auto view = make(1);
    EXPECT_GE(requests, 1);
    auto cell = view->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    auto icon =
        std::dynamic_pointer_cast<GRAdvertiseIcon>(cell->viewWithTag(GRAdvertiseView::kIconTag));
    ASSERT_TRUE(icon);
    EXPECT_FALSE(icon->iconImageView()->image());

    fnd::file::createDirectories(local_picture::web_folder());
    auto file = local_picture::path(local_picture::web_folder(),
                                    view->data()->adDataArray()[0]->adImageStr());
    ASSERT_TRUE(gfx::Image::named("model_work_tool.png")->writePNG(*file));
    fnd::NotificationCenter::defaultCenter().post(
        net_word_img_down_load::kPictureWrittenNotification);
    fnd::RunLoop::main().drainTasks();  // the redraw is queued, never waited for
    view->tableView()->layoutIfNeeded();
    cell = view->tableView()->cellForRowAtIndexPath({0, 0});
    icon = std::dynamic_pointer_cast<GRAdvertiseIcon>(cell->viewWithTag(GRAdvertiseView::kIconTag));
    EXPECT_TRUE(icon->iconImageView()->image());
}

// Pages come back into view on every turn: a picture is decoded once, and again only when its
// file was written anew.
TEST_F(CarouselTest, PicturesAreDecodedOnceUntilTheirFileChanges) {
    auto view = make(2);
    fnd::file::createDirectories(local_picture::web_folder());
    std::vector<std::string> files;
    for (const auto& ad : view->data()->adDataArray()) {
        files.push_back(*local_picture::path(local_picture::web_folder(), ad->adImageStr()));
        ASSERT_TRUE(gfx::Image::filled(64, 25, gfx::Color::redColor())->writePNG(files.back()));
    }
    // Returns the picture in row 0's icon after layout, or null when the cell or icon is missing.
    auto shown = [&] {
        view->tableView()->layoutIfNeeded();
        auto cell = view->tableView()->cellForRowAtIndexPath({0, 0});
        if (!cell) return gfx::ImagePtr();
        auto icon = std::dynamic_pointer_cast<GRAdvertiseIcon>(
            cell->viewWithTag(GRAdvertiseView::kIconTag));
        return icon ? icon->iconImageView()->image() : gfx::ImagePtr();
    };
    view->tableView()->reloadData();
    auto first = shown();
    ASSERT_TRUE(first);
    struct Step {
        const char* name;
        std::function<void()> make;
        bool samePicture;
        int pixelWidth;
    };
    // Turning for 16 seconds shows page 1 and returns to page 0, and a reload rebuilds the cell.
    // Neither should decode again, so the same image object must come back. Writing an
    // 80-pixel-wide picture over the file must yield a new image of that width.
    const std::vector<Step> steps = {
        {"turned away and back",
         [&] {
             ui::testing::advance(16);  // page 1, then page 0 again
             ASSERT_EQ(page(*view), 0);
         },
         true, 64},
        {"reloaded", [&] { view->tableView()->reloadData(); }, true, 64},
        {"its file written anew",
         [&] {
             ASSERT_TRUE(gfx::Image::filled(80, 31, gfx::Color::blueColor())->writePNG(files[0]));
             view->tableView()->reloadData();
         },
         false, 80},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.make();
        auto now = shown();
        ASSERT_TRUE(now);
        // Pointer identity stands for "not decoded again": a fresh decode of the same file would
        // be a different object.
        EXPECT_EQ(now == first, step.samePicture);
        EXPECT_EQ(now->pixelWidth(), step.pixelWidth);
    }
}

// A damaged picture (a download cut short) is tried once, not at every turn, and shows once
// its file is written whole.
TEST_F(CarouselTest, ADamagedPictureIsDecodedOnceUntilItsFileChanges) {
    auto view = make(2);
    fnd::file::createDirectories(local_picture::web_folder());
    const auto file = *local_picture::path(local_picture::web_folder(),
                                           view->data()->adDataArray()[0]->adImageStr());
    // The file's contents cannot be decoded into a picture.
    ASSERT_TRUE(fnd::file::writeAtomic(file, "\xff\xd8\xff not the rest of a JPEG"));
    auto shown = [&] {
        view->tableView()->reloadData();
        view->tableView()->layoutIfNeeded();
        auto cell = view->tableView()->cellForRowAtIndexPath({0, 0});
        auto icon = cell ? std::dynamic_pointer_cast<GRAdvertiseIcon>(
                               cell->viewWithTag(GRAdvertiseView::kIconTag))
                         : nullptr;
        return icon ? icon->iconImageView()->image() : gfx::ImagePtr();
    };
    // The decode counter is shared across views, so only its growth from here is compared. Two
    // reloads of the damaged file add one decode, not two. Once a whole picture replaces the file,
    // it shows at its 64-pixel width.
    const int before = GRAdvertiseView::picturesDecodedForAPage();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(shown());
    EXPECT_EQ(GRAdvertiseView::picturesDecodedForAPage(), before + 1);
    ASSERT_TRUE(gfx::Image::filled(64, 25, gfx::Color::redColor())->writePNG(file));
    auto whole = shown();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->pixelWidth(), 64);
}

// A turn slides the pages across the screen frame after frame: each picture is scaled to the
// page once, and every frame after copies that (a quarter-turned pager keeps its pages on the
// pixel grid).
TEST_F(CarouselTest, EachPictureIsScaledOncePerSizeWhileTurning) {
    auto view = make(3);
    fnd::file::createDirectories(local_picture::web_folder());
    int n = 0;
    for (const auto& ad : view->data()->adDataArray()) {
        const std::string demo = fnd::Bundle::main().path() + "/demo/pictures/home-advert-" +
                                 std::to_string(++n) + ".jpg";
        auto bytes = fnd::file::read(demo);
        ASSERT_TRUE(bytes) << demo;
        ASSERT_TRUE(fnd::file::writeAtomic(
            *local_picture::path(local_picture::web_folder(), ad->adImageStr()), *bytes));
    }
    view->tableView()->reloadData();
    view->tableView()->layoutIfNeeded();
    const auto before = ui::ImageView::picturesResampled();
    ASSERT_TRUE(ui::render(*view));
    ASSERT_GE(ui::ImageView::picturesResampled(), before + 1);  // 620 x 290 onto 640 x 250
    // Three turns, every page shown: frames at 30 a second through each slide.
    ui::testing::advance(9.9);  // just before the turn to page 1
    for (int turn = 0; turn < 3; ++turn) {
        for (int frame = 0; frame < 18; ++frame) {
            ui::testing::advance(1.0 / 30);
            ASSERT_TRUE(ui::render(*view));
        }
        ui::testing::advance(5 - 0.6);
    }
    EXPECT_EQ(page(*view), 0);  // back at the first after showing the other two
    // Three pictures allow at most three resamples over all 54 rendered frames, one per picture at
    // the page size.
    EXPECT_LE(ui::ImageView::picturesResampled(), before + 3);
}

// When the carousel is made or a picture arrives, the pictures of the pages not showing are
// asked for when missing and decoded when on disk: each page slides in with its picture, and
// only the page shown first decodes its own as it is built.
TEST_F(CarouselTest, PagesNotShowingHaveTheirPicturesDecodedAhead) {
    fnd::file::createDirectories(local_picture::web_folder());
    const auto ads = carouselAds(3);
    // Copies demo picture n+1 into the file that ad n's address maps to in the web folder.
    const auto fetch = [&](int n) {
        auto bytes = fnd::file::read(fnd::Bundle::main().path() + "/demo/pictures/home-advert-" +
                                     std::to_string(n + 1) + ".jpg");
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(fnd::file::writeAtomic(
            *local_picture::path(local_picture::web_folder(), ads->adDataArray()[n]->adImageStr()),
            *bytes));
    };
    fetch(0);
    fetch(1);  // the third arrives later
    std::vector<std::string> asked;
    auto listener = fnd::make<CarouselWeb>();
    fnd::NotificationCenter::defaultCenter().addObserver(
        listener, net_word_img_down_load::kPictureRequestNotification,
        [&asked](const fnd::Notification& n) { asked.push_back(n.value["data_url"]); });
    const int before = GRAdvertiseView::picturesDecodedForAPage();
    auto view = fnd::make<GRAdvertiseView>();
    view->initWithFrame_data({0, 0, width_, width_ * 250 / 640}, ads);
    view->tableView()->layoutIfNeeded();
    // Decoding ahead is queued on the main run loop. It is pending right after layout and finished
    // once the queued tasks are drained.
    const auto waitForDecoding = [&] {
        EXPECT_TRUE(view->isDecodingAhead());
        fnd::RunLoop::main().drainTasks();  // queued, between frames
        EXPECT_FALSE(view->isDecodingAhead());
    };
    waitForDecoding();
    // Other pictures written meanwhile (heads, chat) do not ask for it again.
    fnd::NotificationCenter::defaultCenter().post(
        net_word_img_down_load::kPictureWrittenNotification);
    fnd::RunLoop::main().drainTasks();
    // Only the third picture, the one missing from disk, was asked for, and it was asked for once
    // even though another write was announced in between.
    EXPECT_EQ(asked, std::vector<std::string>{ads->adDataArray()[2]->adImageStr()});
    fetch(2);
    fnd::NotificationCenter::defaultCenter().post(
        net_word_img_down_load::kPictureWrittenNotification);
    fnd::RunLoop::main().drainTasks();
    waitForDecoding();

    // The same two-turn frame walk as the scaling test, reading the picture on the page showing
    // after each slide.
    std::vector<int> widths;
    ASSERT_TRUE(ui::render(*view));
    ui::testing::advance(9.9);
    for (int turn = 0; turn < 2; ++turn) {
        for (int frame = 0; frame < 18; ++frame) {
            ui::testing::advance(1.0 / 30);
            ASSERT_TRUE(ui::render(*view));
        }
        auto cell = view->tableView()->cellForRowAtIndexPath({0, page(*view)});
        ASSERT_TRUE(cell);
        auto icon = std::dynamic_pointer_cast<GRAdvertiseIcon>(
            cell->viewWithTag(GRAdvertiseView::kIconTag));
        ASSERT_TRUE(icon && icon->iconImageView()->image());
        widths.push_back(icon->iconImageView()->image()->pixelWidth());
        ui::testing::advance(5 - 0.6);
    }
    EXPECT_EQ(widths, (std::vector<int>{620, 620}));  // pages 1 and 2 showed their pictures
    // Pages 1 and 2 were ready before they slid in, so only page 0 counted a decode while its row
    // was built.
    EXPECT_EQ(GRAdvertiseView::picturesDecodedForAPage(), before + 1);  // the first page's
}

// The worker posts the written notice, and `join` then blocks the main thread until the worker
// ends. Posting must therefore only queue work for the main thread; the drain afterwards runs that
// work.
TEST_F(CarouselTest, AnAnnouncementFromAWorkerNeverWaitsForTheMainThread) {
    auto view = make(1);
    std::thread worker([] {
        fnd::NotificationCenter::defaultCenter().post(
            net_word_img_down_load::kPictureWrittenNotification);
    });
    worker.join();  // the main thread waits here, so a worker waiting for it would never end
    fnd::RunLoop::main().drainTasks();
    EXPECT_TRUE(view->tableView());
}

// Row 2 opens link 2. Row 7 is past the three advertisements and opens nothing. On the bar, a
// selected row goes to the bar's delegate with its index and opens no link, so the list still
// holds one address.
TEST_F(CarouselTest, TapsOpenTheLinkOrReachTheBar) {
    auto web = fnd::make<CarouselWeb>();
    auto view = make(3);
    view->data()->setWeb_delegate(web);
    view->tableView_didSelectRowAtIndexPath(*view->tableView(), {0, 2});
    view->tableView_didSelectRowAtIndexPath(*view->tableView(), {0, 7});  // gone: ignored
    EXPECT_EQ(web->urls, std::vector<std::string>{"https://m.zorvan.example/event/2"});

    auto bar = make<qiv_hot_ad_bar>(3);
    auto recorder = std::make_shared<CarouselBarRecorder>();
    bar->setBar_delegate(recorder);
    bar->data()->setWeb_delegate(web);
    bar->tableView_didSelectRowAtIndexPath(*bar->tableView(), {0, 1});
    EXPECT_EQ(recorder->rows, std::vector<int>{1});
    EXPECT_EQ(web->urls.size(), 1u);
}

}  // namespace
}  // namespace zorvan::testing
