#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "net/response.h"

namespace zorvan {

class HttpOperator;

// A finished request of the operator, as a delegate receives it when the operation hands over
// "the request" rather than the operator (the album upload).
struct HttpOperatorRequest {
    int tag = 0;
    nlohmann::json userInfo;
    net::Response response;
};

// Receiver of upload progress, 0 to 1, on the main thread.
class HttpProgressReceiver {
  public:
    virtual ~HttpProgressReceiver() = default;
    virtual void setProgress(float fraction) = 0;
};

// The delegate of HttpOperator. Every method is optional (a delegate that does not override one
// hears nothing) and is called on the main thread. The delegate is held weakly.
class HttpDelegate {
  public:
    virtual ~HttpDelegate() = default;

    // Micro-blog post: `request` is null and the operator is the sender. Album upload: the
    // finished request is given (the operator still names the sender).
    virtual void uploadFinished(HttpOperator&, const HttpOperatorRequest*) {}
    virtual void uploadFailed(HttpOperator&, const HttpOperatorRequest*) {}
    virtual void shareagentSendFinished_case_id(HttpOperator&, long long) {}
    virtual void shareagentSendFail_err_code(HttpOperator&, int) {}
    virtual void applepushSavetokenFinish(int) {}
    virtual void get_droskrecommendFinish(const nlohmann::json&) {}
    // nullopt stands for nil.
    virtual void get_informationFinish(const std::optional<nlohmann::json>&) {}
    virtual void droskOneReg_partner_resultInfo(const std::optional<nlohmann::json>&) {}
    // The answer may be null (a failed request without a JSON body).
    virtual void droskReg_partner_resultInfo_withHttp(const nlohmann::json&, HttpOperator&) {}
    virtual void individual_game_resultNum(int) {}
    // Upload progress of the music send when no progress receiver is set, and of the light send.
    virtual void setProgress(float) {}
};

}  // namespace zorvan
