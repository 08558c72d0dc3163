#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/GRStyleRequestObject.h"

namespace zorvan {

// One page of recommended search tags.
class GRSearchTagRequestObject : public fnd::Object {
  public:
    using Styles = std::vector<std::shared_ptr<GRStyleRequestObject>>;

    // The tags of the page, in answer order.
    const Styles& styleReqObjArray() const { return styleReqObjArray_; }
    Styles& styleReqObjArray() { return styleReqObjArray_; }
    void setStyleReqObjArray(Styles value) { styleReqObjArray_ = std::move(value); }
    const std::string& templateStr() const { return templateStr_; }
    void setTemplateStr(std::string value) { templateStr_ = std::move(value); }

    // Keyed-archive fields "styleReqObjArray" (the tags' own archives) and "templateStr".
    nlohmann::json encode() const;
    static std::shared_ptr<GRSearchTagRequestObject> decode(const nlohmann::json& fields);

  private:
    Styles styleReqObjArray_;
    std::string templateStr_;
};

}  // namespace zorvan
