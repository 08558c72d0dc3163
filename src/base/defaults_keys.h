#pragma once

// Keys of the user defaults that more than one file reads or writes.
namespace zorvan::defaults_keys {

// The debug settings a page may store: {"debug": 1, "cache_onoff": ..., ...}.
inline constexpr const char* kDebug = "debug";
// Present while the business test version is chosen.
inline constexpr const char* kBusinessDebugVersion = "bs_debug_version";
// The city the home lists show.
inline constexpr const char* kHotCity = "hot_ctl_city";
// The location id the service's lists are asked for.
inline constexpr const char* kLocationId = "NET_WORK_LOCATION_ID_KEY";

}  // namespace zorvan::defaults_keys
