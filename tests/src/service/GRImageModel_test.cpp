/*
 * Tests how the shared image model hands pictures to delegate pages. A picture already in the
 * cache is reported before the call returns. A second page asking for an address that is already
 * downloading gets one zero progress report, while the first page gets the picture. A 404 is
 * reported once, and asking again downloads again. Loader callbacks with no waiting entry or
 * running download are dropped, and an address whose bytes were not a picture gets no later
 * answer. Page records each delegate call as a string in events, and the fixture releases the
 * model, loader and cache singletons around every test.
 */
#include "service/GRImageModel.h"

#include <gtest/gtest.h>

#include "picture_test_support.h"
#include "service/PixlodeImageCache.h"
#include "service/PixlodeManager.h"
#include "support/http_server.h"

namespace zorvan::testing {
namespace {

// A page of the picture viewer.
class Page : public GRImageModelDelegate {
  public:
    // Each progress call is kept as an event; lastFraction starts at -1, so a test can tell a real
    // 0.0 report from no report at all.
    void downLoadImageWithProgress_forURL(float fraction, const std::string& url) override {
        events.push_back("progress " + url);
        lastFraction = fraction;
    }
    void downLoadImageDidSucceedWithImage_forURL(const gfx::ImagePtr& image,
                                                 const std::string& url) override {
        events.push_back("picture " + url);
        this->image = image;
    }
    void downLoadImageDidFailForURL(const std::string& url) override {
        events.push_back("failed " + url);
    }

    // rfind with position 0 can only match at the start, so this is a prefix test on the last
    // event; with no events it returns false.
    bool failed() const { return !events.empty() && events.back().rfind("failed ", 0) == 0; }
    // What came besides progress reports.
    std::vector<std::string> outcomes() const {
        // Drops every event that starts with "progress ", so a test can compare only pictures and
        // failures without counting how many progress reports arrived.
        std::vector<std::string> kept;
        for (const auto& e : events)
            if (e.rfind("progress ", 0) != 0) kept.push_back(e);
        return kept;
    }

    std::vector<std::string> events;
    gfx::ImagePtr image;
    float lastFraction = -1;
};

class GRImageModelTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Released after the base setup, so each test starts without pictures, waiting entries or
        // downloads left over from an earlier test.
        releaseAll();
        jpeg_ = jpegBytes(6, 4);
    }
    void TearDown() override {
        releaseAll();
        AppTest::TearDown();
    }
    static void releaseAll() {
        GRImageModel::releaseShareImageModel();
        PixlodeManager::releaseSharedManager();
        PixlodeImageCache::releaseSharedImageCache();
    }
    // Pumps the main run loop until the condition holds; it returns false if the loop's limit of
    // 10 runs out first, which the ASSERTs turn into a failure.
    static bool runUntil(const std::function<bool()>& condition) {
        return fnd::RunLoop::main().runUntil(condition, 10);
    }
    // Fetched through the shared accessor on every call rather than stored, so a test always talks
    // to the instance the accessor currently returns.
    static std::shared_ptr<GRImageModel> model() { return GRImageModel::shareImageModel(); }

    HttpServer server_;
    std::string jpeg_;
};

TEST_F(GRImageModelTest, APictureAtHandIsReportedBeforeTheCallReturns) {
    const std::string url = server_.url("/a.jpg");
    auto cache = PixlodeImageCache::sharedImageCache();
    // Stores the picture under its URL in memory and on disk; waiting for the disk queues ensures
    // the disk copy exists before the second pass clears memory.
    cache->storeImage_imageData_forKey_toDisk(gfx::Image::decode(jpeg_), &jpeg_, url, true);
    cache->waitForDiskQueues();
    // The first pass finds the memory copy and the second finds only the disk copy; both expect
    // exactly one picture event and no waiting entry.
    for (bool inMemory : {true, false}) {
        SCOPED_TRACE(inMemory);
        if (!inMemory) cache->clearMemory();
        auto page = std::make_shared<Page>();
        model()->updateUIWithImageUrl_delegate(url, page);
        EXPECT_EQ(page->events, std::vector<std::string>{"picture " + url});
        EXPECT_EQ(model()->waitingCount(), 0u);
    }
    // Neither pass may reach the server.
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(GRImageModelTest, ALaterPageGetsTheProgressAndTheFirstGetsThePicture) {
    Reply slow = Reply::text(jpeg_);
    // The delay keeps the download running long enough for the second page to arrive while it is
    // in flight.
    slow.delaySeconds = 0.3;
    server_.route("GET", "/a.jpg", slow);
    const std::string url = server_.url("/a.jpg");
    auto first = std::make_shared<Page>(), later = std::make_shared<Page>();
    model()->updateUIWithImageUrl_delegate(url, first);
    // Waits until the loader reports a download for the URL, so the later page joins a running
    // download instead of starting one.
    ASSERT_TRUE(
        runUntil([&] { return PixlodeManager::sharedManager()->webImageDownloadWithUrl(url); }));
    model()->updateUIWithImageUrl_delegate(url, later);
    // The later page gets a single progress event at fraction 0.0 and nothing afterwards; the
    // picture goes only to the first page.
    EXPECT_EQ(later->events, std::vector<std::string>{"progress " + url});
    EXPECT_EQ(later->lastFraction, 0.0f);

    ASSERT_TRUE(runUntil([&] { return first->image != nullptr; }));
    EXPECT_EQ(first->events.back(), "picture " + url);
    EXPECT_EQ(later->events.size(), 1u);
    EXPECT_EQ(model()->waitingCount(), 0u);
}

TEST_F(GRImageModelTest, AFailureIsReportedOnceAndANewRequestStartsAgain) {
    server_.route("GET", "/a.jpg", Reply::text("gone", 404));
    const std::string url = server_.url("/a.jpg");
    auto page = std::make_shared<Page>();
    model()->updateUIWithImageUrl_delegate(url, page);
    ASSERT_TRUE(runUntil([&] { return page->failed(); }));
    EXPECT_EQ(page->outcomes(), std::vector<std::string>{"failed " + url});
    EXPECT_EQ(model()->waitingCount(), 0u);

    // After the failure, the same URL now serves a picture, and the second request must fetch
    // again, giving two requests in total.
    server_.route("GET", "/a.jpg", Reply::text(jpeg_));
    model()->updateUIWithImageUrl_delegate(url, page);
    ASSERT_TRUE(runUntil([&] { return page->image != nullptr; }));
    EXPECT_EQ(server_.requestCount(), 2u);
}

TEST_F(GRImageModelTest, LoaderCallbacksForAddressesNobodyWaitsForAreIgnored) {
    auto manager = PixlodeManager::sharedManager();
    auto picture = gfx::Image::decode(jpeg_);
    const std::string url = server_.url("/a.jpg");
    // No entry, no download.
    model()->webImageManager_didFinishWithImage_forURL(*manager, picture, url);
    model()->webImageManager_didFailWithError_forURL(*manager, std::nullopt, url);

    // An entry whose download the loader no longer reports as running.
    Reply slow = Reply::text(jpeg_);
    slow.delaySeconds = 0.2;
    server_.route("GET", "/a.jpg", slow);
    auto page = std::make_shared<Page>();
    model()->updateUIWithImageUrl_delegate(url, page);
    // Cancels the loader's work for the model; the entry stays waiting (count 1), but the finish
    // callback is dropped because no download is running.
    manager->cancelForDelegate(model().get());
    model()->webImageManager_didFinishWithImage_forURL(*manager, picture, url);
    EXPECT_TRUE(page->events.empty());
    EXPECT_EQ(model()->waitingCount(), 1u);
}

TEST_F(GRImageModelTest, AnAddressWhoseBytesWereNoPictureGetsNoAnswer) {
    server_.route("GET", "/a.jpg", Reply::text("<html>login</html>"));
    server_.route("GET", "/b.jpg", Reply::text(jpeg_));
    const std::string url = server_.url("/a.jpg");
    auto page = std::make_shared<Page>();
    model()->updateUIWithImageUrl_delegate(url, page);
    ASSERT_TRUE(runUntil([&] { return page->failed(); }));
    EXPECT_EQ(page->outcomes(), std::vector<std::string>{"failed " + url});

    // The marker's picture marks the point at which `again` is checked: by then `again` has
    // received nothing, and the server has seen one fetch per address.
    auto again = std::make_shared<Page>(), marker = std::make_shared<Page>();
    model()->updateUIWithImageUrl_delegate(url, again);
    model()->updateUIWithImageUrl_delegate(server_.url("/b.jpg"), marker);
    ASSERT_TRUE(runUntil([&] { return marker->image != nullptr; }));
    EXPECT_TRUE(again->events.empty());
    EXPECT_EQ(server_.requestCount(), 2u);
}

}  // namespace
}  // namespace zorvan::testing
