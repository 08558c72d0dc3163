#include "demo/demo_service.h"
#include "demo/demo_web_pages.h"

#include <openssl/rand.h>

#include <filesystem>
#include <stdexcept>

#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/str.h"
#include "support/people_lists.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::ServiceCall;
using testing::StubAnswer;

std::string randomDigits(int count) {
    std::string out;
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    for (int i = 0; i < count && i < 16; ++i)
        out += static_cast<char>('0' + bytes[i] % 10);
    return out;
}

std::string pictureType(const std::string& name) {
    if (fnd::str::hasSuffix(name, ".png")) return "image/png";
    if (fnd::str::hasSuffix(name, ".jpg") || fnd::str::hasSuffix(name, ".jpeg"))
        return "image/jpeg";
    return "";
}

}  // namespace

std::unique_ptr<DemoService> DemoService::start(const Options& options, std::string& error) {
    if (options.listen != "127.0.0.1") {
        error = "refusing to listen on " + options.listen +
                ": the demo service listens on 127.0.0.1 only";
        return nullptr;
    }
    if (!fnd::file::isDirectory(fnd::file::join(options.data, "service"))) {
        error = "no demo data in " + options.data;
        return nullptr;
    }
    if (options.folder.empty()) {
        error = "no folder for the service's CA";
        return nullptr;
    }
    std::unique_ptr<DemoService> service(new DemoService());
    service->options_ = options;
    service->code_ = randomDigits(6);
    try {
        service->ca_ = testing::TestCA::inFolder(options.folder);
    } catch (const std::exception& e) {
        error = std::string(e.what()) + " in " + options.folder;
        return nullptr;
    }
    testing::ServiceStub::Options stubOptions;
    stubOptions.ca = service->ca_.get();
    stubOptions.port = options.port;
    stubOptions.answers = fnd::file::join(options.data, "service");
    service->stub_ = std::make_unique<testing::ServiceStub>(stubOptions);
    if (!service->stub_->server().running()) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(options.port);
        return nullptr;
    }
    service->addSignIn();
    service->addPictures();
    service->addCards();
    service->addPeopleLists();
    add_demo_web_pages(*service->stub_, options.data);
    return service;
}

DemoService::~DemoService() = default;

int DemoService::port() const {
    return stub_->server().port();
}

Json DemoService::settingsOverride() const {
    return stub_->settingsOverride();
}

std::string DemoService::userIdFor(const std::string& phone) {
    std::lock_guard lock(mutex_);
    auto it = users_.find(phone);
    if (it != users_.end()) return it->second;
    std::string id = std::to_string(30001 + users_.size());
    users_[phone] = id;
    return id;
}

// Any phone number signs in with the code printed at start: as a password, or as the code
// the registration and reset screens ask for.
void DemoService::addSignIn() {
    auto& s = *stub_;
    auto matches = [this](const ServiceCall& call, const char* key) {
        return !call.text("phone").empty() && call.text(key) == code_;
    };
    auto yesOrNo = [](bool ok, const char* refusal) {
        return ok ? StubAnswer::code("200", {{"code", "1"}})
                  : StubAnswer::code("200", {{"code", "0"}, {"msg", refusal}});
    };
    s.answer("/app/login.php", [this, matches](const ServiceCall& call) {
        if (!matches(call, "pwd"))
            return StubAnswer::code("200", {{"code", "0"}, {"msg", "密码错误"}});
        std::string userId = userIdFor(call.text("phone"));
        std::string token = "demo-token-" + randomDigits(12);
        std::string refresh = "demo-refresh-" + randomDigits(12);
        stub_->setToken(userId, token, refresh);
        auto expiry = static_cast<long long>(fnd::Clock::nowSeconds()) + 7200;
        return StubAnswer::code("200", {{"code", "1"},
                                        {"user_id", userId},
                                        {"app_access_token", token},
                                        {"refresh_token", refresh},
                                        {"app_expire_time", expiry}});
    });
    s.answer("/mobile_app/event/sent_verify_code.php", [this](const ServiceCall& call) {
        if (options_.say) options_.say("sign-in code for " + call.text("phone") + ": " + code_);
        return StubAnswer::code("200", {{"code", "1"}});
    });
    s.answer("/mobile_app/event/verify_phone_code.php", [=](const ServiceCall& call) {
        return yesOrNo(matches(call, "verify_code"), "验证码错误");
    });
    for (const char* path : {"/app/reg.php", "/app/reset.php"}) {
        s.answer(path, [=](const ServiceCall& call) {
            return yesOrNo(matches(call, "verify_code"), "验证码错误");
        });
    }
}

// Pictures the demo answers name as ${base}/demo/pictures/NAME.
void DemoService::addPictures() {
    std::string folder = fnd::file::join(options_.data, "pictures");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        std::string type = pictureType(name);
        auto bytes = type.empty() ? std::nullopt : fnd::file::read(entry.path().string());
        if (!bytes) continue;
        testing::Reply reply = testing::Reply::text(*bytes);
        reply.contentType = type;
        stub_->server().route("GET", "/demo/pictures/" + name, reply);
    }
}

// Each person's card from cards/USER_ID.json; someone without one gets the answer file's card.
void DemoService::addCards() {
    std::string folder = fnd::file::join(options_.data, "cards");
    std::string fallback = fnd::file::join(options_.data, "service/get_detail_info.json");
    std::string base = stub_->server().baseUrl();
    stub_->answer("/mobile_app/event/get_detail_info.php", [=](const ServiceCall& call) {
        std::string id = call.text("v_id");
        bool plain = !id.empty() && id.find_first_not_of("0123456789") == std::string::npos;
        auto card = plain ? fnd::file::read(fnd::file::join(folder, id + ".json")) : std::nullopt;
        if (card) {
            std::string body = "{\"code\":\"200\",\"data\":" + *card + "}";
            return StubAnswer::raw(fnd::str::replace(body, "${base}", base));
        }
        auto bytes = fnd::file::read(fallback);
        return bytes ? StubAnswer::raw(fnd::str::replace(*bytes, "${base}", base))
                     : StubAnswer::code("200", Json::object());
    });
}

// Search results and ranking lists paged by the stand-in's rules, each person shown with one of
// the demo people's pictures and opening that person's card.
void DemoService::addPeopleLists() {
    static const char* const kPeople[] = {"1001", "1002", "1003", "1004",
                                          "2001", "2002", "2003", "2004"};
    auto person = [](int n) { return std::string(kPeople[n % 8]); };
    std::string base = stub_->server().baseUrl();
    testing::PeopleLists::install(
        *stub_,
        [base, person](int n) { return base + "/demo/pictures/person-" + person(n) + ".jpg"; },
        [person](int n) {
            return "zorvan://goto/u/?pid=1220025&user_id=" + person(n) + "&type=inner_app";
        });
}

}  // namespace zorvan::demo
