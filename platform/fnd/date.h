#pragma once

#include <optional>
#include <string>

// Dates are seconds since 1970 (double). Patterns are ICU/Unicode patterns ("yyyy-MM-dd HH:mm:ss").
namespace fnd::date {

// The zone used for "local" (TZ or the system's); tests may set one by its IANA name.
void setLocalZone(const std::string& ianaName);
std::string localZone();

std::string format(double seconds, const std::string& pattern = "yyyy-MM-dd HH:mm:ss",
                   const std::string& zone = "");  // "" = local zone
std::optional<double> parse(const std::string& text, const std::string& pattern = "yyyy-MM-dd HH:mm:ss",
                            const std::string& zone = "");
// "yyyy-MM-dd HH:mm:ss" of the clock's current time in the local zone.
std::string nowText();
// 14 digits (yyyyMMddHHmmss, UTC) followed by 4 random digits.
std::string fileStamp();
std::string fileStamp(double seconds);

}  // namespace fnd::date
