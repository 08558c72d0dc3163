/*
 * Tests the full-screen picture browser. Each test opens a GRTableViewHandler over a 320 × 568
 * window, giving it addresses, a page-indicator type, a first row and a cache-folder type, then
 * checks its pages, indicators, loading states and gestures. The fixture releases the shared image
 * model, loader and image cache before and after every test, so pictures seeded by cached() and
 * the folder type chosen by one test do not carry into the next. Pictures stored by cached() are
 * shown without a fetch, while other addresses are served by HttpServer routes. Timed behaviour
 * such as tap recognition and scrolling is driven by advancing the test clock, and network results
 * are awaited by running the main run loop until a condition holds.
 */
#include "kit/GRTableViewHandler.h"

#include <gtest/gtest.h>

#include "fnd/run_loop.h"
#include "gfx/context.h"
#include "gfx/pango_text_measurer.h"
#include "kit/GRImageZoomHandler.h"
#include "kit/GRPageControl.h"
#include "kit/GRPageNumControl.h"
#include "kit/GRProgressView.h"
#include "kit/GRTableViewCellHandler.h"
#include "platform/ui/ui_test.h"
#include "service/GRImageModel.h"
#include "service/PixlodeImageCache.h"
#include "service/PixlodeManager.h"
#include "support/fixture_people.h"
#include "support/http_server.h"
#include "support/screens.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace {

using namespace zorvan;
using zorvan::testing::HttpServer;
using zorvan::testing::Reply;

// Draws a w × h landscape: a sky fill, a green band over the lower 35% starting at 65% of the
// height, and a yellow ellipse. For 40 × 30 the band starts at y 19.5 and the ellipse is 6 × 6 at
// (26, 4.5). Tests use the sky colour to tell pictures apart.
gfx::ImagePtr scene(int w, int h, const gfx::Color& sky) {
    gfx::Context c({float(w), float(h)}, 1, true);
    c.setFillColor(sky);
    c.fillRect({0, 0, float(w), float(h)});
    c.setFillColor(gfx::Color::rgb255(70, 140, 70));
    c.fillRect({0, h * 0.65f, float(w), h * 0.35f});
    c.setFillColor(gfx::Color::rgb255(250, 220, 90));
    c.fillEllipse({w * 0.65f, h * 0.15f, h * 0.2f, h * 0.2f});
    return c.makeImage();
}

// Counts stop requests and detaches the browser on each one, which is why a closed browser's
// superview() reads as null afterwards.
struct HandlerOwner : GRTableViewHandlerDelegate {
    int stops = 0;
    void imagePreviewStop(GRTableViewHandler& browser) override {
        ++stops;
        browser.removeFromSuperview();
    }
};

// Records turn requests in the order they arrive, so a case can compare the whole list against
// either no turn or exactly one.
struct FlingRecorder : qiv_scan_scroll_delegate {
    std::vector<std::string> turns;
    void scroll_to_left() override { turns.push_back("left"); }
    void scroll_to_right() override { turns.push_back("right"); }
};

// 320 × 568: a page is 320 + 20 points wide with its gap.
// The cached pictures are as large as a page shows them (320 points wide at 2x), so the
// browser's picture is not an enlarged thumbnail.
constexpr gfx::Size kCachedPicture{640, 480};

class ImageBrowserTest : public zorvan::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Releasing the shared objects before the base setup means nothing a previous test stored
        // or configured is still held.
        releaseAll();
    }
    void TearDown() override {
        releaseAll();
        UiTest::TearDown();
    }
    static void releaseAll() {
        GRImageModel::releaseShareImageModel();
        PixlodeManager::releaseSharedManager();
        PixlodeImageCache::releaseSharedImageCache();
    }
    // Addresses whose pictures the loader already holds in memory.
    std::vector<std::string> cached(int count) {
        std::vector<std::string> urls;
        for (int i = 0; i < count; ++i) {
            urls.push_back(server_.url("/cached" + std::to_string(i) + ".jpg"));
            // Index i uses fixture person i % 8, so up to eight pictures come from different
            // people. Each picture is cropped to kCachedPicture, which lets tests recognise it
            // later by its 640-pixel width.
            PixlodeImageCache::sharedImageCache()->storeImage_forKey_toDisk(
                zorvan::testing::fixturePictureCropped(
                    "work-" + zorvan::testing::fixturePeople()[std::size_t(i) % 8].id + "-2.jpg",
                    kCachedPicture),
                urls.back(), false);
        }
        return urls;
    }
    // Builds the model, creates the browser at window size with owner_ as its delegate, attaches
    // it, sets the addresses, and then lays out both the browser and its table. After that, page()
    // can find cells and the content offset already reflects the first row.
    std::shared_ptr<GRTableViewHandler> open(std::vector<std::string> urls, int type = 0,
                                             int first = 0, int cacheType = 0) {
        auto model = fnd::make<GRTableViewHandlerModel>();
        model->setTableViewFirstShowRow(first);
        model->setPageControlType(type);
        model->setImageCachePathType(cacheType);
        auto browser = GRTableViewHandler::create({0, 0, 320, 568}, owner_, model);
        window().addSubview(browser);
        browser->setImageArr(std::move(urls));
        browser->layoutIfNeeded();
        browser->tableView()->layoutIfNeeded();
        return browser;
    }
    // Returns null when no cell comes back for the row or the cell is not a
    // GRTableViewCellHandler.
    static std::shared_ptr<GRTableViewCellHandler> page(GRTableViewHandler& browser, int row) {
        return std::dynamic_pointer_cast<GRTableViewCellHandler>(
            browser.tableView()->cellForRowAtIndexPath(
                ui::IndexPath::indexPathForRow_inSection(row, 0)));
    }
    // Reads the y offset of the table's own scroll axis, although the swipe test turns pages with
    // a leftward finger move. With a page length of 340, an offset of 680 gives 2.
    static float shownPage(const GRTableViewHandler& browser) {
        return browser.tableView()->contentOffset().y / browser.pageLength();
    }
    void save(const std::string& name) {
        // The Pango measurer stays in scope only for the render, so labels in the PNG are laid out
        // with Pango text metrics.
        gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
        auto picture = ui::render(window());
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->writePNG(zorvan::testing::screenPath(name)));
    }

    HttpServer server_;
    std::shared_ptr<HandlerOwner> owner_ = std::make_shared<HandlerOwner>();
};

TEST_F(ImageBrowserTest, FirstIndexIsClampedToTheList) {
    struct Case {
        int first;
        int page;
    };
    // Type 1 is used because it shows the number control. Row -3 clamps to 0 and row 9 clamps to
    // 2, the last of three. The model's row is rewritten to the clamped value, and the control
    // shows the page plus one over the count, so 9 becomes "3/3".
    for (const Case& c : std::vector<Case>{{-3, 0}, {1, 1}, {2, 2}, {9, 2}}) {
        SCOPED_TRACE(c.first);
        auto browser = open(cached(3), 1, c.first);
        EXPECT_FLOAT_EQ(shownPage(*browser), float(c.page));
        EXPECT_EQ(browser->data()->tableViewFirstShowRow(), c.page);
        ASSERT_TRUE(browser->pageNumControl());
        EXPECT_EQ(browser->pageNumControl()->currentPage(), c.page);
        EXPECT_EQ(browser->pageNumControl()->text(), std::to_string(c.page + 1) + "/3");
        // Each case's browser is removed before the next case opens another.
        browser->removeFromSuperview();
    }
}

TEST_F(ImageBrowserTest, ShowsTheCachedPictureUprightInItsPage) {
    auto browser = open(cached(3), 0, 1);
    auto cell = page(*browser, 1);
    ASSERT_TRUE(cell);
    auto zoom = cell->imageZoomHandler();
    ASSERT_TRUE(zoom->imageView()->image());
    // 4:3 fitted into 320 × 568: 320 × 240, centred.
    EXPECT_EQ(zoom->imageView()->frame(), gfx::Rect(0, 164, 320, 240));
    EXPECT_TRUE(cell->progressView()->isHidden());
    EXPECT_TRUE(cell->reloadView()->isHidden());
    // The page stands upright over the browser: its picture's middle is the screen's middle.
    const gfx::Point mid = zoom->imageView()->convertPoint_toView({160, 120}, nullptr);
    EXPECT_NEAR(mid.x, 160, 0.5);
    EXPECT_NEAR(mid.y, 284, 0.5);
    // Type 0 shows the dot control, here with three pages and the current page equal to first row
    // 1.
    ASSERT_TRUE(browser->pageControl());
    EXPECT_EQ(browser->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(browser->pageControl()->currentPage(), 1);
    save("image_browser.png");
}

TEST_F(ImageBrowserTest, AReusedPageIgnoresItsFormerPicture) {
    auto urls = cached(2);
    auto browser = open({urls[1]});
    auto cell = page(*browser, 0);
    // The page was given urls[1]. Progress, success (an 8 × 8 red picture) and failure all arrive
    // for a different address and must leave the page unchanged.
    const std::string former = server_.url("/former.jpg");
    cell->downLoadImageWithProgress_forURL(0.5f, former);
    cell->downLoadImageDidSucceedWithImage_forURL(scene(8, 8, gfx::Color::redColor()), former);
    cell->downLoadImageDidFailForURL(former);
    // A width of 640 rather than 8 shows that the success callback for the other address was
    // dropped.
    EXPECT_EQ(cell->imageZoomHandler()->imageView()->image()->pixelWidth(), kCachedPicture.width);
    EXPECT_TRUE(cell->progressView()->isHidden());
    EXPECT_TRUE(cell->reloadView()->isHidden());
}

TEST_F(ImageBrowserTest, RingShowsTheWholePercent) {
    // The 30-second delay keeps the actual download pending, so only the hand-fed fractions below
    // move the ring.
    Reply never = Reply::text("");
    never.delaySeconds = 30;
    server_.route("GET", "/slow.jpg", never);
    const std::string url = server_.url("/slow.jpg");
    auto browser = open({url});
    auto cell = page(*browser, 0);
    struct Case {
        float fraction;
        const char* text;
    };
    // 0.999 showing "99%" rather than "100%" shows that the percentage is cut down to a whole
    // number, not rounded.
    for (const Case& c : std::vector<Case>{{0, "0%"}, {0.42f, "42%"}, {0.999f, "99%"}}) {
        cell->downLoadImageWithProgress_forURL(c.fraction, url);
        EXPECT_FALSE(cell->progressView()->isHidden());
        EXPECT_EQ(cell->progressView()->percentLabel()->text(), c.text);
    }
    // Setting 42% again before saving means the screenshot shows a partly filled ring rather than
    // the last case.
    cell->downLoadImageWithProgress_forURL(0.42f, url);
    save("image_browser_loading.png");
    browser->removeFromSuperview();
    server_.stop();
}

TEST_F(ImageBrowserTest, RetryAfterAFailureLoadsThePicture) {
    server_.route("GET", "/p.jpg", Reply::text("missing", 404));
    const std::string url = server_.url("/p.jpg");
    auto browser = open({url});
    auto cell = page(*browser, 0);
    // The 404 must make the reload view appear within 10 units of run-loop time. After the
    // failure, no picture is shown and the progress is reset to 0 and hidden.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !cell->reloadView()->isHidden(); }, 10));
    EXPECT_FALSE(cell->imageZoomHandler()->imageView()->image());
    EXPECT_FLOAT_EQ(cell->progressView()->progress(), 0);
    EXPECT_TRUE(cell->progressView()->isHidden());
    save("image_browser_retry.png");

    // The route is replaced before the tap, so the retried request receives a valid 40 × 30 JPEG.
    server_.route("GET", "/p.jpg",
                  Reply::text(scene(40, 30, gfx::Color::blueColor())->encodeJPEG(0.9f)));
    ASSERT_TRUE(ui::testing::tap(*cell->reloadView()));
    // The reload view hides as soon as it is tapped, before the picture arrives.
    EXPECT_TRUE(cell->reloadView()->isHidden());
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return cell->imageZoomHandler()->imageView()->image() != nullptr; }, 10));
    EXPECT_TRUE(cell->reloadView()->isHidden());
    EXPECT_TRUE(cell->progressView()->isHidden());
}

TEST_F(ImageBrowserTest, OneTapClosesEveryBrowser) {
    auto urls = cached(2);
    auto other = std::make_shared<HandlerOwner>();
    auto first = open(urls);
    auto model = fnd::make<GRTableViewHandlerModel>();
    auto second = GRTableViewHandler::create({0, 0, 320, 568}, other, model);
    // The second browser is never added to the window, yet its owner still receives a stop when
    // the first browser is tapped.
    second->setImageArr(urls);  // not on screen
    auto cell = page(*first, 0);
    ASSERT_TRUE(ui::testing::tap(*cell->contentView()));
    clock().advance(1);  // the single tap waits for the double tap to fail
    EXPECT_EQ(owner_->stops, 1);
    EXPECT_EQ(other->stops, 1);
    EXPECT_FALSE(first->superview());
}

TEST_F(ImageBrowserTest, AnEmptyBrowserClosesOnOneTap) {
    // With no rows, the tap lands on the browser itself, and it still closes.
    auto browser = open({});
    EXPECT_EQ(browser->tableView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(ui::testing::tap(*browser));
    clock().advance(1);
    EXPECT_EQ(owner_->stops, 1);
}

TEST_F(ImageBrowserTest, ZoomedFlingTurnsPagesOnlyWithAnIndicator) {
    struct Case {
        int type;
        int first;
        bool right;
        float page;  // shown afterwards
    };
    // Types 0 and 1 turn one page, and a turn past the first or last page keeps the current page.
    // Type 2, which has no indicator (see the swipe test), and type 5 never turn.
    const std::vector<Case> cases{
        {0, 1, true, 2}, {0, 1, false, 0}, {1, 1, true, 2},  {1, 0, false, 0},
        {1, 2, true, 2}, {2, 1, true, 1},  {2, 1, false, 1}, {5, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << c.type << " from " << c.first << (c.right ? " right" : " left"));
        auto browser = open(cached(3), c.type, c.first);
        if (c.right)
            browser->scroll_to_right();
        else
            browser->scroll_to_left();
        // Gives the page turn time to settle before the offset is read.
        clock().advance(1);
        EXPECT_FLOAT_EQ(shownPage(*browser), c.page);
        browser->removeFromSuperview();
    }
}

TEST_F(ImageBrowserTest, SwipingPagesAndTheIndicatorFollows) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        auto browser = open(cached(3), type);
        ui::testing::Fingers finger(window());
        // The finger starts at x 280 and moves 20 points left at each of 10 steps, 200 points in
        // all. Two seconds after release, the table has settled on page 1.
        finger.down({{280, 300}});
        for (int i = 1; i <= 10; ++i) {
            clock().advance(ui::testing::kStepSeconds);
            finger.move({{280 - 20.f * i, 300}});
        }
        finger.up();
        clock().advance(2);
        EXPECT_FLOAT_EQ(shownPage(*browser), 1);
        if (type == 0) {
            EXPECT_EQ(browser->pageControl()->currentPage(), 1);
        } else if (type == 1) {
            EXPECT_EQ(browser->pageNumControl()->text(), "2/3");
        } else {
            EXPECT_FALSE(browser->pageControl() || browser->pageNumControl());
        }
        browser->removeFromSuperview();
    }
}

TEST_F(ImageBrowserTest, ZoomViewAsksForATurnOnlyForAFastFlingPastAnEdge) {
    auto zoom = GRImageZoomHandler::create({0, 0, 320, 568});
    auto recorder = std::make_shared<FlingRecorder>();
    zoom->setSrl_delegate(recorder);
    zoom->setImage(scene(160, 120, gfx::Color::whiteColor()));
    zoom->scrollView()->setZoomScale(2);  // picture 640 wide: offsets 0 to 320 stay inside
    struct Case {
        float offset;
        float speed;
        const char* turn;
    };
    // A turn is requested only when the offset lies outside 0..320 and the speed points toward
    // that side. Speed 2 is enough and 1 is not. An offset of exactly 0 at speed -2 is not past
    // the edge.
    const std::vector<Case> cases{
        {330, 2, "right"}, {330, 1, ""},  {330, -2, ""}, {200, 2, ""},
        {-10, -2, "left"}, {-10, -1, ""}, {-10, 2, ""},  {0, -2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset << " at " << c.speed);
        recorder->turns.clear();
        zoom->scrollView()->setContentOffset({c.offset, 0});
        // The target is passed by reference, and this test does not check it.
        gfx::Point target{};
        zoom->scrollViewWillEndDragging_withVelocity_targetContentOffset(*zoom->scrollView(),
                                                                         {c.speed, 0}, target);
        EXPECT_EQ(recorder->turns,
                  *c.turn ? std::vector<std::string>{c.turn} : std::vector<std::string>{});
    }
}

TEST_F(ImageBrowserTest, OpeningChoosesTheLoadersFolder) {
    // Opening applies the model's folder type to the shared cache even with no addresses. The
    // second open replaces 1 with 7, and type 7 puts the disk path under a "/Documents/" folder.
    auto chat = open({}, 0, 0, 1);
    EXPECT_EQ(PixlodeImageCache::sharedImageCache()->imageCachePathType(), 1);
    auto web = open({}, 0, 0, 7);
    EXPECT_EQ(PixlodeImageCache::sharedImageCache()->imageCachePathType(), 7);
    EXPECT_NE(PixlodeImageCache::sharedImageCache()->diskCachePath().find("/Documents/"),
              std::string::npos);
}

TEST_F(ImageBrowserTest, DoubleTapZoomsInAndBackOut) {
    auto browser = open(cached(1));
    auto cell = page(*browser, 0);
    auto& scroll = *cell->imageZoomHandler()->scrollView();
    // The first double tap zooms to 3 and the second returns to 1. Because a double tap is not
    // also taken as a single tap, the owner sees no stop.
    ASSERT_TRUE(ui::testing::doubleTap(*cell->contentView()));
    clock().advance(1);
    EXPECT_FLOAT_EQ(scroll.zoomScale(), 3);
    ASSERT_TRUE(ui::testing::doubleTap(*cell->contentView()));
    clock().advance(1);
    EXPECT_FLOAT_EQ(scroll.zoomScale(), 1);
    EXPECT_EQ(owner_->stops, 0);
}

}  // namespace
