#pragma once

#include "ui/view.h"

namespace zorvan {

// A plain view kept with the older emoji keyboard; it adds nothing to its base.
class face_text_view : public ui::View {
  public:
    using ui::View::View;
};

}  // namespace zorvan
