/*
 * Stands in for the WeChat and Alipay payment applications, and for WeChat sharing, by installing
 * callbacks into the partner SDKs that turn each request into a yes or no. The answer comes from
 * the chosen mode or from a console question. `decide` always delivers it on the main queue, and a
 * WeChat payment first notifies the merchant server on a worker thread. Each answer then goes back
 * to `ui::Application` as the return URL that the real partner would open. For Alipay that URL
 * uses the "safepay" host, and for WeChat it carries a WeChat source application, which are the
 * keys `partner_url_router::openURL` dispatches on.
 */
#include "app/partner_pay_stand_in.h"

#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/str.h"
#include "fnd/thread.h"
#include "kit/share/partner_url_router.h"
#include "net/http_client.h"
#include "sdk/alipay_sdk.h"
#include "sdk/pay_partner_signature.h"
#include "sdk/share_clients.h"
#include "sdk/wx_api.h"
#include "ui/application.h"

namespace zorvan {

namespace {

// One console question at a time.
std::mutex& consoleMutex() {
    // A function-local static, so the mutex exists before the first question whatever the order of
    // static initialization.
    static std::mutex mutex;
    return mutex;
}

bool askOnConsole(const std::string& question) {
    // Questions from several worker threads take turns, so one prompt and its answer line are
    // never interleaved with another.
    std::lock_guard lock(consoleMutex());
    std::cout << question << " [y/n] " << std::flush;
    std::string answer;
    // End of input or a read error counts as refused.
    if (!std::getline(std::cin, answer)) return false;
    // Only "y", "Y" or "yes" after trimming counts as yes; anything else, including "Yes" or an
    // empty line, refuses.
    answer = fnd::str::trim(answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}

void decide(partner_pay_stand_in::Mode mode, const std::string& question,
            std::function<void(bool)> deliver) {
    // In Accept and Refuse modes the answer is still posted to the main queue, so `deliver` runs
    // later on the main thread and never inside the SDK call that asked.
    if (mode != partner_pay_stand_in::Mode::Ask) {
        const bool paid = mode == partner_pay_stand_in::Mode::Accept;
        fnd::dispatch::async_main([deliver, paid] { deliver(paid); });
        return;
    }
    // Ask mode blocks on `std::getline`, so the question runs on a detached thread, which captures
    // copies of the question and callback.
    fnd::startThread([question, deliver] {
        const bool paid = askOnConsole(question);
        fnd::dispatch::async_main([deliver, paid] { deliver(paid); });
    }).detach();
}

std::string payKey() {
    // An empty setting makes `noticeWeChatPayment` skip the notice; in `alipayReturn` the empty
    // key is passed straight to the signer.
    return fnd::Bundle::main().setting("partners/pay_key");
}

// WeChat's server tells the merchant of the paid order before the application hears of it, so
// the merchant's confirmation finds it paid. Runs off the main thread.
void noticeWeChatPayment(const std::string& prepayId) {
    const std::string address = fnd::Bundle::main().setting("partners/wechat_pay_notice");
    // Without a notice address or a key nothing is sent, and the caller still reports the payment
    // as paid.
    if (address.empty() || payKey().empty()) return;
    auto request =
        net::Request::postForm(address, sdk::PayPartnerSignature::wechatNotice(payKey(), prepayId));
    // Limits how long the worker thread waits before the paid URL is delivered anyway.
    request.timeoutSeconds = 10;
    net::HttpClient::shared().send(request);
}

}  // namespace

// On an unknown text `mode` keeps its previous value and false is returned.
bool partner_pay_stand_in::parseMode(const std::string& text, Mode& mode) {
    if (text == "accept")
        mode = Mode::Accept;
    else if (text == "refuse")
        mode = Mode::Refuse;
    else if (text == "ask")
        mode = Mode::Ask;
    else
        return false;
    return true;
}

std::string partner_pay_stand_in::wechatReturn(bool paid) {
    // `ret` is "0" when paid and "-2" otherwise.
    return partner_url_router::wechatId() + "://pay/?returnKey=&ret=" + (paid ? "0" : "-2");
}

std::string partner_pay_stand_in::wechatShareReturn(bool sent) {
    // errCode is 0 when sent, otherwise the SDK's user-cancel code.
    return partner_url_router::wechatId() + "://platformId=wechat?errCode=" +
           (sent ? "0" : std::to_string(sdk::WXApi::kErrUserCancel));
}

std::string partner_pay_stand_in::alipayReturn(const std::string& orderString, bool paid) {
    // With paid, resultStatus is "9000", memo is empty and result holds the order signed with
    // `payKey()`; otherwise resultStatus is "6001", memo carries the cancel text and result is
    // empty.
    nlohmann::json result = {
        {"resultStatus", paid ? "9000" : "6001"},
        {"memo", paid ? "" : "用户中途取消"},
        {"result", paid ? sdk::PayPartnerSignature::alipayResult(payKey(), orderString) : ""}};
    // The JSON is dumped and percent-escaped into the query, so braces and quotes survive in the
    // URL.
    return "zorvan://safepay/?" + fnd::str::percentEscape(result.dump());
}

void partner_pay_stand_in::install(Mode mode) {
    // The desktop has the partner applications this stands in for.
    sdk::WXClient::setWXAppInstalled(true);
    // The prepay id is copied out of the request, because the callbacks run after this handler
    // returns.
    sdk::WXApi::setPayPartner([mode](const sdk::PayReq& request) {
        const std::string prepayId = request.prepayId;
        decide(mode, "微信支付 (" + prepayId + ")：确认付款？", [prepayId](bool paid) {
            if (!paid) {
                // A refusal skips the server notice and returns at once.
                ui::Application::shared().deliverURL(wechatReturn(false), "com.tencent.xin");
                return;
            }
            // The notice is a network call, so it runs off the main thread, and the paid URL is
            // posted back only after it finishes or times out.
            fnd::startThread([prepayId] {
                noticeWeChatPayment(prepayId);
                fnd::dispatch::async_main([] {
                    ui::Application::shared().deliverURL(wechatReturn(true), "com.tencent.xin");
                });
            }).detach();
        });
    });
    // The second argument is ignored; only the order string is needed to sign the result.
    sdk::AlipaySDK::setPayPartner([mode](const std::string& order, const std::string&) {
        decide(mode, "支付宝：确认付款？", [order](bool paid) {
            ui::Application::shared().deliverURL(alipayReturn(order, paid),
                                                 "com.alipay.iphoneclient");
        });
    });
}

void partner_pay_stand_in::installShares(Mode mode) {
    sdk::WXClient::setWXAppInstalled(true);
    sdk::WXClient::setSharePartner([mode](const sdk::WXSendMessageRequest& request) {
        // Scene 1 picks the first label; any other scene picks the second.
        const std::string where = request.scene == 1 ? "朋友圈" : "好友";
        decide(mode, "微信分享到" + where + " (" + request.title + ")：确认发送？", [](bool sent) {
            ui::Application::shared().deliverURL(wechatShareReturn(sent), "com.tencent.xin");
        });
    });
}

}  // namespace zorvan
