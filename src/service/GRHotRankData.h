#pragma once

#include <string>

#include "fnd/object.h"

namespace zorvan {

// The query of one ranked list: the text that names the list and the paging window.
class GRHotRankData : public fnd::Object {
  public:
    // Sent as "query".
    const std::string& queryStyleStr() const { return queryStyleStr_; }
    void setQueryStyleStr(std::string value) { queryStyleStr_ = std::move(value); }
    // The offset and the count joined by a comma ("0,20"), sent as "limit".
    const std::string& queryLimitStr() const { return queryLimitStr_; }
    void setQueryLimitStr(std::string value) { queryLimitStr_ = std::move(value); }

  private:
    std::string queryStyleStr_;
    std::string queryLimitStr_;
};

}  // namespace zorvan
