/*
 * Tests the picture loading stack against a local HttpServer. It covers the shared PixlodeManager
 * that downloads and answers delegates, the PixlodeImageCache that keeps pictures in memory and in
 * per-user folders, the net_word_img_down_load client driven by notifications, the prefetcher, and
 * the image, button and map-annotation helpers. Requests go through the manager, are answered on
 * the main run loop and recorded by LoadRecorder, while the server's hit counts show when the
 * network was used. The shared singletons are released before and after each test so settings,
 * memory limits and failure lists start fresh.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/notification_names.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "kit/ClubNoImgPlaceholderView.h"
#include "kit/MKAnnotationView_WebCache.h"
#include "kit/RoundButton.h"
#include "kit/RoundImageView.h"
#include "kit/UIButton_WebCache.h"
#include "kit/UIImageView_WebCache.h"
#include "service/PixlodeImageCache.h"
#include "service/PixlodeManager.h"
#include "service/PixlodeNetworkActivityIndicator.h"
#include "service/PixlodePrefetcher.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "src/service/picture_test_support.h"
#include "support/http_server.h"
#include "ui/application.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// What a requester was told, in order.
class LoadRecorder : public PixlodeManagerDelegate {
  public:
    void webImageManager_didFinishWithImage(PixlodeManager&, const gfx::ImagePtr& image) override {
        events.push_back("finish");
        this->image = image;
    }
    void webImageManager_didFinishWithImage_forURL(PixlodeManager&, const gfx::ImagePtr&,
                                                   const std::string& url) override {
        events.push_back("finish " + url);
    }
    void webImageManager_didFailWithError(PixlodeManager&,
                                          const std::optional<PixlodeError>& e) override {
        events.push_back("fail");
        error = e;
    }
    void webImageManager_didFailWithError_forURL(PixlodeManager&,
                                                 const std::optional<PixlodeError>&,
                                                 const std::string& url) override {
        events.push_back("fail " + url);
    }
    // Only the latest progress pair is kept, along with how many reports came in.
    void webImageManager_totalBytesWritten_expectedTotalBytes_forURL(PixlodeManager&,
                                                                     std::int64_t written,
                                                                     std::int64_t expected,
                                                                     const std::string&) override {
        ++progressReports;
        lastWritten = written;
        lastExpected = expected;
    }
    // Finish and fail each report twice, once plain and once with the address, so two events mean
    // the request has ended. Progress calls never count toward this.
    bool done() const { return events.size() >= 2; }

    std::vector<std::string> events;
    gfx::ImagePtr image;
    std::optional<PixlodeError> error;
    int progressReports = 0;
    std::int64_t lastWritten = 0, lastExpected = 0;
};

class ImageLoaderTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Releasing the shared manager, cache and client makes each rebuild from the current
        // settings on first use.
        releaseAll();
        // Resets the activity count so tests that check network activity start from zero.
        PixlodeNetworkActivityIndicator::sharedActivityIndicator()->stopAllActivity();
        // An 8 × 6 JPEG served at /a.jpg; many tests check for width 8 to show this picture
        // arrived.
        jpeg_ = jpegBytes(8, 6);
        server_.route("GET", "/a.jpg", picture(jpeg_));
    }
    void TearDown() override {
        releaseAll();
        AppTest::TearDown();
    }
    static void releaseAll() {
        PixlodeManager::releaseSharedManager();
        PixlodeImageCache::releaseSharedImageCache();
        net_word_img_down_load::release_instance();
    }
    // delay holds the reply back by that many seconds, keeping a download open while other
    // requests are made.
    static Reply picture(const std::string& bytes, double delay = 0) {
        Reply reply = Reply::text(bytes);
        reply.contentType = "image/jpeg";
        reply.delaySeconds = delay;
        return reply;
    }
    static bool runUntil(const std::function<bool()>& condition, double seconds = 10) {
        return fnd::RunLoop::main().runUntil(condition, seconds);
    }
    // Counts the requests the server received for one path, which is how tests tell a network
    // fetch from a memory or file hit.
    std::size_t hits(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : server_.requests())
            if (r.path == path) ++n;
        return n;
    }
    // Requests the address and waits for its end.
    std::shared_ptr<LoadRecorder> fetch(const std::string& url, int options = 0) {
        auto recorder = std::make_shared<LoadRecorder>();
        manager()->downloadWithURL_delegate_options(url, recorder, options);
        // Fails the test if the request has not ended within the 10-second default, yet still
        // returns the recorder so callers can inspect its events.
        EXPECT_TRUE(runUntil([&] { return recorder->done(); }));
        return recorder;
    }
    static std::shared_ptr<PixlodeManager> manager() { return PixlodeManager::sharedManager(); }
    static std::shared_ptr<PixlodeImageCache> cache() {
        return PixlodeImageCache::sharedImageCache();
    }

    HttpServer server_;
    std::string jpeg_;
};

// Only a name ending in @2x plus an extension gives scale 2. A query after it, a plain name, an
// address that is only @2x.png, or an empty key all give 1.
TEST(PixlodeScaleTest, DoubleScaleOnlyForAnAt2xNameAtTheEnd) {
    const std::vector<std::pair<std::string, float>> cases = {
        {"http://h/a@2x.png", 2},
        {"http://h/a@2x.jpeg", 2},
        {"http://h/a@2x.png?x=1", 1},
        {"http://h/a.png", 1},
        {"@2x.png", 1},
        {"", 1},
    };
    for (const auto& [key, scale] : cases)
        EXPECT_EQ(pixlodeScaleForKey(key), scale) << key;
}

TEST_F(ImageLoaderTest, ADownloadIsShownStoredAndWrittenUnderTheSharedName) {
    const std::string url = server_.url("/a.jpg");
    auto recorder = fetch(url);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"finish", "finish " + url}));
    ASSERT_TRUE(recorder->image);
    EXPECT_EQ(recorder->image->pixelWidth(), 8);
    cache()->waitForDiskQueues();
    // The loader's file path equals local_picture's path for the address in the web folder, which
    // is how the picture client below finds the same file.
    const std::string file = *local_picture::path(local_picture::web_folder(), url);
    EXPECT_EQ(cache()->cachePathForKey(url), file);
    EXPECT_EQ(fnd::file::read(file).value_or(""), jpeg_);

    // The picture client finds the file by the same name and does not fetch it.
    auto client = net_word_img_down_load::share_instance();
    client->start_time_fun();
    auto written = NotificationLog::observe(net_word_img_down_load::kPictureWrittenNotification);
    // The request names the address, the never_down flag and the folder to write. With the file
    // already there the client neither writes nor fetches, hence one hit and no written
    // notification.
    fnd::NotificationCenter::defaultCenter().postValue(
        net_word_img_down_load::kPictureRequestNotification,
        Json{{"data_url", url},
             {"never_down", false},
             {"down_and_write_dir", local_picture::web_folder()}});
    // _down_flag is true while the client is busy, so waiting for it to drop makes the hit count
    // final.
    ASSERT_TRUE(runUntil([&] { return !client->_down_flag(); }));
    EXPECT_EQ(hits("/a.jpg"), 1u);
    EXPECT_EQ(written->count(), 0u);
}

TEST_F(ImageLoaderTest, APictureThePictureClientWroteIsFoundWithoutTheNetwork) {
    const std::string url = server_.url("/a.jpg");
    auto client = net_word_img_down_load::share_instance();
    client->start_time_fun();
    auto written = NotificationLog::observe(net_word_img_down_load::kPictureWrittenNotification);
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        // Path type 0 uses the web folder and 1 the chat folder. Memory is cleared so the manager
        // must find the client's file on disk.
        cache()->setImageCachePathType(type);
        cache()->clearMemory();
        Json request = {{"data_url", url},
                        {"never_down", false},
                        {"down_and_write_dir", cache()->diskCachePath()}};
        fnd::NotificationCenter::defaultCenter().postValue(
            net_word_img_down_load::kPictureRequestNotification, request);
        // Written notifications accumulate across the loop, so the second pass waits for a count
        // of 2.
        ASSERT_TRUE(written->waitFor(static_cast<std::size_t>(type + 1)));
        auto image = manager()->imageWithURL(url);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 8);
    }
    EXPECT_EQ(hits("/a.jpg"), 2u);  // one per folder, none by the loader
}

TEST_F(ImageLoaderTest, ASecondRequestJoinsTheRunningDownload) {
    server_.route("GET", "/slow.jpg", picture(jpeg_, 0.2));
    const std::string url = server_.url("/slow.jpg");
    auto first = std::make_shared<LoadRecorder>(), second = std::make_shared<LoadRecorder>();
    manager()->downloadWithURL_delegate(url, first);
    // Waits until the first download is registered for the address, so the second request joins it
    // instead of starting its own.
    ASSERT_TRUE(runUntil([&] { return manager()->webImageDownloadWithUrl(url); }));
    manager()->downloadWithURL_delegate(url, second);
    ASSERT_TRUE(runUntil([&] { return first->done() && second->done(); }));
    EXPECT_EQ(hits("/slow.jpg"), 1u);
    EXPECT_TRUE(first->image && second->image);
    // Once both are answered, no download is listed for the address any more.
    EXPECT_FALSE(manager()->webImageDownloadWithUrl(url));
}

TEST_F(ImageLoaderTest, BytesThatAreNoPictureAreNotAskedForAgainUnlessRetried) {
    Reply html = Reply::text("<html><body>no picture</body></html>");
    html.contentType = "text/html";
    const std::vector<std::pair<std::string, Reply>> bad = {
        {"/page.jpg", html},
        {"/half.jpg", picture(jpeg_.substr(0, jpeg_.size() / 2))},
    };
    // An HTML page and a cut-off JPEG both fail to decode. Each ends as a failure with no error,
    // the address is marked failed, and no file is written.
    for (const auto& [path, reply] : bad) {
        SCOPED_TRACE(path);
        server_.route("GET", path, reply);
        const std::string url = server_.url(path);
        auto recorder = fetch(url);
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"fail", "fail " + url}));
        EXPECT_FALSE(recorder->error);  // no picture: no error
        EXPECT_TRUE(manager()->isFailedURL(url));
        cache()->waitForDiskQueues();
        EXPECT_FALSE(fnd::file::exists(cache()->cachePathForKey(url)));

        // Without the retry option the address is refused at once, with no answer.
        auto ignored = std::make_shared<LoadRecorder>();
        manager()->downloadWithURL_delegate(url, ignored);
        EXPECT_FALSE(manager()->webImageDownloadWithUrl(url));
        // Fetching another address turns the run loop, so any late answer to the refused request
        // would have arrived before the check.
        auto marker = fetch(server_.url("/a.jpg"));
        EXPECT_TRUE(ignored->events.empty());
        EXPECT_EQ(hits(path), 1u);

        // PixlodeRetryFailed bypasses the failed list, so the server sees a second request.
        fetch(url, PixlodeRetryFailed);
        EXPECT_EQ(hits(path), 2u);
    }
}

TEST_F(ImageLoaderTest, APictureWithTrailingBytesIsWholeForTheLoaderAndThePictureClient) {
    // Sixteen zero bytes and some text after a complete JPEG still decode, so the loader reports
    // success and does not mark the address failed.
    const std::string withTrailer = jpeg_ + std::string(16, '\0') + "camera trailer";
    server_.route("GET", "/t.jpg", picture(withTrailer));
    const std::string url = server_.url("/t.jpg");
    auto recorder = fetch(url);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"finish", "finish " + url}));
    EXPECT_FALSE(manager()->isFailedURL(url));

    auto client = net_word_img_down_load::share_instance();
    client->start_time_fun();
    auto written = NotificationLog::observe(net_word_img_down_load::kPictureWrittenNotification);
    // With no write folder given, the client uses the chat folder and stores the bytes as
    // received, trailer included.
    fnd::NotificationCenter::defaultCenter().postValue(
        net_word_img_down_load::kPictureRequestNotification,
        Json{{"data_url", url}, {"never_down", true}});
    ASSERT_TRUE(written->waitFor(1));
    EXPECT_EQ(fnd::file::read(*local_picture::path(local_picture::chat_folder(), url)),
              withTrailer);
    EXPECT_TRUE(client->fail_url_array().empty());
}

TEST_F(ImageLoaderTest, HttpErrorsAndNetworkFailuresLeaveTheAddressRequestable) {
    // An HTTP error carries the status as its code but does not mark the address failed, so the
    // next fetch reaches the server again.
    server_.route("GET", "/missing.jpg", Reply::text("<html>Not Found</html>", 404));
    const std::string url = server_.url("/missing.jpg");
    auto recorder = fetch(url);
    ASSERT_TRUE(recorder->error);
    EXPECT_EQ(recorder->error->code, 404);
    EXPECT_FALSE(manager()->isFailedURL(url));
    fetch(url);
    EXPECT_EQ(hits("/missing.jpg"), 2u);

    Reply cut = picture(jpeg_);
    // The server closes the body halfway; this network failure reports code -1 and also leaves the
    // address requestable.
    cut.cutBodyAfter = jpeg_.size() / 2;
    server_.route("GET", "/cut.jpg", cut);
    auto broken = fetch(server_.url("/cut.jpg"));
    ASSERT_TRUE(broken->error);
    EXPECT_EQ(broken->error->code, -1);
    EXPECT_FALSE(manager()->isFailedURL(server_.url("/cut.jpg")));

    // An ftp address still ends with an error answer.
    auto refused = fetch("ftp://127.0.0.1/a.jpg");
    EXPECT_TRUE(refused->error);
}

TEST_F(ImageLoaderTest, ProgressNamesTheAnnouncedLengthAndEndsAtZero) {
    // A larger body, expected to give at least one progress report before the end.
    const std::string big = jpegBytes(400, 300);
    server_.route("GET", "/big.jpg", picture(big));
    const std::string url = server_.url("/big.jpg");
    auto recorder = fetch(url);
    EXPECT_GE(recorder->progressReports, 1);
    // The expected total is the response's announced length, equal to the body size here, and the
    // written count never goes past it.
    EXPECT_EQ(recorder->lastExpected, static_cast<std::int64_t>(big.size()));
    EXPECT_LE(recorder->lastWritten, recorder->lastExpected);
    // After the download has ended, the progress for the address reads 0.
    EXPECT_EQ(manager()->getImageDidDownloadProgressWithUrl(url), 0.0f);
}

TEST_F(ImageLoaderTest, AWithdrawnRequestIsNotAnsweredAndItsDownloadStops) {
    server_.route("GET", "/slow.jpg", picture(jpeg_, 1.0));
    const std::string url = server_.url("/slow.jpg");
    auto recorder = std::make_shared<LoadRecorder>();
    manager()->downloadWithURL_delegate(url, recorder);
    // The one-second delay keeps the download open long enough to see it listed and the activity
    // indicator on.
    ASSERT_TRUE(runUntil([&] { return manager()->webImageDownloadWithUrl(url); }));
    ASSERT_TRUE(runUntil([&] {
        return PixlodeNetworkActivityIndicator::sharedActivityIndicator()->activityCount() == 1;
    }));
    EXPECT_TRUE(ui::Application::shared().isNetworkActivityIndicatorVisible());

    // Cancelling the only requester stops the download at once, brings the activity count to 0 and
    // hides the status-bar indicator without waiting for the run loop.
    manager()->cancelForDelegate(recorder.get());
    EXPECT_FALSE(manager()->webImageDownloadWithUrl(url));
    EXPECT_EQ(PixlodeNetworkActivityIndicator::sharedActivityIndicator()->activityCount(), 0u);
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    // Another fetch turns the loop, giving any late answer a chance to show before checking that
    // none came.
    fetch(server_.url("/a.jpg"));
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(ImageLoaderTest, MemoryOnlyPicturesWriteNoFile) {
    const std::string url = server_.url("/a.jpg");
    // PixlodeCacheMemoryOnly keeps the picture in memory, where the lookup with fromDisk false
    // finds it, but writes no file.
    auto recorder = fetch(url, PixlodeCacheMemoryOnly);
    ASSERT_TRUE(recorder->image);
    cache()->waitForDiskQueues();
    EXPECT_FALSE(fnd::file::exists(cache()->cachePathForKey(url)));
    EXPECT_TRUE(cache()->imageFromKey_fromDisk(url, false));
}

TEST_F(ImageLoaderTest, AfterClearingMemoryAPictureStillShowsFromItsFile) {
    const std::string url = server_.url("/a.jpg");
    fetch(url);
    cache()->waitForDiskQueues();
    // The notificationClearMemory notification empties memory, yet imageWithURL still returns the
    // picture by reading its file.
    fnd::NotificationCenter::defaultCenter().post("notificationClearMemory");
    EXPECT_FALSE(cache()->imageFromKey_fromDisk(url, false));
    EXPECT_TRUE(manager()->imageWithURL(url));

    // Answered from the file on the main thread, after the call has returned.
    auto recorder = std::make_shared<LoadRecorder>();
    cache()->clearMemory();
    // Even with the file present the answer comes later on the main thread, so nothing is recorded
    // when the call returns, and the server still has one hit only.
    manager()->downloadWithURL_delegate(url, recorder);
    EXPECT_TRUE(recorder->events.empty());
    ASSERT_TRUE(runUntil([&] { return recorder->done(); }));
    EXPECT_EQ(hits("/a.jpg"), 1u);
}

TEST_F(ImageLoaderTest, CleanUpDeletesWeekOldFilesAndTheyAreFetchedAgain) {
    auto client = net_word_img_down_load::share_instance();
    client->start_time_fun();
    cache()->setImageCachePathType(1);  // the chat pictures folder the client fills by default
    auto written = NotificationLog::observe(net_word_img_down_load::kPictureWrittenNotification);
    const std::string url = server_.url("/a.jpg");
    fnd::NotificationCenter::defaultCenter().postValue(
        net_word_img_down_load::kPictureRequestNotification,
        Json{{"data_url", url}, {"never_down", true}});
    ASSERT_TRUE(written->waitFor(1));
    ASSERT_TRUE(runUntil([&] { return !client->_down_flag(); }));

    const std::string old = *local_picture::path(local_picture::chat_folder(), url);
    const std::string fresh = local_picture::chat_folder() + "/fresh.jpg";
    const std::string nested = local_picture::chat_folder() + "/sub/old.jpg";
    fnd::file::createDirectories(local_picture::chat_folder() + "/sub");
    ASSERT_TRUE(fnd::file::writeAtomic(fresh, jpeg_));
    ASSERT_TRUE(fnd::file::writeAtomic(nested, jpeg_));
    // Sets the file's access and modification times to the given seconds before now, applied to a
    // link itself rather than its target.
    auto age = [](const std::string& path, double seconds) {
        double when = fnd::Clock::nowSeconds() - seconds;
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(when);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    // old is past kMaxAge, nested exactly at it and fresh an hour short. Cleanup deletes files
    // aged kMaxAge or more, in subfolders too, and keeps younger ones.
    age(old, PixlodeImageCache::kMaxAge + 60);
    age(nested, PixlodeImageCache::kMaxAge);
    age(fresh, PixlodeImageCache::kMaxAge - 3600);

    // The will-terminate notification triggers the cleanup, whose effects are checked straight
    // after the post.
    fnd::NotificationCenter::defaultCenter().post(ui::kApplicationWillTerminateNotification);
    EXPECT_FALSE(fnd::file::exists(old));
    EXPECT_FALSE(fnd::file::exists(nested));
    EXPECT_TRUE(fnd::file::exists(fresh));

    // The address is on the never-download list, but its file is gone: it is fetched again.
    EXPECT_TRUE(client->is_had_downloaded_url(url));
    fnd::NotificationCenter::defaultCenter().postValue(
        net_word_img_down_load::kPictureRequestNotification,
        Json{{"data_url", url}, {"never_down", true}});
    ASSERT_TRUE(written->waitFor(2));
    EXPECT_TRUE(fnd::file::exists(old));
    EXPECT_EQ(hits("/a.jpg"), 2u);
}

TEST_F(ImageLoaderTest, StoringRemovingAndClearingTheDisk) {
    auto image = gfx::Image::decode(jpeg_);
    // storeImage_forKey writes an encoding of the picture, while the version with data writes
    // those bytes as given. A null picture or an empty key stores nothing, leaving two files.
    cache()->storeImage_forKey(image, "http://h/made.jpg");
    cache()->storeImage_imageData_forKey_toDisk(image, &jpeg_, "http://h/bytes.jpg", true);
    cache()->storeImage_forKey(nullptr, "http://h/none.jpg");
    cache()->storeImage_forKey(image, "");
    cache()->waitForDiskQueues();
    EXPECT_TRUE(gfx::Image::isImageData(
        fnd::file::read(cache()->cachePathForKey("http://h/made.jpg")).value_or("")));
    EXPECT_EQ(fnd::file::read(cache()->cachePathForKey("http://h/bytes.jpg")).value_or(""), jpeg_);
    EXPECT_EQ(fnd::file::list(cache()->diskCachePath()).size(), 2u);
    // getSize covers both files, so it is larger than jpeg_ alone.
    EXPECT_GT(cache()->getSize(), jpeg_.size());

    cache()->removeImageForKey("http://h/made.jpg");
    EXPECT_FALSE(cache()->imageFromKey("http://h/made.jpg"));
    // clearDisk empties the folder but keeps the folder itself, and leaves memory untouched.
    cache()->clearDisk();
    EXPECT_TRUE(fnd::file::list(cache()->diskCachePath()).empty());
    EXPECT_TRUE(fnd::file::isDirectory(cache()->diskCachePath()));
    EXPECT_TRUE(cache()->imageFromKey_fromDisk("http://h/bytes.jpg", false));  // memory kept
}

TEST_F(ImageLoaderTest, MemoryLetsTheLeastRecentlyUsedPicturesGoBeyondItsLimit) {
    // 16 × 16 pictures: 1 KB of decoded pixels each.
    auto picture = [](int side = 16) {
        return gfx::Image::filled(side, side, gfx::Color::redColor());
    };
    // Bytes each 16 × 16 picture takes in memory, four per pixel.
    const std::uint64_t each = 16 * 16 * 4;
    auto key = [](const std::string& name) { return "http://h/" + name + ".jpg"; };
    auto store = [&](const std::string& name, int side = 16) {
        cache()->storeImage_forKey_toDisk(picture(side), key(name), false);
    };
    auto kept = [&] {
        std::string names;
        for (const char* name : {"a", "b", "c", "d", "e", "big"})
            if (cache()->isInMemory(key(name)))
                names += std::string(names.empty() ? "" : " ") + name;
        return names;
    };
    // Room for exactly three pictures, 3072 bytes.
    cache()->setMemoryLimit(3 * each);
    store("a");
    store("b");
    store("c");
    EXPECT_EQ(kept(), "a b c");
    EXPECT_EQ(cache()->memoryBytes(), 3 * each);

    // Reading a marks it recently used, so storing d evicts b, the least recently used, and
    // storing e then evicts c.
    ASSERT_TRUE(cache()->imageFromKey_fromDisk(key("a"), false));  // a use: b is now the oldest
    store("d");
    EXPECT_EQ(kept(), "a c d");
    store("e");
    EXPECT_EQ(kept(), "a d e");
    // 32 × 32 is 4096 bytes, above the 3072-byte limit, so it is refused outright rather than
    // evicting the others.
    store("big", 32);  // larger than the whole limit: not kept, and nothing else goes for it
    EXPECT_EQ(kept(), "a d e");
    store("a");  // stored again: counted once, and now the most recent
    EXPECT_EQ(cache()->memoryBytes(), 3 * each);

    // Lowering the limit evicts at once down to the most recently used picture, a.
    cache()->setMemoryLimit(each);
    EXPECT_EQ(kept(), "a");
    fnd::NotificationCenter::defaultCenter().post(
        ui::kApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(kept(), "");
    EXPECT_EQ(cache()->memoryBytes(), 0u);

    // A picture memory cannot keep still gets its file.
    cache()->setMemoryLimit(0);
    // With a limit of 0 nothing stays in memory, yet the picture is still written to disk.
    cache()->storeImage_forKey(picture(), key("f"));
    cache()->waitForDiskQueues();
    EXPECT_TRUE(
        gfx::Image::isImageData(fnd::file::read(cache()->cachePathForKey(key("f"))).value_or("")));
}

TEST_F(ImageLoaderTest, ClearedMemoryIsReusedUntilTheSystemAsksForItBack) {
    struct Case {
        const char* name;
        std::string notification;
    };
    const std::vector<Case> cases = {
        {"memory warning", ui::kApplicationDidReceiveMemoryWarningNotification},
        {"background", ui::kApplicationDidEnterBackgroundNotification},
        {"clear-memory notification", notification_names::kNotificationClearMemory},
    };
    const std::string key = "http://h/photo.jpg";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the reuse pool first so the count below comes only from this case.
        gfx::Image::releaseSpareMemory();
        // 200 × 150: a bitmap large enough to be kept for reuse.
        cache()->storeImage_forKey_toDisk(
            gfx::Image::filled(200, 150, gfx::Color::rgb255(120, 120, 120)), key, false);
        cache()->clearMemory();
        EXPECT_EQ(cache()->memoryBytes(), 0u);
        // Clearing memory hands the bitmap to the reuse pool: 200 × 150 × 4 = 120000 bytes.
        EXPECT_EQ(gfx::Image::spareMemoryBytes(), 200u * 150 * 4);
        // Each of the three notifications empties the pool.
        fnd::NotificationCenter::defaultCenter().post(c.notification);
        EXPECT_EQ(gfx::Image::spareMemoryBytes(), 0u);
    }
}

TEST_F(ImageLoaderTest, TheMemoryLimitComesFromTheSettings) {
    const Json shipped = fnd::Bundle::main().settings();
    // Puts the shipped settings back when the test ends, even after a failed assertion.
    struct Restore {
        const Json& settings;
        ~Restore() { fnd::Bundle::main().overrideSettings(settings); }
    } restore{shipped};
    constexpr std::uint64_t kMB = 1 << 20;
    struct Case {
        const char* name;
        Json megabytes;  // null: no such setting
        std::uint64_t limit;
    };
    // memory_cache_mb under pictures sets the limit in megabytes and accepts fractions. A missing,
    // zero, negative or non-number value gives the 64 MB default.
    const std::vector<Case> cases = {
        {"two", 2, 2 * kMB},   {"a half", 0.5, kMB / 2},   {"missing", nullptr, 64 * kMB},
        {"zero", 0, 64 * kMB}, {"negative", -8, 64 * kMB}, {"text", "lots", 64 * kMB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json settings = shipped;
        if (c.megabytes.is_null())
            settings.erase("pictures");
        else
            settings["pictures"]["memory_cache_mb"] = c.megabytes;
        fnd::Bundle::main().overrideSettings(settings);
        // The limit is read when the cache is built, so the shared cache is released and rebuilt
        // under the new settings.
        PixlodeImageCache::releaseSharedImageCache();
        EXPECT_EQ(cache()->memoryLimit(), c.limit);
    }
}

TEST_F(ImageLoaderTest, ACallFromAnotherThreadStops) {
    // The threadsafe style re-runs the test in a fresh child process, which gtest needs when the
    // dying statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto loader = manager();
    // A manager call from any thread other than main aborts with this message.
    EXPECT_DEATH(
        std::thread([&] { loader->webImageDownloadWithUrl(server_.url("/a.jpg")); }).join(),
        "must run on the main thread");
}

TEST_F(ImageLoaderTest, PathTypeChoosesTheFolderForEveryUser) {
    EXPECT_EQ(cache()->diskCachePath(), local_picture::web_folder());
    cache()->setImageCachePathType(1);
    EXPECT_EQ(cache()->diskCachePath(), local_picture::chat_folder());
    EXPECT_TRUE(fnd::file::isDirectory(local_picture::chat_folder()));
    // Any type other than 1 gives the web folder, while setting 1 also creates the chat folder.
    cache()->setImageCachePathType(7);
    EXPECT_EQ(cache()->diskCachePath(), local_picture::web_folder());
}

TEST_F(ImageLoaderTest, ForceDecodingStandsThePictureUpright) {
    // A 4 × 2 pixel picture at scale 2 turned Right. Drawing it upright swaps the sides, so the
    // result is 2 pixels wide and keeps the scale.
    auto turned = gfx::Image::filled(4, 2, gfx::Color::redColor(), 2)
                      ->withOrientation(gfx::ImageOrientation::Right);
    auto decoded = UIImage_ForceDecode::decodedImageWithImage(turned);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->orientation(), gfx::ImageOrientation::Up);
    EXPECT_EQ(decoded->pixelWidth(), 2);
    EXPECT_EQ(decoded->scale(), 2.0f);
    // A null picture gives null.
    EXPECT_FALSE(UIImage_ForceDecode::decodedImageWithImage(nullptr));
}

TEST_F(ImageLoaderTest, ImageViewsDownloadButButtonsOnlyShowWhatIsAtHand) {
    const std::string url = server_.url("/a.jpg");
    auto placeholder = gfx::Image::filled(1, 1, gfx::Color::blueColor());
    auto button = std::make_shared<ui::Button>();
    // The button helper only shows a picture already in memory or on disk; this address has not
    // been fetched yet, so the placeholder stays.
    UIButton_WebCache::setImageWithURL_placeholderImage(button, url, placeholder);
    EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Normal), placeholder);

    auto view = std::make_shared<ui::ImageView>();
    // Image views show the placeholder first and then download, and this download is the single
    // hit counted below.
    UIImageView_WebCache::setImageWithURL_placeholderImage(view, url, placeholder);
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(runUntil([&] { return view->image() != placeholder; }));
    EXPECT_EQ(view->image()->pixelWidth(), 8);
    EXPECT_EQ(hits("/a.jpg"), 1u);

    // Now at hand: the button shows it without a download.
    UIButton_WebCache::setImageWithURL(button, url);
    ASSERT_TRUE(button->backgroundImageForState(ui::ControlState::Normal));
    EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Normal)->pixelWidth(), 8);
    EXPECT_EQ(hits("/a.jpg"), 1u);
}

TEST_F(ImageLoaderTest, RoundViewsShowRoundPicturesAndPlaceholderViewsGoWhenThePictureComes) {
    const std::string url = server_.url("/a.jpg");
    auto round = std::make_shared<RoundImageView>(gfx::Rect{0, 0, 8, 6});
    auto placeholderView = std::make_shared<ClubNoImgPlaceholderView>();
    // The placeholder view is added as a subview while loading and removed once the picture
    // arrives. With an address and downloading allowed, the call returns true.
    EXPECT_TRUE(UIImageView_WebCache::setImageWithClubURL_placeholderImage_autonDownloadImage(
        round, url, placeholderView, true));
    EXPECT_EQ(round->subviews().size(), 1u);
    ASSERT_TRUE(runUntil([&] { return round->image() != nullptr; }));
    EXPECT_TRUE(round->subviews().empty());
    // RoundImageView rounds the picture it shows, leaving corner pixels transparent and inner ones
    // visible.
    EXPECT_EQ(round->image()->pixel(0, 0).a, 0);  // the corner is cut away
    EXPECT_GT(round->image()->pixel(3, 3).a, 0);

    auto button = std::make_shared<RoundButton>();
    // A RoundButton applies the same rounding to the background it takes from the now-cached
    // picture.
    UIButton_WebCache::setImageWithURL(button, url);
    ASSERT_TRUE(button->backgroundImageForState(ui::ControlState::Normal));
    EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Normal)->pixel(0, 0).a, 0);

    // With no address and no download the placeholder view stays and the answer is NO.
    auto plain = std::make_shared<ui::ImageView>();
    EXPECT_FALSE(UIImageView_WebCache::setImageWithClubURL_placeholderImage_autonDownloadImage(
        plain, "", std::make_shared<ClubNoImgPlaceholderView>(), true));
    EXPECT_EQ(plain->subviews().size(), 1u);
}

TEST_F(ImageLoaderTest, TheLastAddressSetOnAViewWins) {
    server_.route("GET", "/slow.jpg", picture(jpegBytes(20, 20), 0.3));
    server_.route("GET", "/b.jpg", picture(jpegBytes(5, 5)));
    auto view = std::make_shared<ui::ImageView>();
    // The slow address is set first, then waited on until its download is running.
    UIImageView_WebCache::setImageWithURL(view, server_.url("/slow.jpg"));
    ASSERT_TRUE(
        runUntil([&] { return manager()->webImageDownloadWithUrl(server_.url("/slow.jpg")); }));
    int blocks = 0;
    // Setting a second address withdraws the first request, so only b's picture is shown and the
    // success block runs once.
    UIImageView_WebCache::setImageWithURL_success_failure(
        view, server_.url("/b.jpg"), [&](const gfx::ImagePtr&) { ++blocks; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return view->image() != nullptr; }));
    EXPECT_EQ(view->image()->pixelWidth(), 5);
    EXPECT_EQ(blocks, 1);
    // The withdrawn download was the only one waiting for its address: it stopped.
    EXPECT_FALSE(manager()->webImageDownloadWithUrl(server_.url("/slow.jpg")));
}

TEST_F(ImageLoaderTest, AnnotationViewsShowThePlaceholderThenThePicture) {
    auto marker = std::make_shared<ui::MapAnnotationView>();
    auto placeholder = gfx::Image::filled(2, 2, gfx::Color::greenColor());
    // Like image views, the marker shows the placeholder at once and swaps in the picture after
    // the download.
    MKAnnotationView_WebCache::setImageWithURL_placeholderImage(marker, server_.url("/a.jpg"),
                                                                placeholder);
    EXPECT_EQ(marker->image(), placeholder);
    ASSERT_TRUE(runUntil([&] { return marker->image() != placeholder; }));
    EXPECT_EQ(marker->image()->pixelWidth(), 8);
}

TEST_F(ImageLoaderTest, ThePrefetcherFetchesEveryAddressAFewAtATime) {
    std::vector<std::string> urls;
    for (int i = 0; i < 7; ++i) {
        std::string path = "/p" + std::to_string(i) + ".jpg";
        // Each reply waits 0.05 seconds so downloads overlap and the server can record its peak
        // concurrency.
        server_.route("GET", path, picture(jpegBytes(3, 3), 0.05));
        urls.push_back(server_.url(path));
    }
    urls.push_back(server_.url("/missing.jpg"));
    auto prefetcher = PixlodePrefetcher::sharedImagePrefetcher();
    prefetcher->prefetchURLs(urls);
    // The missing address also counts as finished and is the one skipped; the server never serves
    // more than three requests at a time.
    ASSERT_TRUE(runUntil([&] { return prefetcher->finishedCount() == 8; }));
    EXPECT_EQ(prefetcher->skippedCount(), 1);
    EXPECT_LE(server_.maxConcurrent(), 3);
    for (const auto& url : urls)
        EXPECT_EQ(manager()->imageWithURL(url) != nullptr, url != server_.url("/missing.jpg"));
    // Stops any remaining work of the shared prefetcher.
    prefetcher->cancelPrefetching();
}

}  // namespace
}  // namespace zorvan::testing
