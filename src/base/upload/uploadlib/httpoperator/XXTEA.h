#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvan {

// XXTEA (Corrected Block TEA) as published by Wheeler and Needham, and the block that the
// account payloads of the maker's services carry: the text's bytes as little-endian words,
// zero-padded, followed by one word holding the text's length, enciphered in one piece.
class XXTEA {
  public:
    using Key = std::array<std::uint32_t, 4>;

    // The 16 bytes of a key text as four little-endian words (missing bytes are zero).
    static Key keyFromText(std::string_view text);

    // n > 1 enciphers n words in place, n < -1 deciphers -n words; both return 0. Any other n
    // returns 1 and changes nothing.
    static int btea(std::uint32_t* words, int n, const Key& key);

    // Bytes of the enciphered block of a text of `length` bytes: ((length - 1) & ~3) + 8.
    static std::size_t cipherLength(std::size_t length);

    // Builds and enciphers the block of `text` into `out` (cipherLength(length) bytes). Returns 0
    // and leaves `out` untouched when the text is shorter than 5 bytes or a buffer is missing;
    // otherwise 1 when the cipher succeeded.
    static int encipher(std::uint8_t* out, const std::uint8_t* text, std::size_t length,
                        const Key& key);

    static constexpr std::size_t kMinLength = 5;
};

}  // namespace zorvan
