#pragma once

#include <string>

#include "fnd/object.h"
#include "gfx/image.h"
#include "gfx/qr_code.h"

namespace gfx {
class Context;
}

namespace zorvan {

// Turns a text (a share link) into a square QR code picture: black modules on a transparent
// background, with a quiet zone of three modules. Safe on any thread.
class QRCodeGenerator : public fnd::Object {
  public:
    static constexpr int kQuietZoneModules = 3;

    // size × size pixels at scale 1 (the size cut to a whole number), whatever the screen's
    // scale; nullptr for an empty text, a size under one pixel or a text the encoder refuses.
    static gfx::ImagePtr qrImageForString_imageSize(const std::string& text, float size);
    // Fills the dark modules in black in one path; modules are not snapped to whole pixels.
    static void drawQRCode_context_size(const gfx::QRCode& code, gfx::Context& context, float size);
};

}  // namespace zorvan
