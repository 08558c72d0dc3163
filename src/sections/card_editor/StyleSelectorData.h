#pragma once

#include <string>
#include <vector>

#include "fnd/object.h"

namespace zorvan {

// The input of the style chooser: the styles offered, those the card's other price items use,
// the edited item's current styles (names joined by spaces) and whether it is the main item,
// whose list holds at most three styles.
class StyleSelectorData : public fnd::Object {
  public:
    using Texts = std::vector<std::string>;

    const Texts& styleForSelectArr() const { return styleForSelectArr_; }
    Texts& styleForSelectArr() { return styleForSelectArr_; }
    void setStyleForSelectArr(Texts value) { styleForSelectArr_ = std::move(value); }
    const Texts& styleBeSelectedArr() const { return styleBeSelectedArr_; }
    Texts& styleBeSelectedArr() { return styleBeSelectedArr_; }
    void setStyleBeSelectedArr(Texts value) { styleBeSelectedArr_ = std::move(value); }
    const std::string& myStyle() const { return myStyle_; }
    void setMyStyle(std::string value) { myStyle_ = std::move(value); }
    bool isMainStyle() const { return isMainStyle_; }
    void setIsMainStyle(bool value) { isMainStyle_ = value; }

  private:
    Texts styleForSelectArr_;
    Texts styleBeSelectedArr_;
    std::string myStyle_;
    bool isMainStyle_ = false;
};

}  // namespace zorvan
