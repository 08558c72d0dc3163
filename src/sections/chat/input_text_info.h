#pragma once

#include <functional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The text of the chat input bar as its model. Every change, from typing or from the emoji
// keyboard, is told to the one change callback (the bar's layout). Main thread only.
class input_text_info : public fnd::Object {
  public:
    const std::string& stockName() const { return stockName_; }
    // Tells the callback even when the text is the same (the bar lays itself out again).
    void setStockName(std::string text) {
        stockName_ = std::move(text);
        if (onChange) onChange(stockName_);
    }

    std::function<void(const std::string&)> onChange;

  private:
    std::string stockName_;
};

}  // namespace zorvan
