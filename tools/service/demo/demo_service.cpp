#include "demo/demo_service.h"
#include "demo/demo_web_package.h"
#include "demo/demo_web_pages.h"

#include <openssl/rand.h>

#include <filesystem>
#include <stdexcept>

#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/str.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::ServiceCall;
using testing::StubAnswer;

// One digit per random byte (the byte mod 10); a count above 16 is cut to 16 digits.
std::string randomDigits(int count) {
    std::string out;
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    for (int i = 0; i < count && i < 16; ++i)
        out += static_cast<char>('0' + bytes[i] % 10);
    return out;
}

// An empty type means the file is not a picture, and addPictures skips it.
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
    // The "service" folder is also where the stub answers every endpoint that no handler takes.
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
    // The six-digit code handed to the accounts in addAccounts.
    service->code_ = randomDigits(6);
    try {
        service->ca_ = testing::TestCA::inFolder(options.folder);
    } catch (const std::exception& e) {
        error = std::string(e.what()) + " in " + options.folder;
        return nullptr;
    }
    const std::string storeFile = service->storeFile();
    // A reset deletes the store file and the journal files beside it, so open starts from a fresh
    // file.
    if (options.reset) {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(storeFile + suffix);
    }
    service->store_ = DemoStore::open(storeFile, options.data, error);
    if (!service->store_) return nullptr;
    testing::ServiceStub::Options stubOptions;
    stubOptions.ca = service->ca_.get();
    stubOptions.port = options.port;
    stubOptions.answers = fnd::file::join(options.data, "service");
    stubOptions.payloadLimit = kPayloadLimit;
    service->stub_ = std::make_unique<testing::ServiceStub>(stubOptions);
    // When the asked port cannot be taken and fallback is allowed, a second stub listens on port
    // 0, a port the system picks; port() reports the one in use.
    if (!service->stub_->server().running() && options.portFallback && options.port != 0) {
        service->stub_.reset();
        stubOptions.port = 0;
        service->stub_ = std::make_unique<testing::ServiceStub>(stubOptions);
    }
    if (!service->stub_->server().running()) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(options.port);
        return nullptr;
    }
    if (!options.recordCalls) service->stub_->keepRecords(false);
    service->addRequestLog();
    service->addAccounts();
    service->addPictures();
    service->addStoreEndpoints();
    // The lambdas keep raw pointers to people and events, which must outlive the routes that call
    // them; the destructor stops the server first for this reason.
    const DemoPageFacts facts = {
        [people = service->people_.get()](const std::string& tile) {
            return people->webList(tile);
        },
        [people = service->people_.get()](const std::string& id) { return people->pageFacts(id); },
        [events = service->events_.get()](const std::string& id) { return events->pageFacts(id); }};
    add_demo_web_pages(*service->stub_, options.data, facts);
    add_demo_web_package(*service->stub_, options.data, facts);
    if (!service->addPayments(error) || !service->addChat(error)) return nullptr;
    // Written into this process's bundle; settingsOverride builds the same overrides on top of the
    // stub's own.
    Json settings = fnd::Bundle::main().settings();
    settings["location"]["fix"] = kLocationFix;
    settings.merge_patch(service->partnerSettings());
    fnd::Bundle::main().overrideSettings(settings);
    return service;
}

// The server stops first: its handlers use the accounts and the store.
DemoService::~DemoService() {
    if (stub_) stub_->server().stop();
}

// Every web page route and the people list route are routed again to testing::Reply::close().
void DemoService::cutWebPages() {
    for (const auto& [path, file] : demo_web_files(options_.data))
        stub_->server().route("GET", path, testing::Reply::close());
    stub_->server().route("GET", kWebPeoplePath, testing::Reply::close());
}

std::string DemoService::storeFile() const {
    return fnd::file::join(options_.folder, kStoreName);
}

int DemoService::port() const {
    return stub_->server().port();
}

Json DemoService::settingsOverride() const {
    Json settings = stub_->settingsOverride();
    // The broker's settings exist only when addChat started it.
    if (!brokerSettings_.is_null()) settings["chat_broker"] = brokerSettings_;
    settings["location"]["fix"] = kLocationFix;
    settings.merge_patch(partnerSettings());
    return settings;
}

Json DemoService::partnerSettings() const {
    return {{"partners",
             {{"pay_key", payments_->partnerKey()},
              {"wechat_pay_notice", stub_->server().baseUrl() + DemoPayments::kWeChatNoticePath}}}};
}

// Needs bookings_ from addStoreEndpoints and the accounts to name a token's owner; the payment
// keys are kept in the CA folder.
bool DemoService::addPayments(std::string& error) {
    payments_ = std::make_unique<DemoPayments>(
        *bookings_,
        [accounts = accounts_.get()](const std::string& token) { return accounts->ownerOf(token); },
        options_.folder);
    if (!payments_->ready()) {
        error = "cannot keep the payment keys in " + options_.folder;
        return false;
    }
    payments_->install(*stub_);
    return true;
}

int DemoService::brokerPort() const {
    return broker_ ? broker_->port() : 0;
}

void DemoService::addAccounts() {
    accounts_ = std::make_unique<DemoAccounts>(*store_, code_, options_.say);
    accounts_->install(*stub_);
}

// One console line per request: method, path, status and time; never a query or a body, which
// may carry a phone number, a password or a token.
void DemoService::addRequestLog() {
    // Nothing is logged without a say callback or with request logging turned off.
    if (!options_.say || !options_.logRequests) return;
    stub_->server().setObserver(
        [say = options_.say](const testing::RecordedRequest& request, int status, double ms) {
            char took[32];
            std::snprintf(took, sizeof took, "%.1f ms", ms);
            say(request.method + " " + request.path + " " + std::to_string(status) + " " + took);
        });
}

// Pictures the demo answers name as ${base}/demo/pictures/NAME.
void DemoService::addPictures() {
    std::string folder = fnd::file::join(options_.data, "pictures");
    std::error_code error;
    // The error_code form means a missing pictures folder adds no routes instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        std::string type = pictureType(name);
        // Files of unknown type are never read.
        auto bytes = type.empty() ? std::nullopt : fnd::file::read(entry.path().string());
        if (!bytes) continue;
        testing::Reply reply = testing::Reply::text(std::move(*bytes));
        reply.contentType = type;
        stub_->server().route("GET", "/demo/pictures/" + name, std::move(reply));
    }
}

// People, cards, hot lists, relations, the own card, uploads, events, evaluations and bookings
// come from the store; every endpoint they
// do not answer still answers from its file in the demo data.
void DemoService::addStoreEndpoints() {
    // Each store handler gets the server's base address to replace "${base}" in stored addresses.
    const std::string base = stub_->server().baseUrl();
    auto ownerOf = [accounts = accounts_.get()](const std::string& token) {
        return accounts->ownerOf(token);
    };
    people_ = std::make_unique<DemoPeople>(*store_, base, options_.data);
    relations_ = std::make_unique<DemoRelations>(*store_, base);
    ownCard_ = std::make_unique<DemoOwnCard>(*store_, options_.data, base);
    uploads_ = std::make_unique<DemoUploads>(*store_, base);
    people_->install(*stub_);
    relations_->install(*stub_);
    ownCard_->install(*stub_);
    uploads_->install(*stub_);
    events_ = std::make_unique<DemoEvents>(*store_, base, ownerOf);
    evaluations_ = std::make_unique<DemoEvaluations>(*store_, ownerOf);
    bookings_ = std::make_unique<DemoBookings>(*store_, base, options_.data);
    orders_ = std::make_unique<DemoOrders>(*store_, base, ownerOf);
    // Each new account is handed to the bookings' welcome.
    accounts_->onNewAccount(
        [bookings = bookings_.get()](const std::string& userId) { bookings->welcome(userId); });
    events_->install(*stub_);
    evaluations_->install(*stub_);
    bookings_->install(*stub_);
    orders_->install(*stub_);
}

// The chat relay keeps what is sent; with `chat` it also starts the broker (mosquitto with this
// service's CA, publishing its log to "$SYS" topics for the relay) and points the application at
// it (in this process too, for the tests).
bool DemoService::addChat(std::string& error) {
    ChatRelay::Options chat;
    chat.data = options_.data;
    chat.base = stub_->server().baseUrl();
    chat.replyDelay = options_.replyDelay;
    chat.say = options_.say;
    if (options_.chat) {
        broker_ = std::make_unique<testing::MosquittoDaemon>(
            ca_.get(), std::vector<std::string>{"log_dest topic", "log_timestamp false"},
            options_.brokerPort);
        // Fails when the broker is not running, or when a fixed port was asked, fallback is off
        // and it got another port.
        if (!broker_->running() || (options_.brokerPort != 0 && !options_.portFallback &&
                                    broker_->port() != options_.brokerPort)) {
            error = broker_->running() ? "the chat broker's port " +
                                             std::to_string(options_.brokerPort) + " is taken"
                                       : "the chat broker did not start (" +
                                             std::string(testing::MosquittoDaemon::kProgram) + ")";
            return false;
        }
        chat.port = broker_->port();
        chat.caFile = ca_->caFile();
        chat.certFile = ca_->clientCertFile();
        chat.keyFile = ca_->clientKeyFile();
    }
    // The relay is created with or without chat; only with chat does it connect through start.
    relay_ = std::make_unique<ChatRelay>(*store_, chat);
    if (options_.chat && !relay_->start(error)) return false;
    relay_->install(*stub_, *uploads_);
    if (!options_.chat) return true;
    brokerSettings_ = {{"host", {{"normal", "127.0.0.1"}, {"wifi", "127.0.0.1"}}},
                       {"port", broker_->port()},
                       {"ca_file", ca_->caFile()},
                       {"client_cert", ca_->clientCertFile()},
                       {"client_key", ca_->clientKeyFile()}};
    // Points the application in this process at the broker, as settingsOverride does for the same
    // settings.
    Json settings = fnd::Bundle::main().settings();
    settings["chat_broker"] = brokerSettings_;
    fnd::Bundle::main().overrideSettings(settings);
    return true;
}

}  // namespace zorvan::demo
