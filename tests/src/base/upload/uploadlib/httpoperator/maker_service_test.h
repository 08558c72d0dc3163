/*
 * Shared setup for the HttpOperator tests. SetUp saves the main bundle's settings, installs
 * standin_, points the shared HTTP client at the test CA file, forces a mobile network and a
 * timeout scale of 1, then makes a fresh operator with a RecordingDelegate attached.
 * RecordingDelegate appends one name per callback to calls and keeps the last value each callback
 * reports, so a test reads both order and result from it. TearDown undoes SetUp in reverse order.
 * waitForCalls and waitForIdle spin the main run loop, so work posted to that loop gets its chance
 * to run while a test waits.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "net/http_client.h"
#include "net/reachability.h"
#include "support/app_test.h"
#include "support/maker_service_standin.h"

namespace zorvan::testing {

// Records every delegate call of the operator.
class RecordingDelegate : public HttpDelegate {
  public:
    // One entry per callback in arrival order; the upload callbacks add "(request)" only when a
    // non-null request pointer came with them.
    std::vector<std::string> calls;
    std::vector<const HttpOperatorRequest*> requests;
    // The -99 values stay until a callback writes them, so a test can tell "never called" from a
    // real zero code or id.
    long long caseId = -99;
    int code = -99;
    // Shared by several callbacks, so only the value of the latest of them survives.
    nlohmann::json value;
    bool gotNil = false;

    void uploadFinished(HttpOperator&, const HttpOperatorRequest* r) override {
        calls.push_back(r ? "uploadFinished(request)" : "uploadFinished");
    }
    void uploadFailed(HttpOperator&, const HttpOperatorRequest* r) override {
        calls.push_back(r ? "uploadFailed(request)" : "uploadFailed");
    }
    void shareagentSendFinished_case_id(HttpOperator&, long long id) override {
        calls.push_back("sendFinished");
        caseId = id;
    }
    void shareagentSendFail_err_code(HttpOperator&, int c) override {
        calls.push_back("sendFail");
        code = c;
    }
    void applepushSavetokenFinish(int c) override {
        calls.push_back("tokenSaved");
        code = c;
    }
    void get_droskrecommendFinish(const nlohmann::json& v) override {
        calls.push_back("recommend");
        value = v;
    }
    void get_informationFinish(const std::optional<nlohmann::json>& v) override {
        calls.push_back("information");
        gotNil = !v;
        // An empty optional is stored as JSON null, which is why gotNil is kept: value alone
        // cannot tell an empty optional from a null JSON answer.
        value = v.value_or(nullptr);
    }
    void droskOneReg_partner_resultInfo(const std::optional<nlohmann::json>& v) override {
        calls.push_back("oneReg");
        gotNil = !v;
        value = v.value_or(nullptr);
    }
    void droskReg_partner_resultInfo_withHttp(const nlohmann::json& v, HttpOperator&) override {
        calls.push_back("bind");
        value = v;
    }
    void individual_game_resultNum(int c) override {
        calls.push_back("game");
        code = c;
    }
};

// A fresh operator against the loopback stand-in of the maker's services, on a mobile network.
class MakerServiceTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        saved_ = fnd::Bundle::main().settings();
        standin_.install();
        net::HttpClient::shared().setCAFile(TestCA::shared().caFile());
        net::Reachability::setOverride(net::NetworkState::Mobile);
        // Real time-outs: a loaded machine must not turn slow answers into failures. The cases
        // that test a time-out shorten it themselves.
        HttpOperator::setTimeoutScale(1);
        op_ = fnd::make<HttpOperator>();
        delegate_ = std::make_shared<RecordingDelegate>();
        op_->setDelegate(delegate_);
    }
    void TearDown() override {
        // The operator is released first, and background work is then given up to the bound of 10
        // to drain, so no queued work still runs once the network, CA and settings overrides below
        // are cleared.
        op_.reset();
        fnd::dispatch::waitForBackgroundIdle(10);
        HttpOperator::setTimeoutScale(1);
        net::Reachability::clearOverride();
        net::HttpClient::shared().setCAFile(std::nullopt);
        // Puts back the settings copied in SetUp, undoing whatever a test changed.
        fnd::Bundle::main().overrideSettings(saved_);
        AppTest::TearDown();
    }
    // Runs the main loop until the delegate heard `count` calls (bounded).
    bool waitForCalls(std::size_t count = 1) {
        // Returns false if the bound passes before `count` calls were heard, so a test can ASSERT
        // on it.
        return fnd::RunLoop::main().runUntil([&] { return delegate_->calls.size() >= count; }, 10);
    }
    bool waitForIdle() {
        // Idle means neither the form request nor the plain request is still marked as running.
        return fnd::RunLoop::main().runUntil(
            [&] { return !op_->formRequestRunning() && !op_->plainRequestRunning(); }, 10);
    }
    RecordedRequest last(const std::string& path) {
        auto all = standin_.requestsTo(path);
        // With no request to that path an empty RecordedRequest comes back, so the checks on it
        // fail instead of reading past an empty vector.
        return all.empty() ? RecordedRequest{} : all.back();
    }
    static std::vector<std::string> names(const RecordedRequest& r) {
        // Only the field names, in the order fields() gives them.
        std::vector<std::string> out;
        for (const auto& [name, value] : MakerServiceStandin::fields(r))
            out.push_back(name);
        return out;
    }

    MakerServiceStandin standin_;
    std::shared_ptr<HttpOperator> op_;
    std::shared_ptr<RecordingDelegate> delegate_;
    nlohmann::json saved_;
};

}  // namespace zorvan::testing
