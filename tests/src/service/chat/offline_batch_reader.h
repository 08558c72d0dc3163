#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace zorvan::testing {

// A minimal reader of the offline batch (granted QoS, count, then id, length and zlib data per
// record, big-endian), enough for recording hooks to hand its records over; it stops at the
// first record that does not fit.
inline void readOfflineBatch(const std::uint8_t* p, std::size_t n,
                             const std::function<void(const nlohmann::json&, int)>& record) {
    auto be32 = [p](std::size_t at) {
        return std::uint32_t(p[at]) << 24 | std::uint32_t(p[at + 1]) << 16 |
               std::uint32_t(p[at + 2]) << 8 | p[at + 3];
    };
    if (n < 5) return;
    std::size_t at = 5;
    for (std::uint32_t i = 0, count = be32(1); i < count && at + 8 <= n; ++i) {
        std::uint32_t id = be32(at), length = be32(at + 4);
        at += 8;
        if (length > n - at) return;
        std::string text(10000, '\0');
        uLongf size = text.size();
        if (uncompress(reinterpret_cast<Bytef*>(text.data()), &size, p + at, length) != Z_OK)
            return;
        text.resize(size);
        at += length;
        record(nlohmann::json::parse(text, nullptr, false), static_cast<int>(id));
    }
}

}  // namespace zorvan::testing
