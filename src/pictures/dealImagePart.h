#pragma once

#include <string>

#include "fnd/object.h"
#include "gfx/image.h"

namespace zorvan {

// Picture helpers of the picture screens. Only the two the general helpers rely on live here
// so far. Both are safe on any thread.
class dealImagePart : public fnd::Object {
  public:
    // The bundle picture of that name as the platform's named-picture cache gives it, or
    // nullptr when the bundle holds no such picture.
    static gfx::ImagePtr imageNamed(const std::string& name);
    // The clock's current time in UTC as 14 digits, year to second ("20240131235959").
    static std::string getPrefixDateScript();
};

}  // namespace zorvan
