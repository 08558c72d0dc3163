#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "support/service_stub.h"
#include "support/test_ca.h"

namespace zorvan::demo {

// The demo service: the service stand-in of the tests answering from the demo data, with a CA
// of its own and a sign-in code for any phone number. It listens on 127.0.0.1 only.
class DemoService {
  public:
    struct Options {
        std::string listen = "127.0.0.1";             // anything else is refused
        int port = 0;                                 // a free port when 0
        std::string folder;                           // its own state: the CA and its keys
        std::string data;                             // the demo data (resources/demo/)
        std::function<void(const std::string&)> say;  // console lines (sign-in codes)
    };

    // Starts the service; nullptr with `error` set when it cannot (another address, a port in
    // use, a folder it cannot write, no demo data).
    static std::unique_ptr<DemoService> start(const Options& options, std::string& error);
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    int port() const;
    const std::string& caFile() const { return ca_->caFile(); }
    const std::string& signInCode() const { return code_; }
    // Settings for the application: every host pointed here, the protocol keys of the
    // stand-in, and this service's CA as the only one trusted.
    nlohmann::json settingsOverride() const;
    testing::ServiceStub& stub() { return *stub_; }

  private:
    DemoService() = default;
    void addSignIn();
    void addPictures();
    void addCards();
    void addPeopleLists();
    std::string userIdFor(const std::string& phone);

    Options options_;
    std::string code_;
    std::unique_ptr<testing::TestCA> ca_;
    std::unique_ptr<testing::ServiceStub> stub_;
    std::mutex mutex_;
    std::map<std::string, std::string> users_;  // phone number -> user id
};

}  // namespace zorvan::demo
