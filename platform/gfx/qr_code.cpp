#include "gfx/qr_code.h"

#include <qrencode.h>

#include <memory>
#include <string>

namespace gfx {

std::optional<QRCode> encodeQRCode(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::string terminated(text);
    std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeString(terminated.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!encoded || encoded->width <= 0) return std::nullopt;
    QRCode code;
    code.version = encoded->version;
    code.width = encoded->width;
    const std::size_t count = static_cast<std::size_t>(code.width) * code.width;
    code.modules.resize(count);
    // Only the lowest bit tells dark from light; the others describe the module's role.
    for (std::size_t i = 0; i < count; ++i)
        code.modules[i] = encoded->data[i] & 1u;
    return code;
}

}  // namespace gfx
