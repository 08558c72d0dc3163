#include "demo/demo_payments.h"

#include <openssl/evp.h>

#include <ctime>

#include <nlohmann/json.hpp>

#include "fnd/str.h"
#include "support/service_stub.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;

std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

std::string unbase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return "";
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) return "";
    std::size_t size = static_cast<std::size_t>(n);
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
        --size;
    out.resize(size);
    return out;
}

std::string queryValue(const testing::RecordedRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.queryItems)
        if (key == name) return value;
    return "";
}

// The out_trade_no="..." of an Alipay result text.
std::string tradeNumberIn(const std::string& result) {
    const std::string key = "out_trade_no=\"";
    auto at = result.find(key);
    if (at == std::string::npos) return "";
    auto end = result.find('"', at + key.size());
    return end == std::string::npos ? "" : result.substr(at + key.size(), end - at - key.size());
}

}  // namespace

void add_demo_payments(testing::ServiceStub& stub, DemoBookings& bookings,
                       std::function<std::string(const std::string& token)> ownerOf) {
    stub.server().route(
        "POST", "/web-host/pay/order",
        [&bookings, ownerOf](const testing::RecordedRequest& request) {
            auto body = Json::parse(request.body, nullptr, false);
            const std::string buyer =
                body.is_object() ? ownerOf(body.value("token", "")) : std::string();
            if (buyer.empty()) return testing::Reply::json(R"({"code":"1000","msg":"请先登录"})");
            auto booked = bookings.book(buyer, body.value("book_id", ""));
            if (!booked) return testing::Reply::json(R"({"code":"1001","msg":"没有这位伙伴"})");
            const std::string number = *booked;
            Json order = {{"code", "0000"}, {"payment_no", number}};
            if (body.value("way", "") == "alipay") {
                const std::string signedOrder = "partner=\"2088101568358171\"&out_trade_no=\"" +
                                                number +
                                                "\"&subject=\"半天人像套餐\"&total_fee=\"800.00\"&"
                                                "sign_type=\"RSA\"&sign=\"demo\"";
                order["alipayparams"] = fnd::str::percentEscape(base64(signedOrder));
            } else {
                order.update({{"appid", "wx5d1c6a0e3f7b9a42"},
                              {"partnerid", "1900000109"},
                              {"prepayid", "wx" + number},
                              {"noncestr", "5K8264ILTKCH16CQ"},
                              {"timestamp", std::to_string(std::time(nullptr))},
                              {"package", "Sign=WXPay"},
                              {"sign", "demo"}});
            }
            return testing::Reply::json(order.dump());
        });
    stub.answer("/ecpay/tenpay_wxapp_return_verify.php",
                [&bookings](const testing::ServiceCall& call) {
                    bool paid = bookings.confirm(queryValue(call.request, "payment_no"));
                    return testing::StubAnswer::json({{"status", paid ? "1" : "0"}});
                });
    stub.answer(
        "/ecpay/alipay_purse_return_verify.php", [&bookings](const testing::ServiceCall& call) {
            auto data =
                Json::parse(unbase64(queryValue(call.request, "return_data")), nullptr, false);
            bool paid = false;
            if (data.is_object() && data["memo"].is_object()) {
                const Json& memo = data["memo"];
                paid = memo.value("ResultStatus", "") == "9000" &&
                       bookings.confirm(tradeNumberIn(memo.value("result", "")));
            }
            return testing::StubAnswer::json({{"status", paid ? "1" : "0"}});
        });
}

}  // namespace zorvan::demo
