#pragma once

#include <memory>

#include "sections/lists/SearchSortControllerBase.h"

namespace ui {
class Label;
}

namespace zorvan {

// The people found for a style: the result list under a bar titled with the keyword, or the
// style when there is no keyword.
class FoundSearchSortController : public SearchSortControllerBase {
  public:
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

  protected:
    void initTopBar() override;

  private:
    std::shared_ptr<ui::Label> titleLabel_;
};

}  // namespace zorvan
