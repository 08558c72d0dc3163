/*
 * Implements the token store as thin wrappers over the keychain, with every item kept under the
 * one service name kService. The typed readers all go through get, so they share its rule that an
 * empty stored string counts as absent.
 */
#include "service/access_token_store.h"

#include "fnd/keychain.h"
#include "fnd/str.h"

namespace zorvan {

bool access_token_store::is_token_key(const std::string& key) {
    // Compares against the three constants by value, so any other spelling or case of a key
    // returns false.
    return key == kTokenKey || key == kRefreshTokenKey || key == kExpiryKey;
}

std::optional<std::string> access_token_store::get(const std::string& key) {
    auto value = fnd::Keychain::get(kService, key);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

void access_token_store::set(const std::string& key, const std::string& value) {
    fnd::Keychain::set(kService, key, value);
}

void access_token_store::remove(const std::string& key) {
    fnd::Keychain::remove(kService, key);
}

std::optional<std::string> access_token_store::token() {
    return get(kTokenKey);
}

std::optional<std::string> access_token_store::refresh_token() {
    return get(kRefreshTokenKey);
}

std::int64_t access_token_store::expiry() {
    auto value = get(kExpiryKey);
    // With no stored expiry the result is 0, which compares earlier than any positive time in
    // seconds.
    return value ? fnd::str::longLongValue(*value) : 0;
}

void access_token_store::store(const std::string& token, const std::string& refreshToken,
                               const std::string& expiry) {
    set(kTokenKey, token);
    set(kRefreshTokenKey, refreshToken);
    set(kExpiryKey, expiry);
}

void access_token_store::remove_all() {
    // Each key is removed on its own and none depends on another, so the order of these calls does
    // not change the result.
    remove(kTokenKey);
    remove(kRefreshTokenKey);
    remove(kExpiryKey);
}

}  // namespace zorvan
