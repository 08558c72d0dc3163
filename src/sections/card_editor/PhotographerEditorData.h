#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "kit/nav_request_delegate.h"

namespace zorvan {

// The photographer card editor's record; editorEntry 0 is the navigation's own operation.
class PhotographerEditorData : public fnd::Object {
  public:
    int editorEntry() const { return editorEntry_; }
    void setEditorEntry(int value) { editorEntry_ = value; }

  private:
    int editorEntry_{};
};

}  // namespace zorvan
