/*
 * Drives the crash flow for the whole process. sharedInstance() creates the single controller
 * under a mutex, makes sure Documents exists and installs CrashCapture with the raw path and a
 * preamble of device figures gathered while the process is still healthy. At the next start
 * check_crash() turns any raw file left behind into the archived crash record and sets the
 * user-defaults flag; when the flag is set, it clears it and shows an alert. The alert's answer
 * either deletes the record or hands it to a CrashLogger on a serial queue. onCrash() moves to the
 * main thread before reporting usage events and setting the flag.
 */
#include "app/CrashController.h"

#include <execinfo.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "app/CrashCapture.h"
#include "app/CrashLogger.h"
#include "app/CrashRecord.h"
#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/log.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "fnd/user_defaults.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

std::mutex crashInstanceMutex;
std::shared_ptr<CrashController> crashInstance;

// The first number of a text file (a /sys or /proc value), 0 when there is none.
std::int64_t crashFileNumber(const std::string& path) {
    std::ifstream in(path);
    long long value = 0;
    // Gives 0 when the file is missing or does not start with a number.
    return (in >> value) ? value : 0;
}

// A "Name: value kB" line of /proc/meminfo, in bytes.
std::int64_t crashMeminfoBytes(const std::string& name) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line))
        if (fnd::str::hasPrefix(line, name + ":"))
            return fnd::str::longLongValue(line.substr(name.size() + 1)) * 1024;
    return 0;
}

// The fastest clock of the first processor in Hz, from cpufreq or else /proc/cpuinfo.
std::int64_t crashCpuFrequency() {
    std::int64_t kHz = crashFileNumber("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    // cpufreq reports kHz, so 2400000 becomes 2400000000 Hz.
    if (kHz > 0) return kHz * 1000;
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (!fnd::str::hasPrefix(line, "cpu MHz")) continue;
        std::size_t colon = line.find(':');
        // Only the first "cpu MHz" line is used; if it has no colon, the search ends with 0.
        if (colon == std::string::npos) break;
        // For example, 1800.000 MHz gives 1800000000 Hz.
        return static_cast<std::int64_t>(fnd::str::doubleValue(line.substr(colon + 1)) * 1e6);
    }
    return 0;
}

std::int64_t crashTotalMemory() {
    long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
    // Physical pages times the page size; a failing sysconf returns -1, which gives 0.
    return pages > 0 && size > 0 ? std::int64_t(pages) * size : 0;
}

// One preamble line; a value never spans lines or holds the separator.
std::string crashPreambleLine(const std::string& key, const std::string& value) {
    std::string clean = value;
    for (char& c : clean)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return key + "\t" + clean + "\n";
}

}  // namespace

CrashController::CrashController(Passkey) : logger_(fnd::make<CrashLogger>()) {}

CrashController::~CrashController() = default;

std::shared_ptr<CrashController> CrashController::sharedInstance() {
    std::lock_guard lock(crashInstanceMutex);
    if (!crashInstance) {
        // Creation and install both happen inside the lock, so concurrent first callers share one
        // instance and one install.
        crashInstance = std::make_shared<CrashController>(Passkey());
        // The raw file goes in Documents, which must exist before a handler opens a file there.
        fnd::file::createDirectories(fnd::Sandbox::documents());
        // Fails only for an empty or overlong path; the instance is returned anyway, without
        // handlers.
        if (!CrashCapture::install(rawPath(), preparedPreamble()))
            fnd::log::warn("crash handlers not installed: the home's path is too long");
    }
    return crashInstance;
}

void CrashController::release_instance() {
    std::lock_guard lock(crashInstanceMutex);
    // The handlers are removed before the instance is dropped, under the same lock that guards
    // creation.
    CrashCapture::uninstall();
    crashInstance.reset();
}

std::string CrashController::recordPath() {
    return fnd::Sandbox::documentsPath(kRecordName);
}

std::string CrashController::rawPath() {
    return fnd::Sandbox::documentsPath(kRawName);
}

// Built once at install time, so changing figures such as free memory and free disk are as of that
// moment.
std::string CrashController::preparedPreamble() {
    auto& screen = ui::Screen::main();
    std::string out;
    out +=
        crashPreambleLine("Equipment", screen.idiom() == ui::Screen::Idiom::Pad ? "Pad" : "Phone");
    out += crashPreambleLine("System", screen.systemVersion());
    out +=
        crashPreambleLine("version", fnd::Bundle::main().infoString("CFBundleShortVersionString"));
    out += crashPreambleLine("Platform String", CLReporting::deviceHardwareModel());
    out += crashPreambleLine("cpuFrequency", commasForNumber(crashCpuFrequency()));
    // The bus clock is not something Linux reports.
    out += crashPreambleLine("busFrequency", commasForNumber(0));
    out += crashPreambleLine("totalMemory", commasForNumber(crashTotalMemory()));
    out += crashPreambleLine("userMemory", commasForNumber(crashMeminfoBytes("MemAvailable")));
    out += crashPreambleLine("freedisk", std::to_string(freeDiskSpace1()));
    return out;
}

void CrashController::check_crash() {
    FND_ASSERT_MAIN_THREAD();
    delegate_ = std::static_pointer_cast<CrashController>(shared_from_this());
    // A raw file converted now sets the flag; a flag already set by onCrash or in an earlier run
    // leads to the alert as well.
    if (convertRawFile()) setCrashFlag();

    auto& defaults = fnd::UserDefaults::standard();
    if (!defaults.boolean(kCrashFlagKey)) return;
    // The flag is cleared and saved before the alert appears, so the question is asked once per
    // crash.
    defaults.set(kCrashFlagKey, false);
    defaults.synchronize();
    showCrashAlert();
}

bool CrashController::convertRawFile() {
    std::string raw = rawPath(), cut = CrashCapture::temporaryPath(raw);
    // A temporary file alone is what a crash could write before it was stopped.
    auto text = fnd::file::read(raw);
    // The temporary name is tried only when no complete raw file exists.
    if (!text) text = fnd::file::read(cut);
    if (!text) return false;
    nlohmann::json record = crash_record::fromRaw(*text);
    if (!fnd::plist::archive(record, recordPath())) {
        // The raw file stays for the next start.
        if (fnd::file::exists(recordPath()) && !fnd::file::removeAll(recordPath()))
            fnd::log::warn("remove error");
        return false;
    }
    // Both names are removed because either one may be present.
    fnd::file::removeAll(raw);
    fnd::file::removeAll(cut);
    return true;
}

void CrashController::setCrashFlag() {
    auto& defaults = fnd::UserDefaults::standard();
    if (defaults.boolean(kCrashFlagKey)) return;
    defaults.set(kCrashFlagKey, true);
    defaults.synchronize();
}

void CrashController::onCrash() {
    // May be called from any thread; the work is posted to the main queue with a strong reference
    // that keeps the controller alive.
    if (!fnd::RunLoop::main().isCurrent()) {
        auto self = std::static_pointer_cast<CrashController>(shared_from_this());
        fnd::dispatch::main()->async([self] { self->onCrash(); });
        return;
    }
    CLReporting::sharedInstance()->reportEvents();
    setCrashFlag();
}

void CrashController::showCrashAlert() {
    auto alert = ui::AlertView::create(
        "提示", "应用程序崩溃，是否发送错误报告",
        std::static_pointer_cast<CrashController>(shared_from_this()), "取消", {"确定"});
    // The tag lets alertView_clickedButtonAtIndex ignore other alerts this object is delegate for.
    alert->setTag(kAlertTag);
    alert->show();
}

void CrashController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    FND_ASSERT_MAIN_THREAD();
    if (alert.tag() != kAlertTag) return;
    // Index 0 is the cancel button and deletes the record; index 1, the only other button, sends
    // it.
    if (index == 0)
        CrashLogger::removeFile(kRecordName);
    else if (index == 1)
        sendReport();
}

void CrashController::sendReport() {
    // One logger is made on first use and reused for every send; its own mutex keeps overlapping
    // sends one at a time.
    if (!tmp_log_) tmp_log_ = fnd::make<CrashLogger>();
    auto queue = fnd::dispatch::serial("send_crash");
    // The lambda holds the logger and the queue until the post finishes; the null argument makes
    // sendCrash read the stored record.
    queue->async([logger = tmp_log_, queue] {
        logger->sendCrash(nullptr);
        // The queue goes away on the main queue, not on its own thread.
        fnd::dispatch::main()->async([queue] {});
    });
}

std::vector<std::string> CrashController::callstackAsArray() const {
    void* frames[crash_record::kMaxFrames];
    int count = ::backtrace(frames, crash_record::kMaxFrames);
    std::vector<std::string> out;
    char** symbols = ::backtrace_symbols(frames, count);
    if (!symbols) return out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(symbols[i]);
    // backtrace_symbols returns one malloc'd block holding both the pointers and the strings, so a
    // single free releases all of it.
    std::free(symbols);
    return out;
}

std::string CrashController::commasForNumber(std::int64_t number) {
    if (number < 1000) return fnd::format("%d", number);
    // 1234567 gives commasForNumber(1234) + ",567", and 1234 gives "1" + ",234", so the result is
    // "1,234,567".
    return commasForNumber(number / 1000) + fnd::format(",%03d", number % 1000);
}

std::int64_t CrashController::freeDiskSpace1() {
    struct statvfs info;
    if (::statvfs(fnd::Sandbox::home().c_str(), &info) != 0) return 0;
    // Blocks available to unprivileged users times the fragment size.
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

std::int64_t CrashController::freeDiskSpace2() {
    std::error_code error;
    auto space = std::filesystem::space(fnd::Sandbox::home(), error);
    return error ? 0 : static_cast<std::int64_t>(space.available);
}

}  // namespace zorvan
