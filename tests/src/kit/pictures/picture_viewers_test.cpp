/*
 * Tests the paged URL picture viewer, its single page unit and the single-picture view against a
 * fake downloader installed through img_url_view_unit's download maker. Each page asks the maker
 * for a ring view and a start callback. FakeDownloads records the request, counts starts and later
 * answers with a successful download through the page's weak delegate. The tests drive paging
 * directly with scroll_to_idx, scroll_with_x and scroll_end. They then let settle() run out the
 * page animation before checking positions, loaded pages and on-disk caches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "gfx/image.h"
#include "kit/pictures/image_url_scroll_view_control.h"
#include "kit/pictures/img_url_view_unit.h"
#include "kit/pictures/show_img_view.h"
#include "platform/ui/ui_test.h"
#include "service/local_picture.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/image_view.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Stands in for the download view with the progress ring: records what pages ask of it and
// lets the test answer.
struct FakeDownloads {
    // One recorded request: the address, frame and delegate the page passed, plus how many times
    // its start callback ran.
    struct Download {
        std::string url;
        gfx::Rect frame;
        std::weak_ptr<img_url_download_delegate> delegate;
        int starts = 0;
    };
    std::vector<std::shared_ptr<Download>> made;

    // The returned maker captures this, so it must not outlive the fixture; TearDown clears it
    // before downloads_ is destroyed.
    img_url_view_unit::DownloadMaker maker() {
        return [this](const gfx::Rect& frame, const std::string& url,
                      std::weak_ptr<img_url_download_delegate> delegate) {
            auto download = std::make_shared<Download>(Download{url, frame, delegate});
            made.push_back(download);
            // A plain grey view stands in for the progress ring the page shows.
            auto ring = fnd::make<ui::View>(frame);
            ring->setBackgroundColor(gfx::Color::grayColor());
            return img_url_download{ring, [download] { ++download->starts; }};
        };
    }
    // Returns the first request for the address, or null; later requests for the same address are
    // never returned.
    std::shared_ptr<Download> of(const std::string& url) const {
        for (const auto& d : made) {
            if (d->url == url) return d;
        }
        return nullptr;
    }
    // Fails the test if nothing was requested for the address or if the requesting page is gone.
    void succeed(const std::string& url, const gfx::ImagePtr& picture) const {
        auto d = of(url);
        ASSERT_TRUE(d);
        auto delegate = d->delegate.lock();
        ASSERT_TRUE(delegate);
        delegate->down_load_img_success(picture);
    }
};

std::string address(int i) {
    return "http://127.0.0.1:8080/pic/" + std::to_string(i) + ".jpg";
}

gfx::ImagePtr picture(int w, int h, const gfx::Color& colour = gfx::Color::blueColor()) {
    return gfx::Image::filled(w, h, colour);
}

class PictureViewersTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        img_url_view_unit::setDownloadMaker(downloads_.maker());
        root_ = fnd::make<ui::ViewController>();
        window().setRootViewController(root_);
    }
    void TearDown() override {
        img_url_view_unit::setDownloadMaker({});
        root_.reset();
        UiTest::TearDown();
    }
    // Builds a viewer over count numbered addresses, presents it without animation and advances
    // one second so presentation finishes.
    std::shared_ptr<image_url_scroll_view_control> present(int count) {
        std::vector<std::string> urls;
        for (int i = 0; i < count; ++i)
            urls.push_back(address(i));
        auto viewer = fnd::make<image_url_scroll_view_control>(urls);
        root_->presentViewController_animated_completion(viewer, false);
        ui::testing::advance(1);
        return viewer;
    }
    // Advances just past one page animation.
    void settle() { ui::testing::advance(image_url_scroll_view_control::kPageDuration + 0.05); }

    FakeDownloads downloads_;
    std::shared_ptr<ui::ViewController> root_;
};

TEST_F(PictureViewersTest, PagingClampsAndSettlesOnTheNearestPage) {
    auto viewer = present(5);
    const float W = viewer->img_view_array()[0]->frame().size.width;
    ASSERT_EQ(W, 320);
    // Only the first page downloads at once; the others wait for their turn.
    EXPECT_EQ(downloads_.of(address(0))->starts, 1);
    EXPECT_EQ(downloads_.of(address(1))->starts, 1);  // created and started with the page

    struct Case {
        const char* name;
        std::function<void()> act;
        int page;
    };
    // Worked numbers: scroll_with_x(-1.6W) from page 0 leaves the strip 1.6 pages along, and
    // scroll_end rounds that to page 2. From page 2, a further 2W + 150 puts the strip 150 past
    // the start, and it settles back on page 0. Out-of-range indices clamp to 0 and 4.
    for (const Case& c : std::vector<Case>{
             {"below the first", [&] { viewer->scroll_to_idx(-1); }, 0},
             {"past the last", [&] { viewer->scroll_to_idx(5); }, 4},
             {"previous", [&] { viewer->scroll_pre(); }, 3},
             {"next at the end", [&] { viewer->scroll_to_idx(4), viewer->scroll_next(); }, 4},
             {"settle from 1.6 pages",
              [&] {
                  viewer->scroll_to_idx(0);
                  settle();
                  viewer->scroll_with_x(-1.6f * W);
                  viewer->scroll_end();
              },
              2},
             {"settle from a pull past the start",
              [&] {
                  viewer->scroll_with_x(2 * W + 150);
                  viewer->scroll_end();
              },
              0},
         }) {
        SCOPED_TRACE(c.name);
        c.act();
        settle();
        EXPECT_EQ(viewer->pre_idx(), c.page);
        // The scroll view's own frame moves, one page width to the left per page.
        EXPECT_EQ(viewer->img_scroll_view()->frame().origin.x, -c.page * W);
    }
    // A turn to a page starts its download again.
    int before = downloads_.of(address(3))->starts;
    viewer->scroll_to_idx(3);
    settle();
    EXPECT_EQ(downloads_.of(address(3))->starts, before + 1);
}

TEST_F(PictureViewersTest, MovesOnlyTowardsAnotherPage) {
    auto viewer = present(3);
    viewer->scroll_to_idx(1);
    settle();
    struct Case {
        float dx;
        bool can;
    };
    // At rest on a page every step is refused; after each drag, only a step opposite in sign to
    // the drag's net offset is allowed.
    for (const Case& c : std::vector<Case>{{-10, false}, {10, false}, {0, false}}) {
        EXPECT_EQ(viewer->can_scroll(c.dx), c.can) << c.dx;
    }
    viewer->scroll_with_x(-50);  // dragged towards page 2
    EXPECT_TRUE(viewer->can_scroll(10));
    EXPECT_FALSE(viewer->can_scroll(-10));
    viewer->scroll_with_x(100);  // now towards page 0
    EXPECT_TRUE(viewer->can_scroll(-10));
    EXPECT_FALSE(viewer->can_scroll(10));
}

TEST_F(PictureViewersTest, PicturesFitByWidthOrHeight) {
    auto page = img_url_view_unit::create({0, 0, 320, 480}, address(0), 0);
    struct Case {
        gfx::ImagePtr picture;
        gfx::Rect frame;
    };
    // Worked numbers in a 320×480 page: 1000×500 is width-bound, so it scales to 320×160, centred
    // at y = (480 − 160) / 2 = 160. 100×400 is height-bound, so it scales to 120×480 at x = (320 −
    // 120) / 2 = 100. 320×480 fills the page exactly.
    for (const Case& c : std::vector<Case>{{picture(1000, 500), {0, 160, 320, 160}},
                                           {picture(100, 400), {100, 0, 120, 480}},
                                           {picture(320, 480), {0, 0, 320, 480}}}) {
        page->init_image_view_with_img(c.picture);
        EXPECT_EQ(page->img_view()->frame(), c.frame);
        EXPECT_EQ(page->img_view()->image(), c.picture);
    }
}

TEST_F(PictureViewersTest, DotsOnePerPage) {
    // Page 1 of 3 is current; the image gives each page 50 of its width, so the dots centre at x
    // 25, 75 and 125.
    auto dots = image_url_scroll_view_control::draw_scroll_index_all_count(1, 3);
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->size(), gfx::Size(150, 50));
    EXPECT_EQ(dots->pixel(15, 25), (gfx::Rgba8{128, 128, 128, 255}));  // page 0, grey
    EXPECT_EQ(dots->pixel(70, 25), (gfx::Rgba8{255, 255, 255, 255}));  // page 1, white
    EXPECT_EQ(dots->pixel(57, 25), (gfx::Rgba8{255, 255, 255, 255}));  // larger than grey
    EXPECT_EQ(dots->pixel(115, 25).a, 255);
    // With no pages there is no image.
    EXPECT_EQ(image_url_scroll_view_control::draw_scroll_index_all_count(0, 0), nullptr);

    auto viewer = present(3);
    auto shown = viewer->page_img_view();
    ASSERT_TRUE(shown);
    // The dots are shown at 30×10, a fifth of the drawn 150×50, and centred 70 above the view's
    // bottom.
    EXPECT_EQ(shown->frame().size, gfx::Size(30, 10));
    const gfx::Size view = viewer->view()->bounds().size;
    EXPECT_EQ(shown->center(), gfx::Point(view.width / 2, view.height - 70));
}

TEST_F(PictureViewersTest, FarPagesUnloadAndComeBackAndTheirFilesGoWithTheViewer) {
    auto viewer = present(5);
    for (int i = 0; i < 5; ++i)
        downloads_.succeed(address(i), picture(40, 30));
    const auto& pages = viewer->img_view_array();
    // A successful download removes the ring from the page.
    EXPECT_EQ(pages[0]->img_view()->viewWithTag(img_url_view_unit::kRingTag), nullptr);
    // Each download was kept in the chat cache under the local picture name.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(
            fnd::file::exists(*local_picture::path(local_picture::chat_folder(), address(i))));
    }
    // From page 3, only pages 2 to 4 keep their pictures. Pages 0 and 1 are written to the
    // temporary folder and unloaded, while page 3 has no temporary file.
    viewer->scroll_to_idx(3);
    settle();
    std::vector<bool> shown;
    for (const auto& p : pages)
        shown.push_back(p->img_view()->image() != nullptr);
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true, true}));
    auto temporary = [](int i) { return *local_picture::path(fnd::Sandbox::tmp(), address(i)); };
    EXPECT_TRUE(fnd::file::exists(temporary(0)));
    EXPECT_TRUE(fnd::file::exists(temporary(1)));
    EXPECT_FALSE(fnd::file::exists(temporary(3)));

    viewer->scroll_to_idx(0);
    settle();
    shown.clear();
    for (const auto& p : pages)
        shown.push_back(p->img_view()->image() != nullptr);
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false}));
    // The reloaded 40×30 picture fits by width to 320×240, centred vertically in the page.
    EXPECT_EQ(pages[0]->img_view()->frame(),
              gfx::Rect(0, (pages[0]->bounds().size.height - 240) / 2, 320, 240));

    viewer->cancel_scan();
    ui::testing::advance(1);
    // Dropping the viewer after cancel_scan removes every temporary file it wrote.
    viewer.reset();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(fnd::file::exists(temporary(i))) << i;
}

TEST_F(PictureViewersTest, CachedPicturesNeedNoDownloadAndOddAddressesStayOffDisk) {
    const std::string cached = address(7);
    auto path = *local_picture::path(local_picture::chat_folder(), cached);
    fnd::file::createDirectories(local_picture::chat_folder());
    ASSERT_TRUE(picture(20, 10)->writeJPEG(path, 0.9f));
    // A page whose picture already sits in the chat cache loads it at creation, requests no
    // download and shows no ring.
    auto page = img_url_view_unit::create({0, 0, 320, 480}, cached, 0);
    EXPECT_TRUE(page->img_view()->image());
    EXPECT_EQ(downloads_.of(cached), nullptr);
    EXPECT_EQ(page->img_view()->viewWithTag(img_url_view_unit::kRingTag), nullptr);

    // An address whose local name is no file name: shown once downloaded, never written.
    for (const std::string& odd : {std::string(".."), std::string("")}) {
        auto other = img_url_view_unit::create({0, 0, 320, 480}, odd, 1);
        ASSERT_TRUE(downloads_.of(odd));
        EXPECT_TRUE(other->img_view()->viewWithTag(img_url_view_unit::kRingTag));
        downloads_.succeed(odd, picture(20, 10));
        EXPECT_TRUE(other->img_view()->image());
        other->refresh_img(5);  // far away: nowhere to put it, so it stays
        EXPECT_TRUE(other->img_view()->image());
    }
    // Only the pre-written file is in the chat folder and the temporary folder is empty, so
    // neither odd address was written anywhere.
    EXPECT_EQ(fnd::file::list(local_picture::chat_folder()),
              std::vector<std::string>{fnd::file::lastComponent(path)});
    EXPECT_EQ(fnd::file::list(fnd::Sandbox::tmp()), std::vector<std::string>{});
}

TEST_F(PictureViewersTest, AnEmptyViewerClosesOnOneTap) {
    auto viewer = present(0);
    EXPECT_TRUE(viewer->img_view_array().empty());
    EXPECT_EQ(root_->presentedViewController(), viewer);
    viewer->scroll_to_idx(0);
    viewer->scroll_end();
    settle();
    // With no pages, a tap on the view still dismisses the viewer.
    EXPECT_TRUE(ui::testing::tap(*viewer->view()));
    ui::testing::advance(1);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

struct Closer : show_img_view_delegate {
    int ends = 0;
    // Counts the close requests made by the single-picture view.
    void end_show_img_view(show_img_view&) override { ++ends; }
};

TEST_F(PictureViewersTest, SinglePictureDragsPinchesAndClosesOnATap) {
    auto single = fnd::make<show_img_view>(address(0), gfx::Rect(0, 0, 320, 568));
    window().addSubview(single);
    downloads_.succeed(address(0), picture(400, 300));
    auto closer = std::make_shared<Closer>();
    single->setShowDelegate(closer);
    auto page = single->img_view();

    // The pan moves by (40, 20), and the picture's centre moves with it to (200, 304) without
    // closing the view.
    EXPECT_TRUE(ui::testing::pan(*single, {160, 284}, {200, 304}));
    EXPECT_EQ(page->center(), gfx::Point(200, 304));
    EXPECT_EQ(closer->ends, 0);

    // Fingers about the fixed view's centre, which the moved picture still covers.
    EXPECT_TRUE(ui::testing::pinch(*single, 2));
    // A two-times pinch scales the picture's transform to about 2 on x, still without closing.
    EXPECT_NEAR(page->transform().a, 2, 0.05);
    EXPECT_EQ(closer->ends, 0);

    // Only the tap asks the delegate to close; the pan and pinch did not.
    EXPECT_TRUE(ui::testing::tap(*page));
    EXPECT_EQ(closer->ends, 1);
}

TEST_F(PictureViewersTest, PagedViewerScreen) {
    auto viewer = present(3);
    // Only the first page gets a picture; the other pages keep their rings in the render.
    downloads_.succeed(address(0),
                       zorvan::testing::fixturePictureCropped("event-502.jpg", {600, 400}));
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("paged_viewer.png")));
}

}  // namespace
}  // namespace zorvan::testing
