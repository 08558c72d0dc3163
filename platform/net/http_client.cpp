/*
 * Implements the client over libcurl. A share object lets all of one client's handles share DNS
 * results and TLS sessions, with one mutex per kind of shared data. Synchronous sends borrow an
 * easy handle from a small idle pool and run it on the caller's thread; asynchronous ones go to a
 * MultiWorker that runs them on its own thread. Options are read under configMutex when each
 * transfer starts, so a change affects only transfers started afterwards.
 */
#include "net/http_client.h"

#include <curl/curl.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "fnd/bundle.h"
#include "fnd/run_loop.h"
#include "net/multi_worker.h"
#include "net/transfer.h"
#include "net/transfer_gate.h"

namespace net {
namespace {

constexpr std::size_t kMaxIdleSyncHandles = 4;

// The CA file the settings name; a relative path is taken inside the bundle folder.
std::string settingsCAFile() {
    std::string path = fnd::Bundle::main().setting("tls/ca_file");
    // An empty or absolute path is used as is; "certs/ca.pem" becomes the bundle path plus
    // "/certs/ca.pem".
    if (path.empty() || path.front() == '/') return path;
    return fnd::Bundle::main().path() + "/" + path;
}

std::string defaultUserAgent() {
    std::string version = fnd::Bundle::main().infoString("CFBundleShortVersionString");
    return "Zorvan/" + (version.empty() ? std::string("1.0") : version) + " (Linux)";
}

void initCurlOnce() {
    static std::once_flag once;
    // curl_global_init is not thread safe, so it runs once per process, before the first share is
    // made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Impl {
    Impl() {
        initCurlOnce();
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lockShare);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlockShare);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        // Only DNS and TLS session data are shared; connections stay with each handle, which is
        // why idle handles are pooled.
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        worker = std::make_unique<detail::MultiWorker>(share);
    }

    ~Impl() {
        // The worker goes first because it still uses the share; the share is cleaned up last,
        // once every handle pointing at it is freed.
        worker.reset();
        for (void* easy : idleHandles)
            detail::freeEasyHandle(easy);
        curl_share_cleanup(share);
    }

    static void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        // libcurl passes which kind of data it locks; each kind has its own mutex, indexed by its
        // enum value.
        static_cast<Impl*>(self)->shareLocks[static_cast<std::size_t>(data)].lock();
    }
    static void unlockShare(CURL*, curl_lock_data data, void* self) {
        static_cast<Impl*>(self)->shareLocks[static_cast<std::size_t>(data)].unlock();
    }

    detail::TransferOptions options() {
        detail::TransferOptions o;
        {
            std::lock_guard lock(configMutex);
            o.caFile = caOverride ? *caOverride : settingsCAFile();
            o.maxBodySize = maxBodySize;
            o.userAgent = userAgent;
        }
        o.share = share;
        return o;
    }

    void* takeHandle() {
        {
            std::lock_guard lock(poolMutex);
            if (!idleHandles.empty()) {
                void* easy = idleHandles.back();
                idleHandles.pop_back();
                return easy;
            }
        }
        // With the pool empty a new handle is made; a null result is reported by send as out of
        // handles.
        return detail::newEasyHandle(share);
    }

    void returnHandle(void* easy) {
        std::lock_guard lock(poolMutex);
        // At most four idle handles are kept; any more returned at once are freed.
        if (idleHandles.size() < kMaxIdleSyncHandles) {
            idleHandles.push_back(easy);
            return;
        }
        detail::freeEasyHandle(easy);
    }

    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> shareLocks;
    std::mutex configMutex;
    std::optional<std::string> caOverride;
    std::size_t maxBodySize = 64u << 20;
    std::string userAgent = defaultUserAgent();
    // Idle handles for synchronous sends; each keeps its connections open for the next send.
    std::mutex poolMutex;
    std::vector<void*> idleHandles;
    std::atomic<RequestId> nextId{1};
    std::unique_ptr<detail::MultiWorker> worker;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

HttpClient& HttpClient::shared() {
    // Never destroyed: background work may still send while the program ends.
    static HttpClient* client = new HttpClient;
    return *client;
}

Response HttpClient::send(const Request& request) {
    // Once the program is ending the pass fails and the send returns Cancelled before any libcurl
    // call.
    detail::TransferGate::Pass pass(detail::TransferGate::instance());
    if (!pass.passed())
        return Response::failure(TransportErrorCode::Cancelled, "the program is ending");
    detail::Transfer transfer(request, impl_->options());
    void* easy = impl_->takeHandle();
    if (!easy) return Response::failure(TransportErrorCode::Other, "out of handles");
    Response answer;
    if (transfer.prepare(easy)) {
        answer = transfer.finish(curl_easy_perform(static_cast<CURL*>(easy)));
    } else {
        answer = transfer.rejected();
    }
    // Unhook the transfer's lists before they are freed; the handle keeps its connections.
    curl_easy_reset(static_cast<CURL*>(easy));
    impl_->returnHandle(easy);
    return answer;
}

HttpClient::RequestId HttpClient::start(
    Request request, std::function<void(RequestId, const Response&)> onFinished) {
    // Ids start at 1 and are unique per client; the atomic lets any thread start requests.
    RequestId id = impl_->nextId++;
    auto transfer = std::make_unique<detail::Transfer>(std::move(request), impl_->options());
    impl_->worker->submit(id, std::move(transfer), std::move(onFinished));
    return id;
}

HttpClient::RequestId HttpClient::sendAsync(Request request, Completion completion) {
    // The finish callback and the task posted to the main loop share one completion; an empty
    // completion skips the post.
    auto done = std::make_shared<Completion>(std::move(completion));
    return start(std::move(request), [done](RequestId, const Response& response) {
        if (!*done) return;
        fnd::RunLoop::main().post([done, response] { (*done)(response); });
    });
}

void HttpClient::cancel(RequestId id) {
    impl_->worker->cancel(id);
}
void HttpClient::cancelAll() {
    impl_->worker->cancelAll();
}
std::size_t HttpClient::inFlight() const {
    return impl_->worker->inFlight();
}

void HttpClient::setCAFile(std::optional<std::string> path) {
    std::lock_guard lock(impl_->configMutex);
    impl_->caOverride = std::move(path);
}

std::string HttpClient::caFile() const {
    // Resolved the same way a transfer does it: the override, else the setting's path.
    return impl_->options().caFile;
}

void HttpClient::setMaxBodySize(std::size_t bytes) {
    std::lock_guard lock(impl_->configMutex);
    impl_->maxBodySize = bytes;
}

void HttpClient::setDefaultUserAgent(std::string userAgent) {
    std::lock_guard lock(impl_->configMutex);
    impl_->userAgent = std::move(userAgent);
}

}  // namespace net
