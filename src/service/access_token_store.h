#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The access token, its refresh token and its expiry, kept in the keychain under the names the
// rest of the application uses for them ("kitrel_client_token", "kitrel_refresh_client_token",
// "kitrel_client_token_date"), never in the defaults file. Thread safe; values are never logged.
class access_token_store : public fnd::Object {
  public:
    static constexpr const char* kTokenKey = "kitrel_client_token";
    static constexpr const char* kRefreshTokenKey = "kitrel_refresh_client_token";
    static constexpr const char* kExpiryKey = "kitrel_client_token_date";
    // The keychain service the three items live under.
    static constexpr const char* kService = "DROSK_SERVICE";

    // True for the three key names above.
    static bool is_token_key(const std::string& key);

    // An empty stored value reads as none.
    static std::optional<std::string> token();
    static std::optional<std::string> refresh_token();
    // Seconds since 1970 as the service gave them; missing or not a number reads as 0.
    static std::int64_t expiry();

    // Raw access by key name (the session's defaults wrappers route the three keys here).
    static std::optional<std::string> get(const std::string& key);
    static void set(const std::string& key, const std::string& value);
    static void remove(const std::string& key);

    // Stores what a sign-in or a renewal answered, in the order token, refresh token, expiry.
    static void store(const std::string& token, const std::string& refreshToken,
                      const std::string& expiry);
    // Removes all three (sign-out).
    static void remove_all();
};

}  // namespace zorvan
