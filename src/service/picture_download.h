#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "base/notification_names.h"
#include "fnd/dispatch.h"
#include "fnd/object.h"

namespace net {
class RequestQueue;
}

namespace zorvan {

// The picture client's two download paths, behind the service singleton: a worker thread that
// drains a queue of requested addresses one at a time, and a head-picture queue that runs two
// downloads at a time. A file is written (atomically) only for an HTTP 200 answer whose bytes
// are a whole picture or a voice file; only then is it announced and, when asked, its address
// remembered as never to download again. Thread safe: requests come from any thread.
class picture_download : public fnd::Object {
  public:
    static constexpr const char* kNeverDownloadFile = "downloaded_ulr_array.plist";
    static constexpr const char* kWrittenNotification =
        notification_names::kKitrelDownLoadImageWithUrlNotify;

    picture_download();
    ~picture_download() override;

    // Creates the default folder, empties the queue and lists, and reads the never-download
    // list from its file.
    void start();

    // A picture request: {"data_url", "never_down", optional "down_and_write_dir"}. A request
    // without an address or a flag is dropped and logged.
    void request(const nlohmann::json& info);
    // Starts the worker unless one runs.
    void start_worker();
    // Drops these addresses from the waiting queue.
    void remove_queued(const nlohmann::json& urls);

    bool is_never_download(const std::string& url) const;
    std::vector<std::string> fail_urls() const;
    std::vector<std::string> queued_urls() const;
    // Whether the worker runs.
    bool downloading() const;

    // A head picture through the two-at-a-time queue, into the web pictures folder (created
    // when missing). The picture is checked and written off the main thread; the announcement
    // is made on the main thread. A picture that cannot be written is logged, not announced.
    void add_head_image(const std::string& url);
    // Cancels what the head-picture queue holds; it stays usable.
    void clear_head_queue();
    // Whether head pictures are being fetched, checked or written.
    bool head_busy() const;

  private:
    void work();
    void fail(const std::string& url);
    void rememberNeverDownload(const std::string& url);
    void forgetNeverDownload(const std::string& url);
    void saveNeverList();
    // Off the main thread: checks and writes a downloaded head picture, then announces it on
    // the main thread.
    void storeHeadImage(const std::string& url, const std::string& body);
    bool writeHeadImage(const std::string& url, const std::string& body);

    mutable std::mutex mutex_;
    std::vector<std::string> queue_;
    std::map<std::string, std::string> folders_;
    std::map<std::string, bool> neverFlags_;
    std::vector<std::string> neverList_;
    std::vector<std::string> failed_;
    bool running_ = false;

    std::mutex fileMutex_;    // orders the writes of the never-download file
    std::mutex threadMutex_;  // guards worker_
    std::thread worker_;
    std::mutex headMutex_;
    std::unique_ptr<net::RequestQueue> headQueue_;
    std::shared_ptr<fnd::dispatch::Queue> headChecks_;  // checks and writes head pictures
    std::atomic<int> headPending_{0};
};

}  // namespace zorvan
