#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "fnd/clock.h"
#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "net/reachability.h"
#include "service/access_token_store.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "service/request_envelope.h"
#include "support/app_test.h"
#include "support/service_stub.h"

namespace zorvan::testing {

// A test against the loopback service: a fresh home, a virtual clock, a mobile network, fresh
// singletons, and time-outs cut to a fraction of a second.
class ServiceTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        clock_ = &useVirtualClock(1.7e9);
        net::Reachability::setOverride(net::NetworkState::Mobile);
        net_work_fun::release_instance();
        net_word_img_down_load::release_instance();
        request_envelope::set_timeout_limit(kStubTimeoutLimit);
        stub_ = std::make_unique<ServiceStub>();
    }

    void TearDown() override {
        fnd::dispatch::waitForBackgroundIdle(10);
        stub_.reset();
        request_envelope::set_timeout_limit(std::nullopt);
        net_work_fun::release_instance();
        net_word_img_down_load::release_instance();
        net::Reachability::clearOverride();
        AppTest::TearDown();
    }

    // Signs `userId` in with a token the service knows, expiring `expiresIn` seconds from now.
    void signIn(const std::string& userId = "1001", const std::string& token = "token-0",
                long long expiresIn = 3600) {
        net_work_fun::net_fun_instance()->login_with_id(userId);
        access_token_store::store(
            token, "refresh-0", std::to_string(static_cast<long long>(clock_->now()) + expiresIn));
        stub_->setToken(userId, token, "refresh-0");
        fnd::dispatch::waitForBackgroundIdle(10);
        stub_->clear();
    }

    // Counts postings of a notification (from any thread).
    struct Counter : fnd::Object {
        std::atomic<int> count{0};
        nlohmann::json lastValue;
        std::mutex mutex;
    };
    std::shared_ptr<Counter> count(const std::string& name) {
        auto counter = std::make_shared<Counter>();
        fnd::NotificationCenter::defaultCenter().addObserver(
            counter, name, [c = counter.get()](const fnd::Notification& n) {
                std::lock_guard lock(c->mutex);
                c->lastValue = n.value;
                ++c->count;
            });
        return counter;
    }

    fnd::VirtualClock* clock_ = nullptr;
    std::unique_ptr<ServiceStub> stub_;
};

}  // namespace zorvan::testing
