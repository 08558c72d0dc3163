/*
 * Fetches one picture over HTTP through a shared request queue, reports progress and the outcome
 * to a weakly held delegate, and hands the bytes of a 200 answer to the shared decoder. It acts as
 * that decoder's delegate so it can pass the decoded picture on. The factories fill in a
 * downloader and start it on the main thread. The connection_ id and a generation counter decide
 * whether an answer still belongs to the current request. Each start posts a start notification,
 * matched by one stop notification from cancel or from the answer, whichever comes first.
 */
#include "service/PixlodeDownloader.h"

#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "net/http_client.h"
#include "net/request_queue.h"
#include "service/PixlodeImageCache.h"
#include "service/PixlodeNetworkActivityIndicator.h"
#include "service/picture_http.h"

namespace zorvan {

namespace {

// Seconds, set on every request made by start.
constexpr double kDownloadTimeout = 15;
// Downloads beyond this wait their turn, so a screenful of pictures does not open a connection
// each at once.
constexpr std::size_t kMaxConcurrent = 6;

// One queue for all downloaders, built on first use around the shared picture client.
net::RequestQueue& downloads() {
    static net::RequestQueue queue(picture_http::client(), kMaxConcurrent);
    return queue;
}

void postActivity(const char* name) {
    fnd::NotificationCenter::defaultCenter().post(name);
}

}  // namespace

std::shared_ptr<PixlodeDownloader>
PixlodeDownloader::downloaderWithURL_delegate_userInfo_lowPriority(
    const std::string& url, const std::weak_ptr<PixlodeDownloaderDelegate>& delegate,
    std::any userInfo, bool lowPriority) {
    // Called before start posts its first start notification.
    PixlodeNetworkActivityIndicator::sharedActivityIndicator()->observeDownloads();
    auto downloader = fnd::make<PixlodeDownloader>();
    downloader->url_ = url;
    downloader->delegate_ = delegate;
    downloader->userInfo_ = std::move(userInfo);
    downloader->lowPriority_ = lowPriority;
    // start runs on the main thread: directly when the caller is already there, else the caller
    // blocks until the main thread has run it, so the returned downloader has always been started.
    if (fnd::RunLoop::main().isCurrent()) {
        downloader->start();
    } else {
        fnd::dispatch::main()->sync([downloader] { downloader->start(); });
    }
    return downloader;
}

std::shared_ptr<PixlodeDownloader> PixlodeDownloader::downloaderWithURL_delegate_userInfo(
    const std::string& url, const std::weak_ptr<PixlodeDownloaderDelegate>& delegate,
    std::any userInfo) {
    return downloaderWithURL_delegate_userInfo_lowPriority(url, delegate, std::move(userInfo),
                                                           false);
}

std::shared_ptr<PixlodeDownloader> PixlodeDownloader::downloaderWithURL_delegate(
    const std::string& url, const std::weak_ptr<PixlodeDownloaderDelegate>& delegate) {
    return downloaderWithURL_delegate_userInfo_lowPriority(url, delegate, {}, false);
}

void PixlodeDownloader::start() {
    // Starting a download that is already running does nothing; cancel it first to restart it.
    if (connection_) return;
    net::Request request = net::Request::get(url_);
    request.timeoutSeconds = kDownloadTimeout;
    auto weak = weakSelf<PixlodeDownloader>();
    request.onProgress = fnd::bindWeak(weak, &PixlodeDownloader::progressed);
    expected_ = 0;
    received_ = 0;
    data_.clear();
    // Each start gets a new number, so the answer to an earlier request that was cancelled and
    // then restarted compares unequal and is dropped.
    const std::uint64_t generation = ++generation_;
    picture_http::client();  // brings the trust settings up to date
    // The completion holds the downloader, keeping it alive until the queue answers even if the
    // caller lets go of it.
    connection_ = downloads().add(std::move(request), [self = self<PixlodeDownloader>(),
                                                       generation](const net::Response& response) {
        if (generation == self->generation_) self->finished(response);
    });
    postActivity(kStartNotification);
}

void PixlodeDownloader::cancel() {
    if (!connection_) return;
    // The id is cleared before the queue is told, so an answer that still arrives finds no
    // connection and finished ignores it.
    auto id = *connection_;
    connection_.reset();
    expected_ = 0;
    downloads().cancel(id);
    postActivity(kStopNotification);
}

void PixlodeDownloader::progressed(const net::Progress& progress) {
    if (!connection_) return;
    auto received = static_cast<std::int64_t>(progress.bytesReceived);
    // Skips repeated reports of the same byte count, except while no length is known yet: the
    // first report of 0 bytes still passes and sets expected_ to the announced length, or to -1.
    if (received == received_ && expected_ != 0) return;
    expected_ =
        progress.bytesToReceive > 0 ? static_cast<std::int64_t>(progress.bytesToReceive) : -1;
    received_ = received;
    // Holds the downloader so that a delegate dropping its last reference cannot free it during
    // the call.
    auto self = this->self<PixlodeDownloader>();
    if (auto delegate = delegate_.lock())
        delegate->imageDownloader_totalBytesWritten_expectedTotalBytes(*this, received_, expected_);
}

void PixlodeDownloader::finished(const net::Response& response) {
    // A cancelled download (or one that was started again) has been dropped already.
    if (!connection_) return;
    connection_.reset();
    // A transport failure is reported with code -1 and the client's message.
    if (!response.ok()) {
        postActivity(kStopNotification);
        fail(PixlodeError{PixlodeError::kURLErrorDomain, -1, response.error.message});
        return;
    }
    // Any other status, even another 2xx, fails with the status as code, for example 404.
    if (response.status != 200) {
        postActivity(kStopNotification);
        fail(PixlodeError{PixlodeError::kURLErrorDomain, response.status, "HTTP status"});
        return;
    }
    data_ = response.body;
    received_ = static_cast<std::int64_t>(data_.size());
    expected_ = 0;
    postActivity(kStopNotification);
    auto self = this->self<PixlodeDownloader>();
    auto delegate = delegate_.lock();
    // Without a live delegate nothing is decoded, since no one would receive the picture.
    if (!delegate) return;
    // The delegate hears of the bytes first; the picture follows later through the decoder.
    delegate->imageDownloaderDidFinish(*this);
    // The scale comes from the URL (2 for an "@2x." name). The downloader itself is the decoder's
    // delegate and is held by it until answered.
    PixlodeDecoder::sharedImageDecoder()->decodeData_withScale_delegate_userInfo(
        data_, pixlodeScaleForKey(url_), self, {});
}

// Every failure path drops the partial data and the announced length before the delegate is told.
void PixlodeDownloader::fail(std::optional<PixlodeError> error) {
    expected_ = 0;
    data_.clear();
    auto self = this->self<PixlodeDownloader>();
    if (auto delegate = delegate_.lock()) delegate->imageDownloader_didFailWithError(*this, error);
}

// Forwards the decoded picture, which is null when the bytes were no whole picture.
void PixlodeDownloader::imageDecoder_didFinishDecodingImage_userInfo(PixlodeDecoder&,
                                                                     const gfx::ImagePtr& image,
                                                                     const std::any&) {
    if (auto delegate = delegate_.lock())
        delegate->imageDownloader_didFinishWithImage(*this, image);
}

}  // namespace zorvan
