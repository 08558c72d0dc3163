/*
 * Decides whether a cached HTTP response may be served without asking the network again, and
 * converts HTTP dates to and from seconds since 1970. isFresh reads Cache-Control and Date from
 * the cached headers and compares the current time against the date plus the smallest max-age or
 * s-maxage. Header names are matched case-insensitively, and the first header with a matching name
 * wins.
 */
#include "ui/web/http_cache_policy.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace ui {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Compares each key lowercased against name, so name must already be lowercase.
std::optional<std::string> headerIn(const std::vector<std::pair<std::string, std::string>>& headers,
                                    const std::string& name) {
    for (const auto& [key, value] : headers)
        if (lower(key) == name) return value;
    return std::nullopt;
}

struct Directives {
    std::optional<long> maxAge;
    bool noStore = false;
    bool noCache = false;
};

// Splits the lowercased header on commas and trims spaces and tabs from each item. A prefix match
// means "no-cache=field" also sets noCache. When several max-age or s-maxage items appear, the
// smallest value is kept. Example: "max-age=60, s-maxage=30" gives 30.
Directives parseCacheControl(const std::string& header) {
    Directives directives;
    std::string text = lower(header);
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(at, end - at);
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        if (item == "no-store")
            directives.noStore = true;
        else if (item.rfind("no-cache", 0) == 0)
            directives.noCache = true;
        else if (item.rfind("max-age=", 0) == 0 || item.rfind("s-maxage=", 0) == 0) {
            long value = std::strtol(item.c_str() + item.find('=') + 1, nullptr, 10);
            if (!directives.maxAge || value < *directives.maxAge) directives.maxAge = value;
        }
        at = end + 1;
    }
    return directives;
}

}  // namespace

bool HttpCachePolicy::isFresh(const net::CachedResponse& cached, double now) {
    auto control = headerIn(cached.headers, "cache-control");
    // A response with no Cache-Control at all is served as fresh.
    if (!control) return true;
    Directives directives = parseCacheControl(*control);
    if (directives.noStore || directives.noCache || !directives.maxAge) return false;
    auto date = headerIn(cached.headers, "date");
    auto stamped = date ? parseHttpDate(*date) : std::nullopt;
    // Needs a parseable Date header. A Date up to one second ahead of now is accepted. Example:
    // Date 1000 and max-age 60 are fresh for now from 999 up to, but not including, 1060.
    return stamped && now >= *stamped - 1 &&
           now < *stamped + static_cast<double>(*directives.maxAge);
}

std::optional<double> HttpCachePolicy::parseHttpDate(const std::string& text) {
    char day[4] = {}, month[4] = {}, zone[4] = {};
    int dayOfMonth = 0, year = 0, hour = 0, minute = 0, second = 0;
    // Each %3s reads up to three non-space characters. The weekday is read but never checked
    // against the date. The string must yield all eight fields, and the zone must be exactly
    // "GMT".
    if (std::sscanf(text.c_str(), "%3s, %d %3s %d %d:%d:%d %3s", day, &dayOfMonth, month, &year,
                    &hour, &minute, &second, zone) != 8 ||
        std::strcmp(zone, "GMT") != 0)
        return std::nullopt;
    int monthIndex = -1;
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(month, kMonths[i]) == 0) monthIndex = i;
    if (monthIndex < 0 || dayOfMonth < 1 || dayOfMonth > 31 || hour > 23 || minute > 59 ||
        second > 60)
        return std::nullopt;
    tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = monthIndex;
    parts.tm_mday = dayOfMonth;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm reads the fields as UTC. Example: "Sun, 06 Nov 1994 08:49:37 GMT" gives 784111777.
    return static_cast<double>(timegm(&parts));
}

std::string HttpCachePolicy::formatHttpDate(double seconds) {
    // The cast drops any fraction of a second.
    time_t whole = static_cast<time_t>(seconds);
    tm parts{};
    gmtime_r(&whole, &parts);
    char out[40];
    std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[parts.tm_wday],
                  parts.tm_mday, kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour,
                  parts.tm_min, parts.tm_sec);
    return out;
}

}  // namespace ui
