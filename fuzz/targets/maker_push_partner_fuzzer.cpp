// The maker's services answers read inline by the push, recommendation, content push, print
// game and partner binding calls (XML envelopes and documents, JSON bodies, enciphered
// answers). The first byte picks the call, the rest is the answer; each call runs as the
// application makes it and its answer is read on the main loop, run here until the call ends.
// The cover links are left out: their answer names pictures that are fetched from wherever it
// says.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/upload/uploadlib/httpoperator/HttpDelegate.h"
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "loopback_answer_server.h"

using namespace zorvan;

namespace {

using Call = std::function<void(HttpOperator&, const std::shared_ptr<HttpDelegate>&)>;

const Call kCalls[] = {
    [](HttpOperator& op, const auto&) {
        op.drosk_apple_push_tokensave_async_uid_token("cid7", "1001", "a1b2c3");
    },
    [](HttpOperator& op, const auto&) { op.drosk_get_droskrecommend_async("cid7"); },
    [](HttpOperator& op, const auto& delegate) {
        op.pushContenWithDic_withDelegate(
            {{"weibo", {{"sina", "tok"}}}, {"content", "西湖"}, {"location_name", "杭州"}},
            delegate);
    },
    [](HttpOperator& op, const auto&) {
        op.getGameResultWithDic_isConfirm({{"odreNum", "P20261213"}, {"key", "k7"}}, false);
    },
    [](HttpOperator& op, const auto&) {
        op.getGameResultWithDic_isConfirm({{"odreNum", "P20261213"}, {"key", "k7"}}, true);
    },
    [](HttpOperator& op, const auto& delegate) {
        op.wap_enter_withDelegate({{"droskweibo", {{"uid", "5521"}, {"token", "t1"}}}}, delegate);
    },
    [](HttpOperator& op, const auto& delegate) {
        op.droskOneReg_partner_withDelegate({{"access_token", "ab12"},
                                             {"uid", "5521"},
                                             {"access_token_secret", "s1"},
                                             {"partner", "sina"},
                                             {"atype", "2"}},
                                            delegate);
    },
    [](HttpOperator& op, const auto& delegate) {
        op.DroskReg_partner_withDelegate({{"uid", "5521"}, {"partner", "sina"}}, delegate);
    },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool pointed = [] {
        fnd::RunLoop::main();  // the loop of this thread, not of a transfer's
        fuzz::pointHostsAtServer("maker_service", {"mobile_api", "api", "topic_web"});
        return true;
    }();
    (void)pointed;
    if (size == 0) return 0;
    fuzz::answeringServer().setBody(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    auto op = fnd::make<HttpOperator>();
    auto delegate = std::make_shared<HttpDelegate>();
    kCalls[data[0] % std::size(kCalls)](*op, delegate);
    fnd::RunLoop::main().runUntil(
        [&] { return !op->formRequestRunning() && !op->plainRequestRunning(); }, 10);
    fnd::RunLoop::main().reset();
    return 0;
}
