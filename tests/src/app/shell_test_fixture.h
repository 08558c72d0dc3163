#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/image.h"
#include "media/system_sound.h"
#include "net/reachability.h"
#include "service/access_token_store.h"
#include "service/chat/mtqq_fun.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "service/request_envelope.h"
#include "support/app_test.h"
#include "support/service_stub.h"
#include "ui/alert_view.h"
#include "ui/application.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"
#include "ui/view.h"
#include "ui/window.h"

namespace zorvan::testing {

using ui::testing::topAlert;

// A shell test: a fresh home and application on a 320 × 568 screen with the fixed text
// metrics, a virtual clock, a mobile network, fresh singletons and the loopback service (the
// usage hosts included, so nothing leaves the machine).
class ShellTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        clock_ = &useVirtualClock(1.7e9);
        ui::Application::resetShared();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
        net::Reachability::setOverride(net::NetworkState::Mobile);
        releaseSingletons();
        request_envelope::set_timeout_limit(kStubTimeoutLimit);
        media::SystemSound::reset();
        stub_ = std::make_unique<ServiceStub>();
        // The chat connection the launch starts stays on this machine too: a loopback port
        // nobody listens on (the stub restores the settings when it goes).
        nlohmann::json settings = fnd::Bundle::main().settings();
        settings["chat_broker"]["host"] = {{"normal", "127.0.0.1"}, {"wifi", "127.0.0.1"}};
        settings["chat_broker"]["port"] = 1;
        fnd::Bundle::main().overrideSettings(settings);
    }

    void TearDown() override {
        closeAlerts();
        fnd::dispatch::waitForBackgroundIdle(10);
        stub_.reset();
        request_envelope::set_timeout_limit(std::nullopt);
        releaseSingletons();
        net::Reachability::clearOverride();
        ui::Application::resetShared();
        AppTest::TearDown();
    }

    static void releaseSingletons() {
        net_work_fun::release_instance();
        net_word_img_down_load::release_instance();
        CLReporting::release_instance();
        mtqq_fun::release_instance();
    }

    static void closeAlerts() {
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        // Alerts pressed by the test fade out on the clock.
        ui::testing::advance(1);
    }

    // Signs `userId` in with a token the service knows.
    void signIn(const std::string& userId = "1001") {
        net_work_fun::net_fun_instance()->login_with_id(userId);
        access_token_store::store("token-0", "refresh-0",
                                  std::to_string(static_cast<long long>(clock_->now()) + 3600));
        stub_->setToken(userId, "token-0", "refresh-0");
        fnd::dispatch::waitForBackgroundIdle(10);
        stub_->clear();
    }

    // Records postings of a notification (from any thread).
    struct Recorder : fnd::Object {
        std::mutex mutex;
        std::vector<nlohmann::json> values;
        std::vector<std::string> names;
        std::size_t size() {
            std::lock_guard lock(mutex);
            return values.size();
        }
    };
    std::shared_ptr<Recorder> record(const std::string& name) {
        auto recorder = std::make_shared<Recorder>();
        fnd::NotificationCenter::defaultCenter().addObserver(
            recorder, name, [r = recorder.get()](const fnd::Notification& n) {
                std::lock_guard lock(r->mutex);
                r->values.push_back(n.value);
                r->names.push_back(n.name);
            });
        return recorder;
    }

    gfx::ScopedTextMeasurer fixedText_{std::make_shared<gfx::FixedTextMeasurer>()};
    fnd::VirtualClock* clock_ = nullptr;
    std::unique_ptr<ServiceStub> stub_;
};

}  // namespace zorvan::testing
