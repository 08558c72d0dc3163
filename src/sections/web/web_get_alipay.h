#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/selector_table.h"
#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.alipay": hands the service-signed order ("alipayparams", escaped
// Base64) to Alipay, waits in MainCache under "kShareDelegateAlipay" for the result dictionary,
// has the service confirm a "9000" and replies {"payment_no", "result"} (the service's "status";
// "-2" unconfirmed or "6002", "-3" "4000", "-4" "6001", "0" anything else). Answers once per
// order handed over: a result URL with no payment waiting changes nothing. Main thread only.
class web_get_alipay : public web_get_obj_temp {
  public:
    static constexpr const char* kQueueName = "zhifu_result";
    static constexpr const char* kReturnScheme = "zorvan";
    static constexpr const char* kSucceeded = "9000";

    void execute() override;
    // The library's result dictionary (also reached as the selector "alipay_result:").
    void alipay_result(const nlohmann::json& result);

    const std::optional<std::string>& tb_pay_no() const { return tbPayNo_; }

    // The result to reply at once for a "resultStatus" other than kSucceeded.
    static std::string result_for_status(const std::string& status);
    // The return data the service checks: {"memo": <the result with "resultStatus" renamed
    // "ResultStatus">} as JSON text.
    static std::string return_data_for(const nlohmann::json& result);

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  private:
    void answer(const std::string& result);

    std::optional<std::string> tbPayNo_;
    bool waiting_ = false;
};

}  // namespace zorvan
