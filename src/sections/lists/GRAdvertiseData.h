#pragma once

#include <memory>
#include <vector>

#include "fnd/object.h"
#include "kit/setting_web_delegate.h"
#include "service/GRAdRequestObject.h"

namespace zorvan {

// Hands a carousel its advertisements and the object that opens their links.
class GRAdvertiseData : public fnd::Object {
  public:
    using Ads = std::vector<std::shared_ptr<GRAdRequestObject>>;

    // The advertisements in display order.
    const Ads& adDataArray() const { return adDataArray_; }
    Ads& adDataArray() { return adDataArray_; }
    void setAdDataArray(Ads value) { adDataArray_ = std::move(value); }
    // Not kept alive by the data; a dead delegate opens nothing.
    std::weak_ptr<setting_web_delegate> web_delegate() const { return web_delegate_; }
    void setWeb_delegate(std::weak_ptr<setting_web_delegate> value) {
        web_delegate_ = std::move(value);
    }

  private:
    Ads adDataArray_;
    std::weak_ptr<setting_web_delegate> web_delegate_;
};

}  // namespace zorvan
