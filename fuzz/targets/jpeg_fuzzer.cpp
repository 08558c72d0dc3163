// JPEG pictures from outside (downloads, peers' photos): decoded whole, at a reduced size and
// deferred, with the size limits, as the picture cache and the photo picker decode them.
#include "image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorvan::fuzz::decodePicture(data, size);
    return 0;
}
