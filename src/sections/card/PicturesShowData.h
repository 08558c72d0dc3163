#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "fnd/object.h"
#include "service/PicturesShowObject.h"

namespace zorvan {

// What the picture pager shows: the card's pictures in answer order, or no list at all.
class PicturesShowData : public fnd::Object {
  public:
    using Pictures = std::vector<std::shared_ptr<PicturesShowObject>>;

    const std::optional<Pictures>& picturesShowObjArr() const { return pictures_; }
    void setPicturesShowObjArr(std::optional<Pictures> value) { pictures_ = std::move(value); }

  private:
    std::optional<Pictures> pictures_;
};

}  // namespace zorvan
