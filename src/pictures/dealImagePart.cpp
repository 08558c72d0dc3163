/*
 * Named lookups go straight to the image library, and the timestamp formats the clock's current
 * seconds in UTC.
 */
#include "pictures/dealImagePart.h"

#include "fnd/clock.h"
#include "fnd/date.h"

namespace zorvan {

gfx::ImagePtr dealImagePart::imageNamed(const std::string& name) {
    return gfx::Image::named(name);
}

std::string dealImagePart::getPrefixDateScript() {
    return fnd::date::format(fnd::Clock::nowSeconds(), "yyyyMMddHHmmss", "UTC");
}

}  // namespace zorvan
