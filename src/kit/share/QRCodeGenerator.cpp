#include "kit/share/QRCodeGenerator.h"

#include <cmath>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/path.h"

namespace zorvan {

gfx::ImagePtr QRCodeGenerator::qrImageForString_imageSize(const std::string& text, float size) {
    if (text.empty()) return nullptr;
    const float side = std::trunc(size);
    if (!(side >= 1)) return nullptr;
    auto code = gfx::encodeQRCode(text);
    if (!code) return nullptr;
    gfx::Context context({side, side}, 1, false);
    if (!context.isValid()) return nullptr;
    drawQRCode_context_size(*code, context, side);
    return context.makeImage();
}

void QRCodeGenerator::drawQRCode_context_size(const gfx::QRCode& code, gfx::Context& context,
                                              float size) {
    if (code.width <= 0) return;
    // The context's user space already has row 0 at the top, so no flip is needed.
    const double module = static_cast<double>(size) / (code.width + 2 * kQuietZoneModules);
    gfx::Path path;
    for (int r = 0; r < code.width; ++r) {
        for (int c = 0; c < code.width; ++c) {
            if (!code.isDark(r, c)) continue;
            path.addRect({static_cast<float>(module * (c + kQuietZoneModules)),
                          static_cast<float>(module * (r + kQuietZoneModules)),
                          static_cast<float>(module), static_cast<float>(module)});
        }
    }
    context.setFillColor(gfx::Color::blackColor());
    context.fillPath(path);
}

}  // namespace zorvan
