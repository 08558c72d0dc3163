#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "kit/nav_request_delegate.h"

namespace zorvan {

// The hand-over record that ends every search: the style (name, id, address), the key word
// and the kind of result list to open.
class GRSearchSortData : public fnd::Object {
  public:
    // Kinds of result list.
    static constexpr int kStyleList = 0;
    static constexpr int kKeywordList = 1;

    const std::string& foundStyleStr() const { return foundStyleStr_; }
    void setFoundStyleStr(std::string value) { foundStyleStr_ = std::move(value); }
    const std::string& foundStyleIdStr() const { return foundStyleIdStr_; }
    void setFoundStyleIdStr(std::string value) { foundStyleIdStr_ = std::move(value); }
    const std::string& foundStyleUrl() const { return foundStyleUrl_; }
    void setFoundStyleUrl(std::string value) { foundStyleUrl_ = std::move(value); }
    const std::string& keyWord() const { return keyWord_; }
    void setKeyWord(std::string value) { keyWord_ = std::move(value); }
    int searchSortCtlType() const { return searchSortCtlType_; }
    void setSearchSortCtlType(int value) { searchSortCtlType_ = value; }

  private:
    std::string foundStyleStr_;
    std::string foundStyleIdStr_;
    std::string foundStyleUrl_;
    std::string keyWord_;
    int searchSortCtlType_{};
};

}  // namespace zorvan
