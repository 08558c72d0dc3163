/*
 * Signs and checks partner payment texts with HMAC-SHA256 under a shared key. sign gives the
 * digest as lowercase hex, and matches recomputes it and compares. The builders produce either a
 * notice as pairs or a result string whose last field carries the signature of everything before
 * it, which alipaySigned splits off and checks.
 */
#include "sdk/pay_partner_signature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace sdk {

std::string PayPartnerSignature::sign(const std::string& key, const std::string& text) {
    // An empty key gives an empty signature, which matches never accepts.
    if (key.empty()) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &size))
        return "";
    static const char* hex = "0123456789abcdef";
    std::string out;
    // High nibble first, so a 32-byte SHA-256 digest gives 64 characters.
    for (unsigned int i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

bool PayPartnerSignature::matches(const std::string& key, const std::string& text,
                                  const std::string& signature) {
    const std::string expected = sign(key, text);
    // The length check comes first because CRYPTO_memcmp reads expected.size() bytes of both
    // strings; the comparison takes the same time wherever the bytes differ.
    return !expected.empty() && signature.size() == expected.size() &&
           CRYPTO_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

std::string PayPartnerSignature::wechatNoticeText(const std::string& prepayId) {
    return "prepayid=" + prepayId + "&result_code=SUCCESS";
}

std::vector<std::pair<std::string, std::string>> PayPartnerSignature::wechatNotice(
    const std::string& key, const std::string& prepayId) {
    return {{"prepayid", prepayId},
            {"result_code", "SUCCESS"},
            {"sign", sign(key, wechatNoticeText(prepayId))}};
}

std::string PayPartnerSignature::alipayResult(const std::string& key,
                                              const std::string& orderString) {
    // The signature covers the success field as well.
    const std::string paid = orderString + "&success=\"true\"";
    return paid + "&" + kAlipaySignKey + "=\"" + sign(key, paid) + "\"";
}

std::string PayPartnerSignature::alipaySigned(const std::string& key, const std::string& result) {
    const std::string marker = std::string("&") + kAlipaySignKey + "=\"";
    const auto at = result.rfind(marker);
    // rfind takes the last marker. The extra character makes sure the final quote is not the
    // marker's own: with kAlipaySignKey as K, `o&K="` fails, while `o&K="ab"` checks signature
    // "ab" over `o`.
    if (at == std::string::npos || result.size() < at + marker.size() + 1 || result.back() != '"')
        return "";
    const std::string paid = result.substr(0, at);
    const std::string signature =
        result.substr(at + marker.size(), result.size() - at - marker.size() - 1);
    return matches(key, paid, signature) ? paid : "";
}

}  // namespace sdk
