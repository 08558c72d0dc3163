#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace gfx {

// A QR code symbol (ISO/IEC 18004): width × width modules, row by row from the top.
struct QRCode {
    int version = 0;
    int width = 0;
    std::vector<std::uint8_t> modules;  // 1 for a dark module, 0 for a light one

    bool isDark(int row, int column) const {
        return modules[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(column)] != 0;
    }
};

// Encodes the text with libqrencode's string encoder: the smallest version that holds it,
// error-correction level L, 8-bit mode, case-sensitive. The encoder reads up to the first NUL.
// nullopt for an empty text or when the text does not fit the largest version. Thread safe.
std::optional<QRCode> encodeQRCode(std::string_view text);

}  // namespace gfx
