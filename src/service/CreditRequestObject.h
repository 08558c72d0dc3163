#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The text of one credit grade: its name and its explanation.
class CreditRequestObject : public fnd::Object {
  public:
    const std::string& title() const { return title_; }
    void setTitle(std::string value) { title_ = std::move(value); }
    const std::string& subTitle() const { return subTitle_; }
    void setSubTitle(std::string value) { subTitle_ = std::move(value); }

    // From an element of "level_text": "name" and "des", read as text.
    static std::shared_ptr<CreditRequestObject> fromAnswer(const nlohmann::json& object);
    std::shared_ptr<CreditRequestObject> copy() const;

  private:
    std::string title_;
    std::string subTitle_;
};

}  // namespace zorvan
