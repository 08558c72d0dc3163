#pragma once

#include <string>
#include <vector>

#include "gfx/image.h"

namespace gfx {

// The texts of the QR codes libzbar finds in the picture, read upright in its luminance, in the
// order the reader reports them. Only QR symbols are looked for. Empty for a null picture or one
// that holds no readable code. Thread safe (each call uses its own reader).
std::vector<std::string> decodeQRTexts(const Image& picture);

}  // namespace gfx
