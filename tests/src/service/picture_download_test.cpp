/*
 * Tests the picture downloader singleton, which is driven through the notification center. A
 * request notification carries data_url, never_down and an optional down_and_write_dir; the worker
 * fetches from a local HttpServer, rejects bad answers, and writes the file into a folder under a
 * name from local_picture. It then posts the written notification with the URL, while failures go
 * to fail_url_array. URLs requested with never_down are also kept in the kNeverDownloadFile plist,
 * which survives a restart. A separate head picture queue, fed by add_run_queue_by_url, writes
 * into the web folder and runs at most two downloads at once.
 */
#include "service/picture_download.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "picture_test_support.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "service/picture_http.h"
#include "support/http_server.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using Client = net_word_img_down_load;

class PictureDownloadTest : public AppTest {
  protected:
    // The old instance is released before share_instance, so each test starts with an empty queue
    // and reloads the archive. written_ starts observing before any request, so no announcement is
    // missed.
    void SetUp() override {
        AppTest::SetUp();
        Client::release_instance();
        client_ = Client::share_instance();
        client_->start_time_fun();
        written_ = NotificationLog::observe(Client::kPictureWrittenNotification);
    }

    // The fixture waits for the worker to go idle before it drops the client, and it restores the
    // byte cap that AnswersOverTheCapAreNotStored lowers.
    void TearDown() override {
        waitIdle();
        picture_http::set_max_bytes(picture_http::kDefaultMaxBytes);
        client_.reset();
        Client::release_instance();
        AppTest::TearDown();
    }

    // never becomes never_down. The folder key is added only when one is given, so requests
    // without it go to the chat folder.
    void request(const std::string& url, bool never, const std::string& folder = "") {
        Json info = {{"data_url", url}, {"never_down", never}};
        if (!folder.empty()) info["down_and_write_dir"] = folder;
        fnd::NotificationCenter::defaultCenter().postValue(Client::kPictureRequestNotification,
                                                           info);
    }
    // Runs the main loop until _down_flag turns false, giving up after 10 seconds and then
    // returning false.
    bool waitIdle() {
        return fnd::RunLoop::main().runUntil([this] { return !client_->_down_flag(); }, 10);
    }
    bool failed(const std::string& url) const {
        for (const auto& u : client_->fail_url_array())
            if (u == url) return true;
        return false;
    }
    // The returned optional is dereferenced, so this suits only URLs that local_picture::path
    // accepts.
    static std::string chatFile(const std::string& url) {
        return *local_picture::path(local_picture::chat_folder(), url);
    }
    // Counts server requests for one path. This shows whether a download really happened or was
    // skipped.
    std::size_t hits(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : server_.requests())
            if (r.path == path) ++n;
        return n;
    }

    HttpServer server_;
    std::shared_ptr<Client> client_;
    std::shared_ptr<NotificationLog> written_;
};

TEST_F(PictureDownloadTest, LocalPictureNameReplacesSlashesAndColons) {
    EXPECT_EQ(local_picture::name("http://h.example/a/b.jpg"), "http...h.example.a.b.jpg");
    EXPECT_EQ(local_picture::name("https://h:8080/x@2x.png?s=1"), "https...h.8080.x@2x.png?s=1");
    EXPECT_EQ(*local_picture::path("/d", "http://h/a.jpg"), "/d/http...h.a.jpg");
    // Names that could leave the folder or cannot exist are refused.
    EXPECT_FALSE(local_picture::path("/d", ".."));
    EXPECT_FALSE(local_picture::path("/d", ""));
    EXPECT_FALSE(local_picture::path("/d", "http://h/" + std::string(300, 'a')));
}

TEST_F(PictureDownloadTest, StartCreatesTheDefaultFolder) {
    EXPECT_TRUE(fnd::file::isDirectory(local_picture::chat_folder()));
}

// The cases cover a 404 error, even with a JPEG body and an image content type; an HTML page; half
// of a JPEG; a body cut off mid-transfer; ten bytes; and a redirect to a file URL.
TEST_F(PictureDownloadTest, BadAnswersAreNeverStoredNorAnnounced) {
    const std::string jpeg = jpegBytes(40, 30);
    Reply page404 = Reply::text("<html><body>Not Found</body></html>", 404);
    Reply picture404 = Reply::text(jpeg, 404);
    picture404.contentType = "image/jpeg";
    Reply html = Reply::text("<!DOCTYPE html><html><body>hello, this is no picture</body></html>");
    html.contentType = "text/html";
    Reply halfJpeg = Reply::text(jpeg.substr(0, jpeg.size() / 2));
    Reply cutShort = Reply::text(jpeg);
    cutShort.cutBodyAfter = jpeg.size() / 2;
    Reply tenBytes = Reply::text(jpeg.substr(0, 10));
    struct Case {
        const char* name;
        Reply reply;
    };
    const std::vector<Case> cases = {
        {"/404", page404},
        {"/404pic", picture404},
        {"/html", html},
        {"/half.jpg", halfJpeg},
        {"/cut.jpg", cutShort},
        {"/ten.jpg", tenBytes},
        {"/redirect", Reply::redirect("file:///etc/hostname")},
    };
    for (const auto& c : cases)
        server_.route("GET", c.name, c.reply);
    for (const auto& c : cases)
        request(server_.url(c.name), true);
    // A file URL asked for directly must fail too, which is why eight failures are awaited below:
    // seven cases plus this one.
    request("file:///etc/hostname", true);

    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return client_->fail_url_array().size() == cases.size() + 1; }, 15));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string url = server_.url(c.name);
        EXPECT_TRUE(failed(url));
        EXPECT_FALSE(fnd::file::exists(chatFile(url)));
        EXPECT_FALSE(client_->is_had_downloaded_url(url));
    }
    EXPECT_EQ(written_->count(), 0u);
    // Nothing half-written is left behind either.
    EXPECT_TRUE(fnd::file::list(local_picture::chat_folder()).empty());
}

// With the cap at 200 bytes, the 64x64 JPEG is expected to exceed it and end in the failure list
// without a file.
TEST_F(PictureDownloadTest, AnswersOverTheCapAreNotStored) {
    picture_http::set_max_bytes(200);
    server_.route("GET", "/big.jpg", Reply::text(jpegBytes(64, 64)));
    request(server_.url("/big.jpg"), false);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return failed(server_.url("/big.jpg")); }, 10));
    EXPECT_FALSE(fnd::file::exists(chatFile(server_.url("/big.jpg"))));
}

// The ".mp3" path serves Ogg bytes, so voice files are accepted by their content as well as
// pictures.
TEST_F(PictureDownloadTest, PicturesAndVoiceAreWrittenAnnouncedAndRemembered) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"/a.jpg", jpegBytes()}, {"/b.png", pngBytes()}, {"/c.mp3", oggBytes()}};
    for (const auto& [path, bytes] : files)
        server_.route("GET", path, Reply::text(bytes));
    for (const auto& file : files)
        request(server_.url(file.first), true);
    ASSERT_TRUE(written_->waitFor(files.size()));

    for (const auto& [path, bytes] : files) {
        std::string url = server_.url(path);
        EXPECT_TRUE(written_->contains(url));
        EXPECT_EQ(fnd::file::read(chatFile(url)).value_or(""), bytes);
        EXPECT_TRUE(client_->is_had_downloaded_url(url));
    }
    EXPECT_EQ(fnd::file::list(local_picture::chat_folder()).size(), files.size());
    auto archived =
        fnd::plist::unarchive(fnd::Sandbox::documentsPath(picture_download::kNeverDownloadFile));
    ASSERT_TRUE(archived);
    // All three requests used never_down, so the archive holds three entries.
    EXPECT_EQ(archived->size(), files.size());

    // The list survives a restart.
    waitIdle();
    client_.reset();
    Client::release_instance();
    client_ = Client::share_instance();
    client_->start_time_fun();
    EXPECT_TRUE(client_->is_had_downloaded_url(server_.url("/a.jpg")));
}

TEST_F(PictureDownloadTest, NeverDownloadSparesAFileThatIsThereAndRefetchesOneThatIsGone) {
    server_.route("GET", "/a.jpg", Reply::text(jpegBytes()));
    server_.route("GET", "/marker.jpg", Reply::text(jpegBytes(2, 2)));
    const std::string url = server_.url("/a.jpg");
    request(url, true);
    ASSERT_TRUE(written_->waitFor(1));

    // Asked again while the file is there: nothing is fetched or announced. The marker is
    // queued behind it, so once the marker is announced the first request has been handled.
    request(url, true);
    request(server_.url("/marker.jpg"), false);
    ASSERT_TRUE(written_->waitFor(2));
    EXPECT_EQ(hits("/a.jpg"), 1u);
    EXPECT_EQ(written_->count(), 2u);

    // The file is removed (a clean-up): the next request downloads it again.
    ASSERT_TRUE(fnd::file::removeAll(chatFile(url)));
    request(url, true);
    ASSERT_TRUE(written_->waitFor(3));
    EXPECT_EQ(hits("/a.jpg"), 2u);
    EXPECT_TRUE(fnd::file::exists(chatFile(url)));
    EXPECT_TRUE(client_->is_had_downloaded_url(url));
}

// Without never_down nothing is remembered, and the archive file is not even created.
TEST_F(PictureDownloadTest, WithoutNeverDownTheAddressStaysOffTheList) {
    server_.route("GET", "/a.jpg", Reply::text(jpegBytes()));
    request(server_.url("/a.jpg"), false);
    ASSERT_TRUE(written_->waitFor(1));
    waitIdle();
    EXPECT_FALSE(client_->is_had_downloaded_url(server_.url("/a.jpg")));
    EXPECT_FALSE(
        fnd::file::exists(fnd::Sandbox::documentsPath(picture_download::kNeverDownloadFile)));
}

// A file already at the target path is skipped even without never_down. The marker's posting is
// the only one, and "/a.jpg" gets no hit.
TEST_F(PictureDownloadTest, AnExistingFileIsSkippedWithoutADownload) {
    server_.route("GET", "/a.jpg", Reply::text(jpegBytes()));
    server_.route("GET", "/marker.jpg", Reply::text(jpegBytes(2, 2)));
    ASSERT_TRUE(fnd::file::writeAtomic(chatFile(server_.url("/a.jpg")), "already here"));
    request(server_.url("/a.jpg"), false);
    request(server_.url("/marker.jpg"), false);
    ASSERT_TRUE(written_->waitFor(1));
    EXPECT_EQ(hits("/a.jpg"), 0u);
    EXPECT_EQ(written_->values(), std::vector<Json>{server_.url("/marker.jpg")});
}

// The target folder does not exist yet, so the download must create it. The second request finds
// the file there and adds no hit.
TEST_F(PictureDownloadTest, ARequestIntoAFolderNotMadeYetIsWrittenThereAndNotFetchedAgain) {
    // As the home carousel asks for its pages on a fresh home, each time a page comes into view.
    ASSERT_FALSE(fnd::file::exists(local_picture::web_folder()));
    server_.route("GET", "/ad.jpg", Reply::text(jpegBytes()));
    const std::string url = server_.url("/ad.jpg");
    request(url, false, local_picture::web_folder());
    ASSERT_TRUE(written_->waitFor(1));
    waitIdle();
    EXPECT_FALSE(failed(url));
    EXPECT_EQ(fnd::file::read(*local_picture::path(local_picture::web_folder(), url)), jpegBytes());

    server_.route("GET", "/marker.jpg", Reply::text(jpegBytes(2, 2)));
    request(url, false, local_picture::web_folder());
    request(server_.url("/marker.jpg"), false, local_picture::web_folder());
    ASSERT_TRUE(written_->waitFor(2));
    EXPECT_EQ(hits("/ad.jpg"), 1u);
}

TEST_F(PictureDownloadTest, TwoRequestsBeforeTheWorkerTakesOneDownloadOnceIntoTheLaterFolder) {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    // The handler blocks until open is set, which holds the worker inside the first download.
    server_.route("GET", "/slow.jpg", [&](const RecordedRequest&) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return open; });
        return Reply::text(jpegBytes());
    });
    server_.route("GET", "/a.jpg", Reply::text(jpegBytes(3, 3)));
    const std::string first = fnd::Sandbox::documentsPath("first");
    const std::string later = fnd::Sandbox::documentsPath("later");
    fnd::file::createDirectories(first);
    fnd::file::createDirectories(later);

    request(server_.url("/slow.jpg"), false);
    // Waiting for the slow hit makes sure both "/a.jpg" requests queue behind a busy worker. They
    // must merge into one download that goes into the later folder.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return hits("/slow.jpg") == 1; }, 10));
    request(server_.url("/a.jpg"), false, first);
    request(server_.url("/a.jpg"), false, later);
    {
        std::lock_guard lock(mutex);
        open = true;
    }
    released.notify_all();
    ASSERT_TRUE(written_->waitFor(2));
    waitIdle();
    EXPECT_EQ(hits("/a.jpg"), 1u);
    EXPECT_TRUE(fnd::file::exists(*local_picture::path(later, server_.url("/a.jpg"))));
    EXPECT_FALSE(fnd::file::exists(*local_picture::path(first, server_.url("/a.jpg"))));
}

// The ten-byte body is rejected. The next request removes the URL from the failure list as soon as
// it is posted, which is checked before any waiting.
TEST_F(PictureDownloadTest, AFailedAddressIsRetriedByTheNextRequest) {
    server_.route("GET", "/a.jpg", Reply::text("0123456789"));
    const std::string url = server_.url("/a.jpg");
    request(url, true);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return failed(url); }, 10));
    EXPECT_EQ(written_->count(), 0u);

    server_.route("GET", "/a.jpg", Reply::text(jpegBytes()));
    request(url, true);
    EXPECT_FALSE(failed(url));
    ASSERT_TRUE(written_->waitFor(1));
    EXPECT_TRUE(fnd::file::exists(chatFile(url)));
}

TEST_F(PictureDownloadTest, ARequestArrivingWhileTheWorkerEndsIsNotLost) {
    constexpr int kRounds = 30;
    for (int i = 0; i < kRounds; ++i) {
        server_.route("GET", "/a" + std::to_string(i) + ".jpg", Reply::text(jpegBytes(2, 2)));
        server_.route("GET", "/b" + std::to_string(i) + ".jpg", Reply::text(jpegBytes(2, 2)));
    }
    for (int i = 0; i < kRounds; ++i) {
        SCOPED_TRACE(i);
        request(server_.url("/a" + std::to_string(i) + ".jpg"), false);
        // The announcement is the worker's last step before it finds its queue empty and ends:
        // the second request lands in that moment.
        const std::size_t before = static_cast<std::size_t>(2 * i);
        // The loop spins, up to ten million yields, until the first posting arrives. The second
        // request then lands as the worker is finishing, and it still must be downloaded.
        for (int spin = 0; spin < 10'000'000 && written_->count() == before; ++spin)
            std::this_thread::yield();
        request(server_.url("/b" + std::to_string(i) + ".jpg"), false);
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(written_->count(), before + 2);
    }
}

// Four threads post 25 requests each. All 100 must be written and none may fail.
TEST_F(PictureDownloadTest, RequestsFromManyThreadsAreAllDownloaded) {
    constexpr int kThreads = 4, kPerThread = 25;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; ++i)
            server_.route("GET", "/p" + std::to_string(t) + "_" + std::to_string(i) + ".jpg",
                          Reply::text(jpegBytes(2, 2)));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                request(server_.url("/p" + std::to_string(t) + "_" + std::to_string(i) + ".jpg"),
                        false);
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(written_->count(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_TRUE(client_->fail_url_array().empty());
}

TEST_F(PictureDownloadTest, MalformedRequestsAreDropped) {
    // A request is dropped if it lacks data_url or never_down, if data_url is not a string, if
    // never_down is not a boolean, or if it is not an object. Dropped requests start no worker,
    // queue nothing and reach no server.
    const std::vector<Json> requests = {
        Json{{"never_down", true}},
        Json{{"data_url", server_.url("/a.jpg")}},
        Json{{"data_url", 12}, {"never_down", true}},
        Json{{"data_url", server_.url("/a.jpg")}, {"never_down", "yes"}},
        Json::array({"x"}),
        Json(),
    };
    for (const auto& info : requests)
        fnd::NotificationCenter::defaultCenter().postValue(Client::kPictureRequestNotification,
                                                           info);
    EXPECT_FALSE(client_->_down_flag());
    EXPECT_TRUE(client_->pictures()->queued_urls().empty());
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(PictureDownloadTest, ClearingRequestsDropsThemFromTheQueue) {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    server_.route("GET", "/slow.jpg", [&](const RecordedRequest&) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return open; });
        return Reply::text(jpegBytes());
    });
    server_.route("GET", "/a.jpg", Reply::text(jpegBytes(2, 2)));
    server_.route("GET", "/b.jpg", Reply::text(jpegBytes(2, 2)));
    request(server_.url("/slow.jpg"), false);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return hits("/slow.jpg") == 1; }, 10));
    request(server_.url("/a.jpg"), false);
    request(server_.url("/b.jpg"), false);
    // The clear notification takes an array of URLs. Posting it removes "/a.jpg" from the waiting
    // queue while the slow download holds the worker, so only the slow picture and "/b.jpg" are
    // written.
    fnd::NotificationCenter::defaultCenter().postValue(Client::kClearPictureRequestsNotification,
                                                       Json::array({server_.url("/a.jpg")}));
    EXPECT_EQ(client_->pictures()->queued_urls(), std::vector<std::string>{server_.url("/b.jpg")});
    {
        std::lock_guard lock(mutex);
        open = true;
    }
    released.notify_all();
    ASSERT_TRUE(written_->waitFor(2));
    waitIdle();
    EXPECT_EQ(hits("/a.jpg"), 0u);
}

TEST_F(PictureDownloadTest, HeadPicturesOnAFreshHomeAreWritten) {
    // Nothing has made the web pictures folder yet (the image cache would).
    ASSERT_FALSE(fnd::file::exists(local_picture::web_folder()));
    server_.route("GET", "/h.jpg", Reply::text(jpegBytes()));
    const std::string url = server_.url("/h.jpg");
    // add_run_queue_by_url uses the head picture queue, which writes into the web folder and
    // creates it when missing.
    client_->add_run_queue_by_url(url);
    ASSERT_TRUE(written_->waitFor(1));
    EXPECT_EQ(written_->values(), std::vector<Json>{url});
    EXPECT_EQ(fnd::file::read(*local_picture::path(local_picture::web_folder(), url)), jpegBytes());
}

// A plain file sits at the web folder path, so the write must fail. The test captures stderr at
// Warn level to find the log line and restores the old level afterwards.
TEST_F(PictureDownloadTest, AHeadPictureThatCannotBeWrittenIsLoggedAndNotAnnounced) {
    // A file stands where the folder belongs.
    ASSERT_TRUE(fnd::file::writeAtomic(local_picture::web_folder(), "in the way"));
    server_.route("GET", "/h.jpg", Reply::text(jpegBytes()));
    const std::string url = server_.url("/h.jpg");
    const auto level = fnd::log::level();
    fnd::log::setLevel(fnd::log::Level::Warn);
    ::testing::internal::CaptureStderr();
    client_->add_run_queue_by_url(url);
    const bool settled = fnd::RunLoop::main().runUntil(
        [&] { return server_.requestCount() == 1 && !client_->pictures()->head_busy(); }, 10);
    const std::string log = ::testing::internal::GetCapturedStderr();
    fnd::log::setLevel(level);
    ASSERT_TRUE(settled);
    EXPECT_EQ(written_->count(), 0u);
    EXPECT_NE(log.find("head picture of " + url + " could not be written"), std::string::npos)
        << log;
}

// Creates the web folder up front, so these tests write into it without depending on folder
// creation.
class HeadPictureQueueTest : public PictureDownloadTest {
  protected:
    void SetUp() override {
        PictureDownloadTest::SetUp();
        fnd::file::createDirectories(local_picture::web_folder());
    }
    static std::string webFile(const std::string& url) {
        return *local_picture::path(local_picture::web_folder(), url);
    }
};

// Six downloads of 0.15 seconds each must overlap two at a time, never more. offMain counts
// written postings delivered off the main thread, which must stay zero.
TEST_F(HeadPictureQueueTest, RunsTwoDownloadsAtATimeAndWritesEveryPicture) {
    Reply slow = Reply::text(jpegBytes());
    slow.delaySeconds = 0.15;
    constexpr int kCount = 6;
    for (int i = 0; i < kCount; ++i)
        server_.route("GET", "/h" + std::to_string(i) + ".jpg", slow);
    // Pictures are checked off the main thread, but screens hear of them on it.
    auto offMain = std::make_shared<std::atomic<int>>(0);
    auto observer = std::make_shared<fnd::Object>();
    fnd::NotificationCenter::defaultCenter().addObserver(
        observer, Client::kPictureWrittenNotification, [offMain](const fnd::Notification&) {
            if (!fnd::RunLoop::main().isCurrent()) ++*offMain;
        });
    for (int i = 0; i < kCount; ++i)
        client_->add_run_queue_by_url(server_.url("/h" + std::to_string(i) + ".jpg"));
    ASSERT_TRUE(written_->waitFor(kCount));
    EXPECT_EQ(*offMain, 0);
    EXPECT_LE(server_.maxConcurrent(), 2);
    EXPECT_EQ(server_.maxConcurrent(), 2);
    for (int i = 0; i < kCount; ++i)
        EXPECT_TRUE(fnd::file::exists(webFile(server_.url("/h" + std::to_string(i) + ".jpg"))));
}

TEST_F(HeadPictureQueueTest, OnlyGoodPicturesAreWritten) {
    server_.route("GET", "/404.jpg", Reply::text("<html>missing</html>", 404));
    Reply html = Reply::text("<html><body>a login page, not a picture</body></html>");
    html.contentType = "text/html";
    server_.route("GET", "/page.jpg", html);
    Reply good = Reply::text(jpegBytes());
    // The good picture is delayed so it finishes after both rejections. Only it is then announced
    // and written.
    good.delaySeconds = 0.3;
    server_.route("GET", "/good.jpg", good);
    client_->add_run_queue_by_url(server_.url("/404.jpg"));
    client_->add_run_queue_by_url(server_.url("/page.jpg"));
    client_->add_run_queue_by_url(server_.url("/good.jpg"));
    ASSERT_TRUE(written_->waitFor(1));
    EXPECT_EQ(written_->values(), std::vector<Json>{server_.url("/good.jpg")});
    EXPECT_TRUE(fnd::file::exists(webFile(server_.url("/good.jpg"))));
    EXPECT_FALSE(fnd::file::exists(webFile(server_.url("/404.jpg"))));
    EXPECT_FALSE(fnd::file::exists(webFile(server_.url("/page.jpg"))));
}

// clear_queue before any use does nothing. After the four slow downloads are cleared, only
// "/good.jpg" is announced, and at most three requests reach the server.
TEST_F(HeadPictureQueueTest, ClearQueueCancelsWaitingDownloadsAndStaysUsable) {
    client_->clear_queue();  // before first use: nothing to do
    Reply slow = Reply::text(jpegBytes());
    slow.delaySeconds = 2;
    server_.route("GET", "/slow.jpg", slow);
    server_.route("GET", "/good.jpg", Reply::text(jpegBytes(3, 3)));
    for (int i = 0; i < 4; ++i)
        client_->add_run_queue_by_url(server_.url("/slow.jpg"));
    client_->clear_queue();
    client_->add_run_queue_by_url(server_.url("/good.jpg"));
    ASSERT_TRUE(written_->waitFor(1));
    EXPECT_EQ(written_->values(), std::vector<Json>{server_.url("/good.jpg")});
    EXPECT_LE(server_.requests().size(), 3u);
}

}  // namespace
}  // namespace zorvan::testing
