/*
 * Converts between seconds since 1970 and text through ICU SimpleDateFormat with the fixed
 * en_US_POSIX locale, and builds file stamps. format and parse resolve an empty zone through
 * localZone(), which prefers the process-wide override, then TZ when ICU recognizes it, then ICU's
 * default zone, and finally "UTC". Formatters come from a per-thread cache of up to eight, keyed
 * by pattern and zone. nowText and fileStamp read the current time from Clock, so a VirtualClock
 * controls them as well.
 */
#include "fnd/date.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <list>
#include <memory>
#include <mutex>
#include <random>

#include "fnd/clock.h"

namespace fnd::date {

namespace {

// Guards zoneOverride; an empty override means no override is set.
std::mutex zoneMutex;
std::string zoneOverride;

// ICU hands back its unknown zone instead of failing for an unrecognized id, so the id only counts
// when the result differs from that zone.
bool isKnownZone(const std::string& id) {
    if (id.empty()) return false;
    std::unique_ptr<icu::TimeZone> tz(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
    return tz && *tz != icu::TimeZone::getUnknown();
}

std::string resolveZone(const std::string& zone) {
    return zone.empty() ? localZone() : zone;
}

// Formatters are costly to build and not thread-safe: each thread keeps a few recent ones.
class FormatterCache {
  public:
    icu::SimpleDateFormat* get(const std::string& pattern, const std::string& zone) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->pattern == pattern && it->zone == zone) {
                // Moving a hit to the front keeps the list in most-recently-used order, so the
                // entry dropped at the back is the one used longest ago.
                entries_.splice(entries_.begin(), entries_, it);
                return entries_.front().format.get();
            }
        }
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                              icu::Locale("en_US_POSIX"), status);
        // An invalid pattern is not cached. It is rebuilt on every call, and format and parse turn
        // the null into empty text or nullopt.
        if (U_FAILURE(status)) return nullptr;
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
        // Strict parsing: an out-of-range field such as month 13 fails instead of rolling over.
        format->setLenient(false);
        entries_.push_front({pattern, zone, std::move(format)});
        if (entries_.size() > kSize) entries_.pop_back();
        return entries_.front().format.get();
    }

  private:
    static constexpr std::size_t kSize = 8;
    struct Entry {
        std::string pattern, zone;
        std::unique_ptr<icu::SimpleDateFormat> format;
    };
    std::list<Entry> entries_;
};

icu::SimpleDateFormat* formatter(const std::string& pattern, const std::string& zone) {
    // Each thread gets its own cache because formatters are not thread-safe. The returned pointer
    // stays valid only until this thread's cache evicts that entry.
    thread_local FormatterCache cache;
    return cache.get(pattern, zone);
}

}  // namespace

void setLocalZone(const std::string& ianaName) {
    std::lock_guard lock(zoneMutex);
    zoneOverride = ianaName;
}

std::string localZone() {
    {
        std::lock_guard lock(zoneMutex);
        if (!zoneOverride.empty()) return zoneOverride;
    }
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        // A leading ':' is stripped, so TZ=":UTC" is checked as "UTC".
        std::string id = tz[0] == ':' ? tz + 1 : tz;
        if (isKnownZone(id)) return id;
    }
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createDefault());
    std::string id;
    if (tz) {
        icu::UnicodeString uid;
        tz->getID(uid).toUTF8String(id);
    }
    return id.empty() ? "UTC" : id;
}

std::string format(double seconds, const std::string& pattern, const std::string& zone) {
    // NaN or infinity yields an empty string.
    if (!std::isfinite(seconds)) return {};
    icu::SimpleDateFormat* f = formatter(pattern, resolveZone(zone));
    if (!f) return {};
    icu::UnicodeString text;
    // ICU dates are in milliseconds, so the value is scaled here and divided back in parse.
    f->format(seconds * 1000.0, text);
    std::string out;
    return text.toUTF8String(out);
}

std::optional<double> parse(const std::string& text, const std::string& pattern,
                            const std::string& zone) {
    icu::SimpleDateFormat* f = formatter(pattern, resolveZone(zone));
    if (!f) return std::nullopt;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    UDate ms = f->parse(input, position);
    // The whole text must match the pattern.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return ms / 1000.0;
}

std::string nowText() {
    return format(Clock::nowSeconds());
}

std::string fileStamp() {
    return fileStamp(Clock::nowSeconds());
}

std::string fileStamp(double seconds) {
    // A non-finite time stamps as 0. floor rounds a negative fraction down, so -0.5 becomes -1.
    std::time_t t = std::isfinite(seconds) ? static_cast<std::time_t>(std::floor(seconds)) : 0;
    std::tm tm{};
    gmtime_r(&t, &tm);
    thread_local std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int> digits(0, 9999);
    char buf[40];
    // Gives 4+2*5+4 = 18 digits. The random part is zero-padded, so 7 becomes "0007".
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%04d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, digits(rng));
    return buf;
}

}  // namespace fnd::date
