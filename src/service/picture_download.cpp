#include "service/picture_download.h"

#include <algorithm>

#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/thread.h"
#include "net/request_queue.h"
#include "service/local_picture.h"
#include "service/picture_http.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

// Answers this short are error texts, not files.
constexpr std::size_t kMinimumBytes = 11;
constexpr double kHeadImageTimeout = 10;

std::string neverListPath() {
    return fnd::Sandbox::documentsPath(picture_download::kNeverDownloadFile);
}

bool isFlag(const Json& value) {
    return value.is_boolean() || value.is_number();
}
bool flagValue(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    return value.get<double>() != 0;
}

void announce(const std::string& url) {
    fnd::NotificationCenter::defaultCenter().postValue(picture_download::kWrittenNotification, url);
}

}  // namespace

picture_download::picture_download()
    : headChecks_(fnd::dispatch::serial("picture_download.head")) {}

picture_download::~picture_download() {
    std::lock_guard lock(threadMutex_);
    if (!worker_.joinable()) return;
    // The worker holds this object alive, so it may be the one dropping the last reference.
    if (worker_.get_id() == std::this_thread::get_id()) {
        worker_.detach();
    } else {
        worker_.join();
    }
}

void picture_download::start() {
    fnd::file::createDirectories(local_picture::chat_folder());
    std::vector<std::string> stored;
    if (auto archived = fnd::plist::unarchive(neverListPath()); archived && archived->is_array()) {
        for (const auto& item : *archived)
            if (item.is_string()) stored.push_back(item.get<std::string>());
    }
    std::lock_guard lock(mutex_);
    queue_.clear();
    failed_.clear();
    folders_.clear();
    neverFlags_.clear();
    neverList_ = std::move(stored);
}

void picture_download::request(const Json& info) {
    const Json* url = info.is_object() && info.contains("data_url") ? &info["data_url"] : nullptr;
    const Json* never =
        info.is_object() && info.contains("never_down") ? &info["never_down"] : nullptr;
    if (!url || !url->is_string() || !never || !isFlag(*never)) {
        fnd::log::warn("get_down_load_url  :%@",
                       std::string("a picture request without data_url or never_down"));
        return;
    }
    const std::string address = url->get<std::string>();
    const bool neverAgain = flagValue(*never);
    std::string folder = local_picture::chat_folder();
    if (info.contains("down_and_write_dir") && info["down_and_write_dir"].is_string())
        folder = info["down_and_write_dir"].get<std::string>();

    bool forget = false;
    {
        std::lock_guard lock(mutex_);
        folders_[address] = folder;
        neverFlags_[address] = neverAgain;
        bool listed = std::find(neverList_.begin(), neverList_.end(), address) != neverList_.end();
        if (listed && neverAgain) {
            // The list only spares files that are still there: one removed since (the cache's
            // clean-up, a cleared folder) is fetched again.
            auto path = local_picture::path(folder, address);
            if (path && fnd::file::exists(*path)) return;
            forget = true;
        }
        failed_.erase(std::remove(failed_.begin(), failed_.end(), address), failed_.end());
        if (std::find(queue_.begin(), queue_.end(), address) == queue_.end())
            queue_.push_back(address);
    }
    if (forget) forgetNeverDownload(address);
    start_worker();
}

void picture_download::start_worker() {
    std::lock_guard threadLock(threadMutex_);
    {
        std::lock_guard lock(mutex_);
        if (running_) return;
        running_ = true;
    }
    // A worker that has cleared the flag is on its way out.
    if (worker_.joinable()) worker_.join();
    worker_ = fnd::startThread([self = this->self<picture_download>()] { self->work(); });
}

void picture_download::work() {
    for (;;) {
        std::string url, folder;
        {
            // Checking the queue and clearing the flag under one lock: a request arriving after
            // this sees the flag clear and starts a new worker.
            std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                running_ = false;
                // The main loop may be waiting for the worker to be done (the flag).
                fnd::RunLoop::main().wake();
                return;
            }
            url = queue_.front();
            queue_.erase(queue_.begin());
            auto found = folders_.find(url);
            folder = found != folders_.end() ? found->second : local_picture::chat_folder();
        }
        auto path = local_picture::path(folder, url);
        if (!path) {
            fail(url);
            continue;
        }
        if (fnd::file::exists(*path)) continue;

        net::Response answer = picture_http::client().send(net::Request::get(url));
        if (!answer.ok() || answer.status != 200 || answer.body.size() < kMinimumBytes ||
            !local_picture::is_picture_or_voice(answer.body)) {
            fail(url);
            continue;
        }
        // A requested folder may not be made yet (the web pictures' folder on a fresh home):
        // left unwritten, the picture would be fetched again on every request.
        if (!fnd::file::createDirectories(folder) ||
            !fnd::file::writeAtomic(*path, answer.body, 0644, fnd::file::Durability::cache)) {
            fail(url);
            continue;
        }
        bool neverAgain = false;
        {
            std::lock_guard lock(mutex_);
            auto flag = neverFlags_.find(url);
            neverAgain = flag != neverFlags_.end() && flag->second;
        }
        if (neverAgain) rememberNeverDownload(url);
        announce(url);
    }
}

void picture_download::fail(const std::string& url) {
    {
        std::lock_guard lock(mutex_);
        failed_.push_back(url);
    }
    fnd::RunLoop::main().wake();  // for whoever waits on the main loop for the failure
}

void picture_download::rememberNeverDownload(const std::string& url) {
    {
        std::lock_guard lock(mutex_);
        if (std::find(neverList_.begin(), neverList_.end(), url) != neverList_.end()) return;
        neverList_.push_back(url);
    }
    saveNeverList();
}

void picture_download::forgetNeverDownload(const std::string& url) {
    {
        std::lock_guard lock(mutex_);
        neverList_.erase(std::remove(neverList_.begin(), neverList_.end(), url), neverList_.end());
    }
    saveNeverList();
}

void picture_download::saveNeverList() {
    std::lock_guard fileLock(fileMutex_);
    Json list = Json::array();
    {
        std::lock_guard lock(mutex_);
        for (const auto& url : neverList_)
            list.push_back(url);
    }
    if (!fnd::plist::archive(list, neverListPath()))
        fnd::log::warn("picture client: the never-download list could not be written");
}

void picture_download::remove_queued(const Json& urls) {
    if (!urls.is_array()) return;
    std::lock_guard lock(mutex_);
    for (const auto& url : urls) {
        if (!url.is_string()) continue;
        queue_.erase(std::remove(queue_.begin(), queue_.end(), url.get<std::string>()),
                     queue_.end());
    }
}

bool picture_download::is_never_download(const std::string& url) const {
    std::lock_guard lock(mutex_);
    return std::find(neverList_.begin(), neverList_.end(), url) != neverList_.end();
}

std::vector<std::string> picture_download::fail_urls() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

std::vector<std::string> picture_download::queued_urls() const {
    std::lock_guard lock(mutex_);
    return queue_;
}

bool picture_download::downloading() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void picture_download::add_head_image(const std::string& url) {
    std::lock_guard lock(headMutex_);
    net::HttpClient& client = picture_http::client();
    if (!headQueue_) headQueue_ = std::make_unique<net::RequestQueue>(client, 2);
    net::Request request = net::Request::get(url);
    request.timeoutSeconds = kHeadImageTimeout;
    ++headPending_;
    headQueue_->add(std::move(request), [weak = weakSelf<picture_download>(),
                                         url](const net::Response& answer) {
        auto self = weak.lock();
        if (!self) return;
        if (!answer.ok() || answer.status != 200 || answer.body.size() < kMinimumBytes) {
            --self->headPending_;
            return;
        }
        // Checking the picture decodes it: not on the main thread, where the
        // queue's answers arrive. One at a time keeps a burst of answers from
        // holding many decoded pictures at once.
        self->headChecks_->async(
            [self, url, body = answer.body] { self->storeHeadImage(url, body); });
    });
}

void picture_download::clear_head_queue() {
    std::lock_guard lock(headMutex_);
    if (headQueue_) headQueue_->cancelAll();
}

bool picture_download::head_busy() const {
    return headPending_.load() > 0;
}

void picture_download::storeHeadImage(const std::string& url, const std::string& body) {
    const bool written = writeHeadImage(url, body);
    // Screens redraw on the announcement, so it is made on the main thread.
    fnd::dispatch::async_main([self = self<picture_download>(), url, written] {
        if (written) announce(url);
        --self->headPending_;
    });
}

bool picture_download::writeHeadImage(const std::string& url, const std::string& body) {
    if (!local_picture::is_picture(body)) return false;
    auto path = local_picture::path(local_picture::web_folder(), url);
    if (!path) return false;
    // Nothing else makes this folder before the image cache is first used, so on a fresh home
    // the writer has to.
    if (!fnd::file::createDirectories(local_picture::web_folder()) ||
        !fnd::file::writeAtomic(*path, body, 0644, fnd::file::Durability::cache)) {
        fnd::log::warn("picture client: the head picture of %@ could not be written", url);
        return false;
    }
    return true;
}

}  // namespace zorvan
