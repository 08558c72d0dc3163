#pragma once

#include <string>

namespace zorvan::demo {

// Passwords as the demo keeps them: OpenSSL's scrypt (memory-hard) with a random salt, written
// "scrypt$N$r$p$SALT$HASH" (hex), so the cost can grow without breaking stored ones.
struct PasswordHash {
    // A new hash of the password; "" when the library fails.
    static std::string make(const std::string& password);
    // True when the password gives the stored hash (compared in constant time).
    static bool matches(const std::string& password, const std::string& stored);
    // A random token of 32 bytes as hex, and the SHA-256 hex under which a token is stored.
    static std::string randomToken();
    static std::string tokenDigest(const std::string& token);
    // The lower-case MD5 hex the application's upload and chat keys are made of (a protocol
    // check, not a secret store).
    static std::string md5Hex(const std::string& text);
};

}  // namespace zorvan::demo
