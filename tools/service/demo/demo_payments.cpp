/*
 * Makes payment orders for bookings and marks a booking paid only on a notice signed with the
 * partner key. order books the person through bookings_ and answers one of two things. For Alipay
 * it is a signed order text, base64-encoded and percent-escaped. For anything else it is WeChat
 * parameters signed with the merchant key, whose prepay id is "wx" plus the payment number.
 * weChatNotice and alipayPaid check the partner's signature before calling bookings_.confirm. The
 * WeChat verify GET only reports bookings_.paid, while the Alipay one confirms through alipayPaid.
 */
#include "demo/demo_payments.h"

#include <openssl/evp.h>

#include <ctime>

#include <nlohmann/json.hpp>

#include "demo/demo_bookings.h"
#include "demo/demo_orders.h"
#include "demo/password_hash.h"
#include "fnd/file.h"
#include "fnd/str.h"
#include "sdk/pay_partner_signature.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using sdk::PayPartnerSignature;

// Separates an Alipay order's content from its merchant signature. alipayPaid splits on its last
// occurrence, and order appends the closing quote after the signature.
constexpr const char* kMerchantSignature = "&sign_type=\"HMAC-SHA256\"&sign=\"";
// Must end the partner's signed result text for alipayPaid to treat the order as paid.
constexpr const char* kPaidMark = "&success=\"true\"";
// weChatNotice strips this prefix from a prepay id to get back the payment number.
constexpr const char* kPrepayPrefix = "wx";

// The buffer holds 4 characters per started 3 bytes plus the NUL that EVP_EncodeBlock writes, e.g.
// 9 for 5 bytes. It is then cut to the returned length.
std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

std::string unbase64(const std::string& text) {
    // Only non-empty text whose length is a multiple of 4 is decoded; anything else gives "".
    if (text.empty() || text.size() % 4 != 0) return "";
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) return "";
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts padding as zero bytes, so one byte is dropped per trailing '='. For
    // example, "QUI=" decodes to 3 bytes and is cut to 2.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
        --size;
    out.resize(size);
    return out;
}

std::string queryValue(const testing::RecordedRequest& request, const std::string& name) {
    // The first query item with that name wins; "" when there is none.
    for (const auto& [key, value] : request.queryItems)
        if (key == name) return value;
    return "";
}

// The out_trade_no="..." of an Alipay order text.
std::string tradeNumberIn(const std::string& order) {
    // Takes the text between out_trade_no=" and the next quote. A missing key or closing quote
    // gives "".
    const std::string key = "out_trade_no=\"";
    auto at = order.find(key);
    if (at == std::string::npos) return "";
    auto end = order.find('"', at + key.size());
    return end == std::string::npos ? "" : order.substr(at + key.size(), end - at - key.size());
}

// The key kept in the folder under `name`, made (0600) when there is none; "" when it cannot be.
std::string keptKey(const std::string& folder, const std::string& name) {
    const std::string path = fnd::file::join(folder, name);
    // Only a kept file of exactly 64 characters is reused; a file of any other length is replaced
    // with a new random token.
    if (auto kept = fnd::file::read(path); kept && kept->size() == 64) return *kept;
    std::string key = PasswordHash::randomToken();
    // An empty token or a failed write gives "", which leaves ready() false.
    return !key.empty() && fnd::file::writeAtomic(path, key, 0600) ? key : "";
}

testing::StubAnswer status(bool paid) {
    // The confirmation pages read "1" as paid and "0" as anything else.
    return testing::StubAnswer::json({{"status", paid ? "1" : "0"}});
}

}  // namespace

// Both keys are loaded or made here, once, before any handler runs.
DemoPayments::DemoPayments(DemoBookings& bookings,
                           std::function<std::string(const std::string&)> ownerOf,
                           const std::string& folder)
    : bookings_(bookings),
      ownerOf_(std::move(ownerOf)),
      merchantKey_(keptKey(folder, "payment_merchant.key")),
      partnerKey_(keptKey(folder, "payment_partner.key")) {}

void DemoPayments::install(testing::ServiceStub& stub) {
    stub.server().route("POST", "/web-host/pay/order",
                        [this](const testing::RecordedRequest& r) { return order(r); });
    stub.server().route("POST", kWeChatNoticePath,
                        [this](const testing::RecordedRequest& r) { return weChatNotice(r); });
    // Reports the booking's paid state by payment_no without confirming anything.
    stub.answer("/ecpay/tenpay_wxapp_return_verify.php", [this](const testing::ServiceCall& call) {
        return status(bookings_.paid(queryValue(call.request, "payment_no")));
    });
    stub.answer("/ecpay/alipay_purse_return_verify.php",
                [this](const testing::ServiceCall& call) { return status(alipayPaid(call)); });
}

testing::Reply DemoPayments::order(const testing::RecordedRequest& request) {
    // Parses without throwing. A body that is not an object leaves the buyer empty and gets the
    // login refusal.
    auto body = Json::parse(request.body, nullptr, false);
    const std::string buyer = body.is_object() ? ownerOf_(body.value("token", "")) : std::string();
    if (buyer.empty()) return testing::Reply::json(R"({"code":"1000","msg":"请先登录"})");
    // No payment number back from book means nobody to book, answered as code 1001.
    auto booked = bookings_.book(buyer, body.value("book_id", ""));
    if (!booked) return testing::Reply::json(R"({"code":"1001","msg":"没有这位伙伴"})");
    const std::string number = *booked;
    Json order = {{"code", "0000"}, {"payment_no", number}};
    // Any way other than "alipay" gets WeChat parameters.
    if (body.value("way", "") == "alipay") {
        // The order names the booking and asks its price, as the booking page offered it.
        const std::string label = bookings_.label(number).value_or("");
        // The fee is the label's price with ".00", so a label ending "¥800" asks
        // total_fee="800.00".
        const std::string content = "partner=\"2088101568358171\"&out_trade_no=\"" + number +
                                    "\"&subject=\"" + label + "\"&total_fee=\"" +
                                    std::to_string(DemoOrders::priceIn(label)) + ".00\"";
        // alipayPaid takes this layout apart again: content, separator, signature, closing quote.
        const std::string signedOrder =
            content + kMerchantSignature + PayPartnerSignature::sign(merchantKey_, content) + "\"";
        order["alipayparams"] = fnd::str::percentEscape(base64(signedOrder));
    } else {
        // The nonce is the first 16 characters of a random token, and the timestamp is the current
        // epoch second.
        Json pay = {{"appid", "wx5d1c6a0e3f7b9a42"},
                    {"partnerid", "1900000109"},
                    {"prepayid", kPrepayPrefix + number},
                    {"noncestr", PasswordHash::randomToken().substr(0, 16)},
                    {"timestamp", std::to_string(std::time(nullptr))},
                    {"package", "Sign=WXPay"}};
        std::string text;
        // nlohmann::json objects keep their keys sorted, so the text signed is
        // "appid=…&noncestr=…&package=…&partnerid=…&prepayid=…&timestamp=…" in that order. The
        // sign is added afterwards and is not part of that text.
        for (const auto& [key, value] : pay.items())
            text += (text.empty() ? "" : "&") + key + "=" + value.get<std::string>();
        pay["sign"] = PayPartnerSignature::sign(merchantKey_, text);
        // Merges the signed parameters into the top level of the answer, next to code and
        // payment_no.
        order.update(pay);
    }
    return testing::Reply::json(order.dump());
}

// WeChat's server telling the merchant that an order was paid.
testing::Reply DemoPayments::weChatNotice(const testing::RecordedRequest& request) {
    const std::string prepayId = request.formValue("prepayid").value_or("");
    // All three checks must hold: result SUCCESS, the "wx" prefix, and the partner-key signature
    // over the notice text for that prepay id.
    const bool genuine =
        request.formValue("result_code").value_or("") == "SUCCESS" &&
        fnd::str::hasPrefix(prepayId, kPrepayPrefix) &&
        PayPartnerSignature::matches(partnerKey_, PayPartnerSignature::wechatNoticeText(prepayId),
                                     request.formValue("sign").value_or(""));
    // "wx123" confirms payment number "123". A bad notice and a refused confirmation both answer
    // FAIL with 400.
    if (!genuine || !bookings_.confirm(prepayId.substr(std::string(kPrepayPrefix).size())))
        return testing::Reply::json(R"({"return_code":"FAIL"})", 400);
    return testing::Reply::json(R"({"return_code":"SUCCESS"})");
}

// Paid when the result is an order this merchant signed, marked paid and signed by the partner.
bool DemoPayments::alipayPaid(const testing::ServiceCall& call) {
    // return_data is base64 JSON whose "memo" object must carry ResultStatus "9000" and a string
    // "result".
    auto data = Json::parse(unbase64(queryValue(call.request, "return_data")), nullptr, false);
    if (!data.is_object() || !data["memo"].is_object()) return false;
    const Json& memo = data["memo"];
    if (memo.value("ResultStatus", "") != "9000" || !memo["result"].is_string()) return false;
    const std::string paid =
        PayPartnerSignature::alipaySigned(partnerKey_, memo["result"].get<std::string>());
    // The partner-signed text must end with the paid mark, or the order is not paid.
    if (!fnd::str::hasSuffix(paid, kPaidMark)) return false;
    const std::string order = paid.substr(0, paid.size() - std::string(kPaidMark).size());
    const auto at = order.rfind(kMerchantSignature);
    // The order must contain the separator and end with the quote that closes its signature.
    if (at == std::string::npos || order.back() != '"') return false;
    const std::string content = order.substr(0, at);
    const std::size_t from = at + std::string(kMerchantSignature).size();
    // Checks the signature between the separator and the closing quote with the merchant key, so
    // only an order text this service signed passes.
    if (!PayPartnerSignature::matches(merchantKey_, content,
                                      order.substr(from, order.size() - from - 1)))
        return false;
    // The trade number comes from the signed content, not from any unsigned part of the result.
    return bookings_.confirm(tradeNumberIn(content));
}

}  // namespace zorvan::demo
