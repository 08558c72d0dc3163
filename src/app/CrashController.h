#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "ui/alert_view.h"

namespace zorvan {

class CrashLogger;

// Told that a crash happened.
class CrashSaveDelegate {
  public:
    virtual ~CrashSaveDelegate() = default;
    virtual void onCrash() {}
};

// The process-wide crash catcher. Creating it prepares what a crash report needs (paths,
// version, device figures) and installs the crash handlers (CrashCapture), which leave a raw
// file behind. At the next start check_crash turns that file into the crash record
// "crash_information.rtf" in Documents, sets the flag "app_crash" and asks the user whether to
// send the report; CrashLogger sends it. Lives for the process; main thread.
class CrashController : public fnd::Object, public CrashSaveDelegate, public ui::AlertViewDelegate {
  public:
    static constexpr const char* kCrashFlagKey = "app_crash";
    static constexpr const char* kRecordName = "crash_information.rtf";
    static constexpr const char* kRawName = "crash_information.raw";
    static constexpr int kAlertTag = 2012;

    // Created on first use (under a lock), installing the handlers.
    static std::shared_ptr<CrashController> sharedInstance();
    // Takes the handlers away and drops the instance, so the next one is prepared for the
    // current home (tests).
    static void release_instance();

    // The next-start check: a raw file left by a crash becomes the crash record and sets the
    // flag; a set flag is cleared and the user asked once whether to send the report.
    void check_crash();

    // Uploads the buffered usage events (synchronously) and sets the flag on the main thread.
    void onCrash() override;

    // The current call stack, one symbolised frame per text, at most 128.
    std::vector<std::string> callstackAsArray() const;

    // 1234567 -> "1,234,567": below 1000 in decimal, else the grouping of value / 1000 followed
    // by "," and the last three digits.
    static std::string commasForNumber(std::int64_t number);
    // Free bytes of the home folder's file system (two ways of asking; the record uses the
    // first).
    static std::int64_t freeDiskSpace1();
    static std::int64_t freeDiskSpace2();

    static std::string recordPath();
    static std::string rawPath();

    std::shared_ptr<CrashLogger> logger() const { return logger_; }
    const std::weak_ptr<CrashSaveDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<CrashSaveDelegate> delegate) { delegate_ = std::move(delegate); }

    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    struct Passkey {
      private:
        Passkey() = default;
        friend class CrashController;
    };
    explicit CrashController(Passkey);
    ~CrashController() override;

  private:
    // The "key<TAB>value" lines every raw file starts with.
    static std::string preparedPreamble();
    // Turns a raw file (or a cut temporary one) into the crash record; true when one was found
    // and archived.
    bool convertRawFile();
    void setCrashFlag();
    void showCrashAlert();
    void sendReport();

    std::shared_ptr<CrashLogger> logger_;
    std::shared_ptr<CrashLogger> tmp_log_;
    std::weak_ptr<CrashSaveDelegate> delegate_;
};

}  // namespace zorvan
