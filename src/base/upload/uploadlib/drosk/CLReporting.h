#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fnd/object.h"

namespace zorvan {

// What reportException sends about an exception.
struct CLReportingException {
    std::string name;
    std::string reason;
    std::vector<std::string> callStackSymbols;  // one frame per line
};

// The usage reporter. It keeps two lasting installation ids in the keychain, counts the runs of
// the application, sends reports as GET queries, and collects event and page statistics lines in
// the files "reporting-<n>" of the temporary folder "reporting", which reportEvents uploads.
//
// Every value put into a line or a query is percent-escaped with CR and LF dropped, so a value
// can neither start a line nor a new pair. The line buffer and the files share one lock; lines
// may be pushed from any thread. One instance per process.
class CLReporting : public fnd::Object {
  public:
    static constexpr const char* kKeychainService = "DROSK_SERVICE";
    static constexpr const char* kDeviceIdAccount = "DROSK_UUID";
    static constexpr const char* kTesmarAccount = "DROSK_UUID_TESMAR";
    static constexpr const char* kUsedTimesAccount = "DROSK_USEDTIMES";
    static constexpr const char* kStartTimeKey = "app-start-time";
    static constexpr const char* kUsedTimesKey = "app-used-times";
    static constexpr const char* kTesmarKey = "individual_tesmar_key_info";
    // A reporting file takes new lines while it is smaller than this.
    static constexpr std::uint64_t kMaxFileSize = 2097152;
    // Buffered event lines are written in groups of this many.
    static constexpr int kFlushLines = 10;
    static constexpr double kUploadTimeout = 3;

    static std::shared_ptr<CLReporting> sharedInstance();
    // Drops the instance so the next call starts afresh in the current home (tests).
    static void release_instance();

    // Sets the reporting key, reads the ids again, stamps the start time and counts this run.
    void registerApp(const std::string& appKey);
    // The reporting key of the settings ("reporting/app_key").
    static std::string appKeySetting();

    // Reports: each is a GET of a query on the usage report endpoint, sent in the background
    // (endSession on the calling thread); failures are dropped.
    void reportStartInfo();
    void reportMemoryWarningInfo(const std::string& subType);
    void startSession();
    void endSession();
    void reportMemoryWarning();
    void reportTag(const std::string& tag);
    void reportUserInput(const std::string& input);
    void reportDeviceOrientation();
    void openURL(const std::string& url);
    void reverseGeocoder_didFindPlacemark(double latitude, double longitude,
                                          const std::string& locality, const std::string& country);
    void reverseGeocoder_didFailWithError(double latitude, double longitude);
    // A multipart POST of the call stack, in the background; the answer goes to the log.
    void reportException(const CLReportingException& exception);

    // Uploads every reporting file, in index order, each as a multipart POST waiting up to
    // uploadTimeout() seconds; a file is removed once the service answered 200 and kept
    // otherwise. Blocks the caller.
    void reportEvents();
    // kUploadTimeout unless set (tests shorten it).
    double uploadTimeout() const;
    void setUploadTimeout(double seconds);

    // An event line; the text holds "key=value" pairs joined by "&" (its other characters are
    // escaped). Buffered: every kFlushLines-th line writes the buffer to the current file.
    void pushEvent_paraString(int eventId, const std::optional<std::string>& text);
    // The same with an event id composed from the reporting key's leading number.
    void pushEventNoAppId_paraString(int eventId, const std::optional<std::string>& text);
    // An event line with the pairs of an object of texts, written to the current file at once
    // (before the buffered lines).
    void pushEvent_paraDictionary(int eventId, const nlohmann::json& pairs);
    // A page statistics line, written at once together with the buffered lines. A missing
    // remark is written as rm="".
    void pushStatisticsWithPageId_mid_dmid_userid_vid_jid_remark_rmid(
        const std::string& pageId, const std::string& mid, const std::string& dmid,
        const std::string& userId, const std::string& vid, const std::string& jid,
        const std::optional<std::string>& remark, const std::string& rmid);
    // The same with the reporter's own referrer module id and dmid, which it then updates.
    void pushStatisticsWithPageId_mid_dmid_userid_vid_jid_remark(
        const std::string& pageId, const std::string& mid, const std::string& dmid,
        const std::string& userId, const std::string& vid, const std::string& jid,
        const std::optional<std::string>& remark);

    // The process's resident memory in MiB; 2147483647 when it cannot be read.
    double usedMemory() const;
    // A new install-tracking id from a fresh UUID, kept in the keychain.
    void resetUniqueIdentifierTesmar();
    // At least 11 characters, and the ten (nine) characters before the last one are not all
    // "0" (all "1").
    static bool _isValidUUId(const std::optional<std::string>& id);
    // The hardware model name sent as "phone_type" ("model" in the device information).
    static std::string deviceHardwareModel();
    // A value as it goes into a line or a query: CR and LF dropped, then percent-escaped except
    // for unreserved characters and those of `keep`.
    static std::string escapedValue(std::string_view value, std::string_view keep = "");

    // Folder and files.
    static std::string reportingFolder();
    static std::string reportingFilePath(int index);
    // The first file, counting from 0, that is smaller than kMaxFileSize (a missing one is 0).
    static int currentFileIndex();

    std::string appKey() const;
    std::string uniqueIdentifier() const;
    std::string uniqueIdentifierTesmar() const;
    std::string bundleVersion() const;
    std::string currentLocale() const;
    std::string currentSystemName() const;
    std::string currentSystemVersion() const;
    std::string currentModel() const;
    std::string currentScreen() const;
    std::string platformString() const;
    int currentOrientation() const;
    std::string rmid() const;
    std::string did() const;
    int writefilenum() const;
    std::string writefilestring() const;

  private:
    void _initDevice();
    void _initAppStartTime();
    void _initAppUsedTimes();
    std::string makeTesmar(const std::string& uuid) const;
    void storeTesmar(const std::string& tesmar);
    void updateOrientation();
    int runCount() const;

    // Reports.
    void sendReport(const std::string& query, bool inBackground = true);
    std::string usageReportURL() const;
    std::string usageUploadURL() const;
    std::string uploadHeaderLine() const;

    // Lines and files; the caller holds fileMutex_.
    void appendBufferedLocked(const std::string& line);
    void flushLocked();
    bool uploadFile(int index);

    mutable std::mutex stateMutex_;
    std::string appKey_;
    std::string uniqueIdentifier_;
    std::string uniqueIdentifierTesmar_;
    std::string bundleVersion_;
    std::string currentLocale_;
    std::string currentSystemName_;
    std::string currentSystemVersion_;
    std::string currentModel_;
    std::string currentScreen_;
    std::string platformString_;
    int currentOrientation_ = 1;
    std::optional<std::string> rmid_;
    std::string did_;
    double uploadTimeout_ = kUploadTimeout;

    mutable std::mutex fileMutex_;  // the buffer, its count and the files
    int writefilenum_ = 0;
    std::string writefilestring_;
};

}  // namespace zorvan
