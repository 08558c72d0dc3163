#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sdk {

// What the payment partners sign for the merchant that sold the order, with the key the
// merchant shares with them: the notice of a paid WeChat order (posted to the merchant's notice
// address) and the result text of a paid Alipay order (handed back to the application, which
// passes it to the merchant). Signatures are HMAC-SHA256 in lower-case hex. Thread safe.
class PayPartnerSignature {
  public:
    static constexpr const char* kAlipaySignKey = "partner_sign";

    // The signature of `text`; "" for an empty key.
    static std::string sign(const std::string& key, const std::string& text);
    // True when `signature` is the signature of `text` (compared in constant time); false for
    // an empty key.
    static bool matches(const std::string& key, const std::string& text,
                        const std::string& signature);

    // The form fields of the notice that the order `prepayId` was paid.
    static std::vector<std::pair<std::string, std::string>> wechatNotice(
        const std::string& key, const std::string& prepayId);
    // The text that is signed in such a notice.
    static std::string wechatNoticeText(const std::string& prepayId);
    // The result text of the paid order: the order, success="true", and the signature of both.
    static std::string alipayResult(const std::string& key, const std::string& orderString);
    // The signed part of such a result when its signature matches; "" otherwise.
    static std::string alipaySigned(const std::string& key, const std::string& result);
};

}  // namespace sdk
