#pragma once

#include "fnd/object.h"

namespace zorvan {

// The settings an image browser is opened with.
class GRTableViewHandlerModel : public fnd::Object {
  public:
    int tableViewFirstShowRow() const { return firstRow_; }
    // A negative index opens the first picture.
    void setTableViewFirstShowRow(int row) { firstRow_ = row < 0 ? 0 : row; }
    // 0 dots, 1 "n/m", anything else no indicator.
    int pageControlType() const { return pageControlType_; }
    void setPageControlType(int type) { pageControlType_ = type; }
    // 1 the chat pictures folder, anything else the head and web pictures folder.
    int imageCachePathType() const { return cachePathType_; }
    void setImageCachePathType(int type) { cachePathType_ = type; }

  private:
    int firstRow_ = 0;
    int pageControlType_ = 0;
    int cachePathType_ = 0;
};

}  // namespace zorvan
