/*
 * Keeps the process-wide usage reporter and its device identity. sharedInstance builds the one
 * instance under a global mutex and fills it through _initDevice. _initDevice reads the device id
 * and the install-tracking "tesmar" id from the keychain and replaces either one when _isValidUUId
 * rejects it; a tesmar copy kept in the user defaults then overrides the field. registerApp
 * records the key, runs _initDevice again, stamps the start time and raises the run count in the
 * keychain. Identity fields are written and read under stateMutex_.
 */
#include "base/upload/uploadlib/drosk/CLReporting.h"

#include <openssl/rand.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/format.h"
#include "fnd/keychain.h"
#include "fnd/log.h"
#include "fnd/str.h"
#include "fnd/user_defaults.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

std::mutex instanceMutex;
std::shared_ptr<CLReporting> instance;

// A version 4 UUID in the upper-case 36-character form.
std::string freshUUID() {
    unsigned char bytes[16];
    // OpenSSL's generator is used first; std::random_device fills the bytes only when it fails.
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device device;
        for (auto& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    // Version nibble 4 in byte 6 and variant bits 10 in byte 8 make this a version 4 UUID; the 32
    // hex digits are then split 8-4-4-4-12.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string hex = fnd::str::upper(fnd::str::hex(bytes, sizeof bytes));
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

int randomBelow(int bound) {
    // There is one engine per thread, so calls need no lock; the result lies in 0 to bound - 1.
    static thread_local std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, bound - 1)(engine);
}

std::optional<std::string> keychainValue(const char* account) {
    return fnd::Keychain::get(CLReporting::kKeychainService, account);
}

void storeKeychain(const char* account, const std::string& value) {
    if (!fnd::Keychain::set(CLReporting::kKeychainService, account, value))
        fnd::log::warn("CLReporting: keychain write failed");
}

// The locale's identifier from the environment ("zh_CN.UTF-8" gives "zh_CN").
std::string localeIdentifier() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text = value;
        // The first set, non-empty variable decides: "en_GB@euro" gives "en_GB", while a bare "C"
        // or "POSIX" stops the search and gives "en_US".
        text = text.substr(0, text.find_first_of(".@"));
        if (text.empty() || text == "C" || text == "POSIX") break;
        return text;
    }
    return "en_US";
}

std::string systemName() {
    struct utsname names;
    return ::uname(&names) == 0 ? std::string(names.sysname) : std::string("Linux");
}

}  // namespace

std::shared_ptr<CLReporting> CLReporting::sharedInstance() {
    std::lock_guard lock(instanceMutex);
    // The instance is filled before the lock is released, so no caller sees it without its ids.
    if (!instance) {
        instance = fnd::make<CLReporting>();
        instance->_initDevice();
    }
    return instance;
}

void CLReporting::release_instance() {
    std::lock_guard lock(instanceMutex);
    instance.reset();
}

std::string CLReporting::appKeySetting() {
    return fnd::Bundle::main().setting("reporting/app_key");
}

void CLReporting::registerApp(const std::string& appKey) {
    {
        std::lock_guard lock(stateMutex_);
        appKey_ = appKey;
    }
    _initDevice();
    _initAppStartTime();
    _initAppUsedTimes();
}

bool CLReporting::_isValidUUId(const std::optional<std::string>& id) {
    // Fewer than 11 characters would put the checked ranges before the start of the text.
    if (!id || id->size() < 11) return false;
    const std::string& text = *id;
    std::size_t last = text.size() - 1;
    // For a 36-character id this checks characters 25 to 34 for ten "0", then characters 26 to 34
    // for nine "1"; the last character is never looked at.
    if (text.compare(last - 10, 10, "0000000000") == 0) return false;
    if (text.compare(last - 9, 9, "111111111") == 0) return false;
    return true;
}

std::string CLReporting::makeTesmar(const std::string& uuid) const {
    std::string stamp = fnd::date::format(fnd::Clock::nowSeconds(), "yyyyMMddHHmmss");
    // The result is a 14-digit time stamp, a random number of up to six digits without padding,
    // "-", and the uuid.
    return stamp + std::to_string(randomBelow(1000000)) + "-" + uuid;
}

// Callers already hold stateMutex_, so this takes no lock.
void CLReporting::storeTesmar(const std::string& tesmar) {
    uniqueIdentifierTesmar_ = tesmar;
    storeKeychain(kTesmarAccount, tesmar);
}

void CLReporting::_initDevice() {
    std::lock_guard lock(stateMutex_);
    bundleVersion_ = fnd::Bundle::main().infoString("tj_version");

    auto deviceId = keychainValue(kDeviceIdAccount);
    auto tesmar = keychainValue(kTesmarAccount);
    // A valid tesmar from the keychain is adopted first; the branches below only make a new one
    // when none usable was adopted.
    if (_isValidUUId(tesmar)) uniqueIdentifierTesmar_ = *tesmar;

    if (_isValidUUId(deviceId)) {
        uniqueIdentifier_ = *deviceId;
        // A device id is kept but no tesmar was adopted, so one is made from that id.
        if (uniqueIdentifierTesmar_.size() <= 1) storeTesmar(makeTesmar(*deviceId));
    } else if (!_isValidUUId(uniqueIdentifier_)) {
        // No usable id in the keychain: a fresh one, with its own install-tracking id.
        uniqueIdentifier_ = freshUUID();
        storeKeychain(kDeviceIdAccount, uniqueIdentifier_);
        storeTesmar(makeTesmar(uniqueIdentifier_));
    }
    // Whatever path came before, the tesmar is valid from here on, until the user defaults
    // override it below.
    if (!_isValidUUId(uniqueIdentifierTesmar_)) storeTesmar(makeTesmar(freshUUID()));

    // The copy in the user defaults wins over the keychain once it exists.
    auto& defaults = fnd::UserDefaults::standard();
    if (auto kept = defaults.string(kTesmarKey)) {
        // The copy in the user defaults only replaces the field; the keychain keeps its own value.
        uniqueIdentifierTesmar_ = *kept;
    } else {
        defaults.set(kTesmarKey, uniqueIdentifierTesmar_);
        defaults.synchronize();
    }

    currentLocale_ = localeIdentifier();
    currentSystemName_ = systemName();
    auto& screen = ui::Screen::main();
    currentSystemVersion_ = screen.systemVersion();
    currentModel_ = screen.idiom() == ui::Screen::Idiom::Pad ? "Pad" : "Phone";
    gfx::Rect bounds = screen.bounds();
    // Fractions are cut: bounds of 390.5 by 844 give "390*844".
    currentScreen_ = fnd::format("%d*%d", static_cast<int>(bounds.size.width),
                                 static_cast<int>(bounds.size.height));
    platformString_ = deviceHardwareModel();
    updateOrientation();
}

void CLReporting::updateOrientation() {
    // The screen never turns here: always portrait.
    currentOrientation_ = 1;
}

void CLReporting::_initAppStartTime() {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.set(kStartTimeKey, static_cast<long long>(fnd::Clock::nowSeconds()));
    defaults.synchronize();
}

void CLReporting::_initAppUsedTimes() {
    auto stored = keychainValue(kUsedTimesAccount);
    long long count = 0;
    if (stored) {
        fnd::log::debug("key chain used times:%@", *stored);
        // The keychain count wins; the user defaults serve only when the keychain has none,
        // starting from 0.
        count = fnd::str::longLongValue(*stored);
    } else {
        auto& defaults = fnd::UserDefaults::standard();
        if (!defaults.has(kUsedTimesKey)) defaults.set(kUsedTimesKey, 0);
        count = defaults.integer(kUsedTimesKey);
    }
    // Example: keychain "4" becomes "5"; with no keychain value and no defaults entry the keychain
    // gets "1". The defaults entry itself is never raised here.
    storeKeychain(kUsedTimesAccount, std::to_string(count + 1));
}

int CLReporting::runCount() const {
    auto stored = keychainValue(kUsedTimesAccount);
    // Gives 1 when no count was ever stored.
    return stored ? fnd::str::intValue(*stored) : 1;
}

void CLReporting::resetUniqueIdentifierTesmar() {
    std::lock_guard lock(stateMutex_);
    storeTesmar(makeTesmar(freshUUID()));
}

double CLReporting::usedMemory() const {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 2147483647;
    // The second field of statm counts resident pages: 25600 pages of 4096 bytes give 100 MiB.
    double bytes = static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
    return bytes / 1024 / 1024;
}

std::string CLReporting::deviceHardwareModel() {
    struct utsname names;
    // Uses the machine field of uname; gives "unknown" when uname fails.
    return ::uname(&names) == 0 ? std::string(names.machine) : std::string("unknown");
}

std::string CLReporting::appKey() const {
    // Each getter copies its field under stateMutex_, so it never sees a value that _initDevice is
    // still writing.
    std::lock_guard lock(stateMutex_);
    return appKey_;
}
double CLReporting::uploadTimeout() const {
    std::lock_guard lock(stateMutex_);
    return uploadTimeout_;
}
void CLReporting::setUploadTimeout(double seconds) {
    std::lock_guard lock(stateMutex_);
    uploadTimeout_ = seconds;
}
std::string CLReporting::uniqueIdentifier() const {
    std::lock_guard lock(stateMutex_);
    return uniqueIdentifier_;
}
std::string CLReporting::uniqueIdentifierTesmar() const {
    std::lock_guard lock(stateMutex_);
    return uniqueIdentifierTesmar_;
}
std::string CLReporting::bundleVersion() const {
    std::lock_guard lock(stateMutex_);
    return bundleVersion_;
}
std::string CLReporting::currentLocale() const {
    std::lock_guard lock(stateMutex_);
    return currentLocale_;
}
std::string CLReporting::currentSystemName() const {
    std::lock_guard lock(stateMutex_);
    return currentSystemName_;
}
std::string CLReporting::currentSystemVersion() const {
    std::lock_guard lock(stateMutex_);
    return currentSystemVersion_;
}
std::string CLReporting::currentModel() const {
    std::lock_guard lock(stateMutex_);
    return currentModel_;
}
std::string CLReporting::currentScreen() const {
    std::lock_guard lock(stateMutex_);
    return currentScreen_;
}
std::string CLReporting::platformString() const {
    std::lock_guard lock(stateMutex_);
    return platformString_;
}
int CLReporting::currentOrientation() const {
    std::lock_guard lock(stateMutex_);
    return currentOrientation_;
}
std::string CLReporting::rmid() const {
    std::lock_guard lock(stateMutex_);
    // Empty until a page statistics line has set a referrer.
    return rmid_.value_or("");
}
std::string CLReporting::did() const {
    std::lock_guard lock(stateMutex_);
    return did_;
}

}  // namespace zorvan
