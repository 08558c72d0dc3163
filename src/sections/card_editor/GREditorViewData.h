#pragma once

#include <string>

#include "fnd/object.h"

namespace zorvan {

// The input of the height and weight sheet: which number (0 height, 1 weight) and the value
// shown when it opens.
class GREditorViewData : public fnd::Object {
  public:
    int editorType() const { return editorType_; }
    void setEditorType(int value) { editorType_ = value; }
    const std::string& defaultValue() const { return defaultValue_; }
    void setDefaultValue(std::string value) { defaultValue_ = std::move(value); }

  private:
    int editorType_ = 0;
    std::string defaultValue_;
};

}  // namespace zorvan
