/*
 * Hashes and checks passwords with OpenSSL's scrypt, and makes random tokens and their digests.
 * make draws a 16-byte salt and writes the parameters, salt and 32-byte hash in the
 * "scrypt$N$r$p$SALT$HASH" form. matches parses that form back, bounds the parameters, recomputes
 * with them and compares in constant time, so hashes made at other costs still verify. The token
 * and MD5 helpers are one-shot digests.
 */
#include "demo/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

#include "fnd/str.h"

namespace zorvan::demo {

namespace {

// scrypt needs about 128 * N * r bytes: 128 * 16384 * 8 = 16 MiB, under the 64 MiB cap passed
// below.
constexpr std::uint64_t kCostN = 1 << 14;  // 16 MiB with r = 8
constexpr std::uint64_t kBlockR = 8;
constexpr std::uint64_t kParallelP = 1;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

bool scrypt(const std::string& password, const std::string& salt, std::uint64_t n, std::uint64_t r,
            std::uint64_t p, unsigned char* out, std::size_t size) {
    // The 64 MiB maxmem lets a stored cost work only while 128 * N * r stays under it; with N =
    // 2^20 and r = 32 (4 GiB), EVP_PBE_scrypt fails and matches returns false.
    return EVP_PBE_scrypt(password.data(), password.size(),
                          reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), n, r, p,
                          64ull * 1024 * 1024, out, size) == 1;
}

// Accepts only lower-case hex digits. Odd length or any other character gives "", which matches
// treats as a rejection.
std::string unhex(const std::string& hex) {
    std::string out;
    if (hex.size() % 2) return out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto digit = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return "";
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // A failed draw returns "" rather than zero bytes, so make refuses to hash without a real
    // salt.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(count)) != 1) return "";
    return bytes;
}

}  // namespace

std::string PasswordHash::make(const std::string& password) {
    std::string salt = randomBytes(kSaltBytes);
    unsigned char hash[kHashBytes];
    if (salt.empty() || !scrypt(password, salt, kCostN, kBlockR, kParallelP, hash, sizeof hash))
        return "";
    // With these constants the result begins "scrypt$16384$8$1$", followed by the salt and then
    // the hash in hex.
    return "scrypt$" + std::to_string(kCostN) + "$" + std::to_string(kBlockR) + "$" +
           std::to_string(kParallelP) + "$" +
           fnd::str::hex(reinterpret_cast<const unsigned char*>(salt.data()), salt.size()) + "$" +
           fnd::str::hex(hash, sizeof hash);
}

bool PasswordHash::matches(const std::string& password, const std::string& stored) {
    auto parts = fnd::str::components(stored, "$");
    // Exactly six fields are required; hex fields cannot hold "$", so a valid string always splits
    // this way.
    if (parts.size() != 6 || parts[0] != "scrypt") return false;
    // strtoull gives 0 for a field that is not a number, which the bounds below reject.
    const std::uint64_t n = std::strtoull(parts[1].c_str(), nullptr, 10);
    const std::uint64_t r = std::strtoull(parts[2].c_str(), nullptr, 10);
    const std::uint64_t p = std::strtoull(parts[3].c_str(), nullptr, 10);
    std::string salt = unhex(parts[4]), expected = unhex(parts[5]);
    // Bounds a stored cost that would take the service down.
    if (n < 2 || n > (1 << 20) || r == 0 || r > 32 || p == 0 || p > 4 || salt.empty() ||
        expected.empty() || expected.size() > 64)
        return false;
    // The recomputed hash takes the stored length, so a hash kept at another length still compares
    // byte for byte.
    std::vector<unsigned char> hash(expected.size());
    if (!scrypt(password, salt, n, r, p, hash.data(), hash.size())) return false;
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return CRYPTO_memcmp(hash.data(), expected.data(), hash.size()) == 0;
}

std::string PasswordHash::randomToken() {
    std::string bytes = randomBytes(32);
    return bytes.empty()
               ? ""
               : fnd::str::hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Tokens are kept by their SHA-256 digest, so the stored value does not reveal the token.
std::string PasswordHash::tokenDigest(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr);
    return fnd::str::hex(digest, size);
}

std::string PasswordHash::md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    return fnd::str::hex(digest, size);
}

}  // namespace zorvan::demo
