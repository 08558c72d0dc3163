#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "demo/demo_payments.h"
#include "demo/demo_service.h"
#include "fnd/bundle.h"
#include "fnd/json.h"
#include "fnd/str.h"
#include "net/http_client.h"
#include "sdk/pay_partner_signature.h"
#include "service/request_envelope.h"
#include "support/app_test.h"

namespace zorvan::testing {

using Json = nlohmann::json;
using Posting = request_envelope::Posting;
using demo::DemoService;

// The demo service started in a temporary folder, with requests posted the way the application
// posts them. A restart keeps the folder (its CA and its store).
class DemoServiceTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        bundleSettings_ = fnd::Bundle::main().settings();
    }
    void TearDown() override {
        service_.reset();
        fnd::Bundle::main().overrideSettings(bundleSettings_);
        AppTest::TearDown();
    }

    DemoService::Options options(const std::string& listen = "127.0.0.1") {
        DemoService::Options o;
        o.listen = listen;
        o.folder = folder_.file("service");
        o.data = fnd::Bundle::main().path() + "/demo";
        return o;
    }

    void start(bool reset = false) {
        std::string error;
        auto o = options();
        o.reset = reset;
        o.port = port_;
        o.say = say_;
        service_ = DemoService::start(o, error);
        ASSERT_TRUE(service_) << error;
        base_ = service_->stub().server().baseUrl();
    }
    // Stops and starts again on the same port (the application keeps its settings).
    void restart(bool reset = false) {
        port_ = service_->port();
        service_.reset();
        start(reset);
    }

    // Posts an envelope the way the application does; `edit` may spoil it after signing.
    net::Response post(const std::string& path, const Json& param,
                       const std::function<void(Json&)>& edit = {}) {
        std::string envelope = *request_envelope::build(param);
        if (edit) {
            Json parsed = *fnd::json::parse(envelope);
            edit(parsed);
            envelope = fnd::json::dump(parsed);
        }
        return request_envelope::post(base_ + path, envelope, Posting::Multipart, 10);
    }

    // The answer's JSON (null when it is none).
    Json answer(const std::string& path, const Json& param) {
        net::Response response = post(path, param);
        EXPECT_EQ(response.status, 200) << path << " " << response.body;
        return fnd::json::parse(response.body).value_or(Json());
    }
    // The answer's "data" member.
    Json data(const std::string& path, const Json& param) {
        return fnd::json::member(answer(path, param), "data");
    }

    // A page's JSON post.
    Json page(const std::string& path, const Json& body) {
        auto response = net::HttpClient::shared().send(
            net::Request::postBody(base_ + path, body.dump(), "application/json"));
        return fnd::json::parse(response.body).value_or(Json());
    }
    // WeChat's server tells the service that the order of the payment number was paid, signed
    // as the application's stand-in signs with the key the service handed it; the HTTP status.
    int weChatPays(const std::string& paymentNumber,
                   const std::string& key = fnd::Bundle::main().setting("partners/pay_key")) {
        return net::HttpClient::shared()
            .send(net::Request::postForm(
                base_ + demo::DemoPayments::kWeChatNoticePath,
                sdk::PayPartnerSignature::wechatNotice(key, "wx" + paymentNumber)))
            .status;
    }
    // The confirmation the application asks for after WeChat reported a payment: its "status".
    std::string weChatStatus(const std::string& paymentNumber) {
        auto response = net::HttpClient::shared().send(net::Request::get(
            base_ + "/account-host/ecpay/tenpay_wxapp_return_verify.php?payment_no=" +
            fnd::str::percentEscape(paymentNumber)));
        return fnd::json::text(fnd::json::parse(response.body).value_or(Json()), "status");
    }

    struct Session {
        std::string userId, token, refresh;
    };
    // Registers the phone with the printed code and signs in; an empty session on failure.
    Session signUp(const std::string& phone, const std::string& password,
                   const std::string& role = "model") {
        Json reg = data("/account-host/app/reg.php", {{"phone", phone},
                                                      {"pwd", password},
                                                      {"verify_code", service_->signInCode()},
                                                      {"role", role},
                                                      {"app_name", "zorvan"}});
        if (fnd::json::text(reg, "code") != "1") return {};
        return signIn(phone, password);
    }
    Session signIn(const std::string& phone, const std::string& password) {
        Json d = data("/account-host/app/login.php", {{"phone", phone}, {"pwd", password}});
        if (fnd::json::text(d, "code") != "1") return {};
        return {fnd::json::text(d, "user_id"), fnd::json::text(d, "app_access_token"),
                fnd::json::text(d, "refresh_token")};
    }

    TempDir folder_;
    int port_ = 0;
    std::function<void(const std::string&)> say_;  // the console, when a test reads it
    Json bundleSettings_;
    std::unique_ptr<DemoService> service_;
    std::string base_;
};

}  // namespace zorvan::testing
