#pragma once

#include <atomic>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"

namespace net {
struct Response;
}

namespace zorvan {

// Builds and posts a crash report: a multipart form to "/phone_err_post.php" on the usage upload
// host, whose field "CrashLogger" and file "tongji" carry the same text: a line of "&"-joined
// pairs describing the device and the crash, a line giving the call stack's length, then the
// call stack as JSON.
class CrashLogger : public fnd::Object {
  public:
    static constexpr const char* kPostPath = "/phone_err_post.php";
    static constexpr double kTimeout = 5;

    // Builds the report from the record (the stored crash record when null) and posts it
    // synchronously. Answered 200 with "OK", or 200 while the crash flag is clear, the flag is
    // cleared and the stored record deleted; another status deletes it only when the flag is
    // clear. A report that cannot be built (a part missing) is not sent and leaves the record.
    // Blocks the caller; run it on a queue of its own.
    void sendCrash(const nlohmann::json& record);

    // Deletes that name in Documents, ignoring errors.
    static void removeFile(const std::string& name);

    // Runs the main run loop in slices of 1/120 second until an answer handler below has run
    // (main thread only; the report post does not use it).
    void pumpRunLoop();
    // Answer handlers for a send whose answer arrives later, with the same rules as sendCrash.
    void recallFinished(const net::Response& response);
    void recallFailed(const net::Response& response);

  private:
    std::string reportURL() const;
    // The report's text for a record, with the values of the running application and device;
    // nullopt when a part is missing. The caller holds sendMutex_.
    std::optional<std::string> reportBody(const nlohmann::json& record);
    void applyAnswer(const net::Response& response);

    std::mutex sendMutex_;  // one report at a time; guards the fields below
    std::string system_;
    std::string version_;
    std::string callstack_str_;
    std::string Platform_String_;
    std::string signa_Name_;
    std::string totalMemory_;
    std::string userMemory_;
    std::string freedisk_;
    std::string uniqueIdentifier_;
    std::string pose_string_;
    std::vector<std::string> callstack_;
    std::string json_data_post_;
    std::atomic<bool> finishPump_{false};
};

}  // namespace zorvan
