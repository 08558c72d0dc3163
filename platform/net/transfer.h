#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/request.h"
#include "net/response.h"

// Internal to the net module: one request carried out on one libcurl easy handle. The handle is
// passed as void* (libcurl's CURL is void) so no libcurl type leaves the .cpp files.
namespace net::detail {

struct TransferOptions {
    std::string caFile;
    std::size_t maxBodySize = 64u << 20;
    std::string userAgent;
    void* share = nullptr;  // a CURLSH* shared by every handle of one client
};

class Transfer {
  public:
    Transfer(Request request, TransferOptions options);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Sets up a freshly reset easy handle. False when the request cannot be sent; finish() then
    // gives the failure without the handle being run.
    bool prepare(void* easy);
    // The answer once the handle has finished with the given CURLcode.
    Response finish(int curlCode);
    // The failure prepare() found.
    Response rejected() const { return rejected_; }

    const Request& request() const { return request_; }

    // Called from the libcurl callbacks.
    bool appendBody(const char* data, std::size_t size);
    void headerLine(const char* data, std::size_t size);
    void progress(std::uint64_t dlTotal, std::uint64_t dlNow, std::uint64_t ulTotal,
                  std::uint64_t ulNow);

  private:
    bool reject(TransportErrorCode code, std::string message);
    bool setBody(void* easy);

    Request request_;
    TransferOptions options_;
    void* easy_ = nullptr;
    void* headerList_ = nullptr;  // curl_slist*
    void* mime_ = nullptr;        // curl_mime*
    std::string formBody_;
    Response response_;
    Response rejected_;
    bool tooLarge_ = false;
    int lastUpPercent_ = -1;
    int lastDownPercent_ = -1;
    std::shared_ptr<std::function<void(const Progress&)>> onProgress_;
    char errorBuffer_[256] = {};
};

// A new easy handle with the settings every request shares.
void* newEasyHandle(void* share);
void freeEasyHandle(void* easy);

}  // namespace net::detail
