#pragma once

#include <memory>
#include <vector>

#include "fnd/object.h"
#include "service/GRUserObject.h"

namespace zorvan {

// The people the recommended panel shows, in answer order.
class SearchRecommendData : public fnd::Object {
  public:
    using Users = std::vector<std::shared_ptr<GRUserObject>>;
    const Users& recommendUserArr() const { return recommendUserArr_; }
    void setRecommendUserArr(Users value) { recommendUserArr_ = std::move(value); }

  private:
    Users recommendUserArr_;
};

}  // namespace zorvan
