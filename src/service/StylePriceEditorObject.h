#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// One style of one's card with its prices.
class StylePriceEditorObject : public fnd::Object {
  public:
    // Price in yuan of a shoot of hour() hours.
    const std::string& price() const { return price_; }
    void setPrice(std::string value) { price_ = std::move(value); }
    // "2" or "4".
    const std::string& hour() const { return hour_; }
    void setHour(std::string value) { hour_ = std::move(value); }
    // Price in yuan of each further hour.
    const std::string& continuePrice() const { return continuePrice_; }
    void setContinuePrice(std::string value) { continuePrice_ = std::move(value); }
    // The chosen style names joined by single spaces.
    const std::string& style() const { return style_; }
    void setStyle(std::string value) { style_ = std::move(value); }

    // From a style object of the editable card: "price", "hour", "continue_price" and
    // "style", each read as text ("" when missing).
    static std::shared_ptr<StylePriceEditorObject> fromAnswer(const nlohmann::json& object);
    std::shared_ptr<StylePriceEditorObject> copy() const;

  private:
    std::string price_;
    std::string hour_;
    std::string continuePrice_;
    std::string style_;
};

}  // namespace zorvan
