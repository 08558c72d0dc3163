#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "demo/chat_relay.h"
#include "demo/demo_accounts.h"
#include "demo/demo_bookings.h"
#include "demo/demo_evaluations.h"
#include "demo/demo_events.h"
#include "demo/demo_orders.h"
#include "demo/demo_own_card.h"
#include "demo/demo_payments.h"
#include "demo/demo_people.h"
#include "demo/demo_relations.h"
#include "demo/demo_store.h"
#include "demo/demo_uploads.h"
#include "support/mosquitto_daemon.h"
#include "support/service_stub.h"
#include "support/test_ca.h"

namespace zorvan::demo {

// The demo service: the service stand-in of the tests (envelope checks, host roles) with a CA
// and a store of its own. Accounts, people, cards, hot lists, relations, the own card, uploads,
// outdoor events, evaluations and bookings live in the store, seeded from the demo data on first
// start; every other endpoint answers from its file in the demo data. It listens on 127.0.0.1 only.
class DemoService {
  public:
    struct Options {
        std::string listen = "127.0.0.1";  // anything else is refused
        int port = 0;                      // a free port when 0
        int brokerPort = 0;                // the chat broker's; a free one when 0
        // When `port` or `brokerPort` is taken, take a free one instead of failing (a home
        // asks again for the ports its settings name; see port()/brokerPort()).
        bool portFallback = false;
        std::string folder;                           // its own state: CA, keys, store
        std::string data;                             // the demo data (resources/demo/)
        std::function<void(const std::string&)> say;  // console lines (codes, requests)
        bool reset = false;       // start over: the store is removed and seeded again
        bool recordCalls = true;  // tests read the calls; the program keeps none
        bool logRequests = true;  // a console line per request (through `say`)
        bool chat = false;        // start a mosquitto broker and relay chat messages through it
        std::pair<double, double> replyDelay = {1, 3};  // seconds before a demo person answers
    };
    static constexpr const char* kStoreName = "demo.sqlite";
    static constexpr std::size_t kPayloadLimit = 8 * 1024 * 1024;
    // Where the demo's device is: Guangzhou, a city with demo people.
    static constexpr const char* kLocationFix = "23.1291,113.2644";

    // Starts the service; nullptr with `error` set when it cannot (another address, a port in
    // use, a folder it cannot write, no demo data, a store it cannot open). The store is
    // `kStoreName` in the folder, beside the CA.
    static std::unique_ptr<DemoService> start(const Options& options, std::string& error);
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    int port() const;
    const std::string& caFile() const { return ca_->caFile(); }
    const std::string& signInCode() const { return code_; }
    std::string storeFile() const;
    // Settings for the application: every host pointed here, the protocol keys of the
    // stand-in, this service's CA as the only one trusted, its chat broker when it has one, the
    // payment partners' key and notice address, and the device's position.
    nlohmann::json settingsOverride() const;
    testing::ServiceStub& stub() { return *stub_; }
    // The web host's pages, scripts, styles and lists stop answering (their connections are
    // dropped), as when the network to it is cut; the package offer and its archive still
    // answer, and so does every other host.
    void cutWebPages();
    DemoStore& store() { return *store_; }
    ChatRelay& relay() { return *relay_; }
    // The chat broker's port; 0 without one.
    int brokerPort() const;

  private:
    DemoService() = default;
    void addAccounts();
    void addRequestLog();
    void addPictures();
    void addStoreEndpoints();
    bool addPayments(std::string& error);
    // What the application's payment partners are told: their key and where to post notices.
    nlohmann::json partnerSettings() const;
    bool addChat(std::string& error);

    Options options_;
    std::string code_;
    std::unique_ptr<testing::TestCA> ca_;
    std::unique_ptr<DemoStore> store_;
    std::unique_ptr<testing::ServiceStub> stub_;
    std::unique_ptr<DemoAccounts> accounts_;
    std::unique_ptr<DemoPeople> people_;
    std::unique_ptr<DemoRelations> relations_;
    std::unique_ptr<DemoOwnCard> ownCard_;
    std::unique_ptr<DemoUploads> uploads_;
    std::unique_ptr<DemoEvents> events_;
    std::unique_ptr<DemoEvaluations> evaluations_;
    std::unique_ptr<DemoBookings> bookings_;
    std::unique_ptr<DemoPayments> payments_;
    std::unique_ptr<DemoOrders> orders_;
    std::unique_ptr<testing::MosquittoDaemon> broker_;
    std::unique_ptr<ChatRelay> relay_;
    nlohmann::json brokerSettings_;
};

}  // namespace zorvan::demo
