#pragma once

#include <string>
#include <vector>

#include "gfx/image.h"

namespace zorvan {

// The scanners' camera: the next frame of the camera stand-in (the rear camera, else the front
// one) and the QR texts found in it.
namespace qrcode_camera_frames {

struct Frame {
    gfx::ImagePtr picture;  // null when there is no camera or nothing to show
    std::vector<std::string> texts;
};

bool available();
Frame next();

}  // namespace qrcode_camera_frames

}  // namespace zorvan
