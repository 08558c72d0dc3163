#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"

namespace zorvan {

// What the discover page's style grid shows: five parallel lists with one entry per style, in
// the answer's order.
class GRStyleCategoryData : public fnd::Object {
  public:
    using Texts = std::vector<std::string>;

    const Texts& styleNameArray() const { return styleNameArray_; }
    void setStyleNameArray(Texts value) { styleNameArray_ = std::move(value); }
    const Texts& styleIdArray() const { return styleIdArray_; }
    void setStyleIdArray(Texts value) { styleIdArray_ = std::move(value); }
    const Texts& styleDmidArr() const { return styleDmidArr_; }
    void setStyleDmidArr(Texts value) { styleDmidArr_ = std::move(value); }
    const Texts& styleTemplateIdArr() const { return styleTemplateIdArr_; }
    void setStyleTemplateIdArr(Texts value) { styleTemplateIdArr_ = std::move(value); }
    // Each style's link; the empty text for a style without one.
    const Texts& style_url_array() const { return style_url_array_; }
    void setStyle_url_array(Texts value) { style_url_array_ = std::move(value); }

    // The discover page's link opener, and a further reference for the owner; neither is
    // kept alive by the data, and the grid reads neither.
    std::weak_ptr<fnd::Object> controller() const { return controller_; }
    void setController(std::weak_ptr<fnd::Object> value) { controller_ = std::move(value); }
    std::weak_ptr<fnd::Object> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<fnd::Object> value) { delegate_ = std::move(value); }

  private:
    Texts styleNameArray_;
    Texts styleIdArray_;
    Texts styleDmidArr_;
    Texts styleTemplateIdArr_;
    Texts style_url_array_;
    std::weak_ptr<fnd::Object> controller_;
    std::weak_ptr<fnd::Object> delegate_;
};

}  // namespace zorvan
