// Requests a stranger could make with curl against the demo service: forged payment results,
// other people's codes and tokens. Each is refused in its error form and changes nothing kept.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/upload/uploadlib/drosk/Base64.h"
#include "demo/code_attempts.h"
#include "demo/store_db.h"
#include "demo_service_fixture.h"

namespace zorvan::testing {
namespace {

using sdk::PayPartnerSignature;

// Adds helpers that snapshot the store, build payment results as the application would, and ask
// for token renewals, so each forged request can be checked for both its answer and its effect.
class DemoForgedRequestTest : public DemoServiceTest {
  protected:
    // Everything a forged request could change: accounts, tokens, bookings and uploads.
    std::string kept() {
        // The store's lock is held for the whole query, so the snapshot is read in one piece.
        auto lock = service_->store().db().lock();
        demo::StoreQuery q(service_->store().db(),
                           "select (select group_concat(phone || password, ',') from accounts),"
                           " (select group_concat(access || refresh || user_id, ',') from tokens),"
                           " (select group_concat(payment_no || paid, ',') from bookings),"
                           " (select count(*) from uploads)");
        // Joins the four columns with "|". Any change to a phone, a password, a token, a booking's
        // payment state or the number of uploads changes the string, and a missing row gives "".
        return q.next() ? q.text(0) + "|" + q.text(1) + "|" + q.text(2) + "|" +
                              std::to_string(q.integer(3))
                        : "";
    }
    // The order the booking page gets for the way of paying ("wxpay" or "alipay").
    Json order(const Session& s, const std::string& whom, const std::string& way) {
        return page("/web-host/pay/order",
                    {{"book_id", whom}, {"way", way}, {"user_id", s.userId}, {"token", s.token}});
    }
    // The signed order string of an Alipay order, as the application hands it to Alipay.
    static std::string alipayOrder(const Json& order) {
        // A value that fails to percent-unescape decodes as an empty string, in which no order
        // number will be found.
        return Base64::decodeString(
            fnd::str::percentUnescape(fnd::json::text(order, "alipayparams")).value_or(""));
    }
    // The confirmation of an Alipay result text, sent as the application sends it: "status".
    std::string alipayStatus(const std::string& result) {
        // The result text is wrapped in the same memo object the application sends, then
        // Base64-encoded and percent-escaped into return_data.
        const Json data = {{"memo", {{"ResultStatus", "9000"}, {"memo", ""}, {"result", result}}}};
        auto response = net::HttpClient::shared().send(net::Request::get(
            base_ + "/account-host/ecpay/alipay_purse_return_verify.php?wap_pay=0&app=kitrel" +
            "&sys=ios&return_data=" + fnd::str::percentEscape(Base64::encodeData(data.dump()))));
        return fnd::json::text(fnd::json::parse(response.body).value_or(Json()), "status");
    }
    std::string dataCode(const std::string& path, const Json& param) {
        return fnd::json::text(data(path, param), "code");
    }
    // With nullopt the refresh_token field is left out entirely rather than sent empty.
    std::string renewal(const Session& s, const std::optional<std::string>& refresh) {
        Json param = {{"user_id", s.userId}, {"access_token", s.token}, {"app_name", "zorvan"}};
        if (refresh) param["refresh_token"] = *refresh;
        return fnd::json::text(answer("/account-host/app/token.php", param), "code");
    }
};

TEST_F(DemoForgedRequestTest, RefusesForgedAndForeignRequestsAndKeepsEverythingAsItWas) {
    start();
    const std::string code = service_->signInCode();
    std::string wrong = code;
    // Changes only the first digit, wrapping 9 to 0, so a code 482913 gives 582913; the result can
    // never equal the right code.
    wrong[0] = code[0] == '9' ? '0' : static_cast<char>(code[0] + 1);
    Session a = signUp("13900000301", "pass-a1");
    Session b = signUp("13900000302", "pass-b2");
    ASSERT_FALSE(a.token.empty());
    ASSERT_FALSE(b.token.empty());
    // a places two orders, one for 1003 paid by WeChat and one for 1004 paid by Alipay; their
    // numbers are what the forged results below try to pay.
    const Json weChat = order(a, "1003", "wxpay"), alipay = order(a, "1004", "alipay");
    const std::string weChatNumber = fnd::json::text(weChat, "payment_no");
    const std::string alipayNumber = fnd::json::text(alipay, "payment_no");
    const std::string signedOrder = alipayOrder(alipay);
    ASSERT_NE(signedOrder.find(alipayNumber), std::string::npos) << signedOrder;
    // This is the partner key the service signs with, and results signed with it count as the
    // partner's own.
    const std::string key = fnd::Bundle::main().setting("partners/pay_key");
    ASSERT_FALSE(key.empty());
    // The service's order with its signature, changed to cost one fen.
    std::string cheap = signedOrder;
    // The marker total_fee=" is 11 characters long, so fee points at the amount's first character;
    // if find fails, npos + 11 wraps round to 10, which the next line catches.
    const auto fee = cheap.find("total_fee=\"") + 11;
    ASSERT_NE(fee, std::string::npos + 11) << cheap;
    // Replaces the amount up to its closing quote and leaves the rest of the signed text,
    // including its signature, as the service wrote it.
    cheap.replace(fee, cheap.find('"', fee) - fee, "0.01");

    struct Case {
        const char* name;
        std::function<bool()> refused;  // every answer in its error form
    };
    // Each case must be answered in its error form and leave kept() unchanged; the genuine
    // payments and renewals are tried only after all of them.
    const std::vector<Case> cases = {
        {"WeChat confirmation of an unknown number",
         [&] { return weChatStatus("ZV2026010112345678") == "0"; }},
        {"WeChat confirmation of a number no partner reported paid",
         [&] { return weChatStatus(weChatNumber) == "0"; }},
        {"WeChat notice signed with another key",
         [&] {
             // Sixty-four 'a' characters make a well-formed but wrong signature; the notice must
             // get 400 and leave the order unpaid.
             return weChatPays(weChatNumber, std::string(64, 'a')) == 400 &&
                    weChatStatus(weChatNumber) == "0";
         }},
        {"WeChat notice of an unknown number",
         [&] { return weChatPays("ZV2026010112345678") == 400; }},
        {"Alipay result without the partner's signature",
         [&] {
             // Neither a bare out_trade_no nor the signed order with success appended carries the
             // partner's signature, so both report status "0".
             return alipayStatus("out_trade_no=\"" + alipayNumber + "\"&success=\"true\"") == "0" &&
                    alipayStatus(signedOrder + "&success=\"true\"") == "0";
         }},
        {"Alipay result signed with another key",
         [&] {
             return alipayStatus(PayPartnerSignature::alipayResult(std::string(64, 'a'),
                                                                   signedOrder)) == "0";
         }},
        {"Alipay result of an order the service never signed",
         [&] { return alipayStatus(PayPartnerSignature::alipayResult(key, cheap)) == "0"; }},
        {"the code as the password of a registered number",
         [&] {
             return dataCode("/account-host/app/login.php",
                             {{"phone", "13900000301"}, {"pwd", code}}) == "0";
         }},
        {"a reset without its SMS step",
         [&] {
             // No code was sent for this number's reset, so even the right code is refused.
             return dataCode("/account-host/app/reset.php", {{"phone", "13900000302"},
                                                             {"pwd", "taken-over"},
                                                             {"verify_code", code}}) == "0";
         }},
        {"six codes for a reset, the sixth right",
         [&] {
             // A code is sent for the reset first; then kMostWrong wrong codes use up the number's
             // attempts, and the right code that follows is refused as well.
             if (dataCode("/mobile_app/event/sent_verify_code.php",
                          {{"phone", "13900000301"}, {"reset", "1"}}) != "1")
                 return false;
             const Json reset = {
                 {"phone", "13900000301"}, {"pwd", "taken-over"}, {"verify_code", wrong}};
             for (std::size_t i = 0; i < demo::CodeAttempts::kMostWrong; ++i)
                 if (dataCode("/account-host/app/reset.php", reset) != "0") return false;
             Json right = reset;
             right["verify_code"] = code;
             return dataCode("/account-host/app/reset.php", right) == "0";
         }},
        {"six codes for a number being registered, the sixth right",
         [&] {
             // The wrong tries are code sign-ins for a number not yet registered; after them, the
             // right code is refused at the phone check, at registration and at sign-in.
             for (std::size_t i = 0; i < demo::CodeAttempts::kMostWrong; ++i)
                 if (dataCode("/account-host/app/login.php",
                              {{"phone", "13900000303"}, {"pwd", wrong}}) != "0")
                     return false;
             return dataCode("/mobile_app/event/verify_phone_code.php",
                             {{"phone", "13900000303"}, {"verify_code", code}}) == "0" &&
                    dataCode("/account-host/app/reg.php", {{"phone", "13900000303"},
                                                           {"pwd", "pass-c3"},
                                                           {"verify_code", code},
                                                           {"role", "model"}}) == "0" &&
                    dataCode("/account-host/app/login.php",
                             {{"phone", "13900000303"}, {"pwd", code}}) == "0";
         }},
        {"renewal without the refresh token", [&] { return renewal(a, std::nullopt) == "216"; }},
        {"renewal with another user's refresh token",
         [&] { return renewal(a, b.refresh) == "216"; }},
    };
    // The snapshot is taken again before each case, so a change is blamed only on the case that
    // made it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = kept();
        EXPECT_TRUE(c.refused());
        EXPECT_EQ(kept(), before);
    }

    // The partners' own word pays, and the owners' codes and tokens still work.
    EXPECT_EQ(weChatPays(weChatNumber), 200);
    EXPECT_EQ(weChatStatus(weChatNumber), "1");
    // The real key's signature over the untouched order is accepted and marks the Alipay order
    // paid.
    EXPECT_EQ(alipayStatus(PayPartnerSignature::alipayResult(key, signedOrder)), "1");
    // a's own refresh token still renews after the two refused renewals.
    EXPECT_EQ(renewal(a, a.refresh), "200");
    // b's password survives the refused reset of 13900000302.
    EXPECT_EQ(signIn("13900000302", "pass-b2").userId, b.userId) << "b's password unchanged";
}

TEST_F(DemoForgedRequestTest, ANumberTriesCodesAgainOnceItsWrongOnesLeaveTheWindow) {
    // The virtual clock starts at the current time and is installed before start(); advancing it
    // moves the window in which wrong codes are counted.
    auto& clock = useVirtualClock(fnd::Clock::nowSeconds());
    start();
    const std::string code = service_->signInCode();
    // Six copies of a digit that differs from the code's first digit: a code starting with 1 gets
    // 222222 and any other gets 111111, so it never matches.
    const std::string wrong(6, code[0] == '1' ? '2' : '1');
    auto codeSignIn = [&](const std::string& phone, const std::string& pwd) {
        return dataCode("/account-host/app/login.php", {{"phone", phone}, {"pwd", pwd}});
    };
    for (std::size_t i = 0; i < demo::CodeAttempts::kMostWrong; ++i)
        ASSERT_EQ(codeSignIn("13900000311", wrong), "0");
    // Once the wrong tries reach kMostWrong, even the right code is refused for this number.
    EXPECT_EQ(codeSignIn("13900000311", code), "0");
    EXPECT_EQ(codeSignIn("13900000312", code), "1") << "another number is not held back";
    // One second past the window the wrong tries no longer count, so the right code is accepted
    // again.
    clock.advance(demo::CodeAttempts::kWindowSeconds + 1);
    EXPECT_EQ(codeSignIn("13900000311", code), "1");
}

}  // namespace
}  // namespace zorvan::testing
