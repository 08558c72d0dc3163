/*
 * Implements XXTEA block encryption over 32-bit words with a 128-bit key built from text. encipher
 * packs the bytes little-endian into words, appends the byte length as one more word, runs btea
 * forward over them and writes the words back out little-endian, so its output is
 * cipherLength(length) bytes long.
 */
#include "base/upload/uploadlib/httpoperator/XXTEA.h"

#include <cstring>
#include <vector>

namespace zorvan {

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

inline std::uint32_t mx(std::uint32_t sum, std::uint32_t y, std::uint32_t z, unsigned p, unsigned e,
                        const XXTEA::Key& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

}  // namespace

// Packs the first 16 bytes little-endian, four per word; a shorter text leaves the rest zero, so
// bytes 0x01, 0x02 give the key {0x0201, 0, 0, 0}.
XXTEA::Key XXTEA::keyFromText(std::string_view text) {
    Key key{};
    for (std::size_t i = 0; i < 16 && i < text.size(); ++i)
        key[i / 4] |= std::uint32_t(static_cast<unsigned char>(text[i])) << (8 * (i % 4));
    return key;
}

// A positive n enciphers n words in place and an n below -1 deciphers -n words. An n of -1, 0 or 1
// does nothing and returns 1. Each direction runs 6 + 52/count rounds, so 3 words take 23 rounds.
int XXTEA::btea(std::uint32_t* v, int n, const Key& key) {
    if (n > 1) {
        const unsigned count = static_cast<unsigned>(n);
        unsigned rounds = 6 + 52 / count;
        std::uint32_t sum = 0, y, z = v[count - 1];
        do {
            sum += kDelta;
            unsigned e = (sum >> 2) & 3;
            unsigned p;
            for (p = 0; p < count - 1; ++p) {
                y = v[p + 1];
                z = v[p] += mx(sum, y, z, p, e, key);
            }
            y = v[0];
            z = v[count - 1] += mx(sum, y, z, p, e, key);
        } while (--rounds);
        return 0;
    }
    if (n < -1) {
        const unsigned count = static_cast<unsigned>(-static_cast<long>(n));
        unsigned rounds = 6 + 52 / count;
        std::uint32_t sum = rounds * kDelta, y = v[0], z;
        do {
            unsigned e = (sum >> 2) & 3;
            unsigned p;
            for (p = count - 1; p > 0; --p) {
                z = v[p - 1];
                y = v[p] -= mx(sum, y, z, p, e, key);
            }
            z = v[count - 1];
            y = v[0] -= mx(sum, y, z, p, e, key);
            sum -= kDelta;
        } while (--rounds);
        return 0;
    }
    return 1;
}

// The text's words, rounded up, plus the length word: 5 bytes give ((5 - 1) & ~3) + 8 = 12 bytes,
// which is three words.
std::size_t XXTEA::cipherLength(std::size_t length) {
    return length == 0 ? 4 : ((length - 1) & ~std::size_t(3)) + 8;
}

int XXTEA::encipher(std::uint8_t* out, const std::uint8_t* text, std::size_t length,
                    const Key& key) {
    if (!out || !text || length < kMinLength || length > 0xFFFFFFFFu) return 0;
    const std::size_t n = (length + 3) / 4;
    // Twice the block, zeroed: the text's words and the length word live in its first half.
    std::vector<std::uint32_t> work(2 * (n + 1), 0);
    for (std::size_t i = 0; i < length; ++i)
        work[i / 4] |= std::uint32_t(text[i]) << (8 * (i % 4));
    work[n] = static_cast<std::uint32_t>(length);
    int failed = btea(work.data(), static_cast<int>(n + 1), key);
    for (std::size_t w = 0; w <= n; ++w)
        for (std::size_t b = 0; b < 4; ++b)
            out[4 * w + b] = static_cast<std::uint8_t>(work[w] >> (8 * b));
    return failed == 0 ? 1 : 0;
}

}  // namespace zorvan
