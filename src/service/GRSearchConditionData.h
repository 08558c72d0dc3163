#pragma once

#include <string>

#include "fnd/object.h"

namespace zorvan {

// A people-search condition. All six texts are sent; each is empty where the user chose
// nothing.
class GRSearchConditionData : public fnd::Object {
  public:
    // Style name, empty for a keyword search; sent as "tag".
    const std::string& styleStr() const { return styleStr_; }
    void setStyleStr(std::string value) { styleStr_ = std::move(value); }
    // "", "comment" (best rated) or "number" (most shoots); sent as "order".
    const std::string& orderStr() const { return orderStr_; }
    void setOrderStr(std::string value) { orderStr_ = std::move(value); }
    // Keyword, empty for a style search; sent percent-escaped as "key".
    const std::string& keyStr() const { return keyStr_; }
    void setKeyStr(std::string value) { keyStr_ = std::move(value); }
    // Price range such as "10-300"; sent as "price".
    const std::string& priceStr() const { return priceStr_; }
    void setPriceStr(std::string value) { priceStr_ = std::move(value); }
    // Shoot hours, "", "2" or "4"; sent as "hour".
    const std::string& timeStr() const { return timeStr_; }
    void setTimeStr(std::string value) { timeStr_ = std::move(value); }
    // The paging window, offset and count joined by a comma ("0,20"); sent as "limit".
    const std::string& limitStr() const { return limitStr_; }
    void setLimitStr(std::string value) { limitStr_ = std::move(value); }

  private:
    std::string styleStr_;
    std::string orderStr_;
    std::string keyStr_;
    std::string priceStr_;
    std::string timeStr_;
    std::string limitStr_;
};

}  // namespace zorvan
