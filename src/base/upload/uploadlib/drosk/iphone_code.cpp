/*
 * Computes MD5 in plain C++ with no external library. Md5 buffers input into 64-byte blocks, runs
 * transform on each full block, and pads in finish. md5Hex drives one Md5 object per call. The
 * other digest methods build on md5Hex: one digests a text up to its first zero byte, and the
 * other compares that digest with a cached file. A mutex-guarded shared_ptr supplies the lazily
 * created shared instance, which can also be released.
 */
#include "base/upload/uploadlib/drosk/iphone_code.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"

namespace zorvan {

namespace {

// T[i] = floor(2^32 * |sin(i + 1)|), RFC 1321 §3.4.
constexpr std::array<std::uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Per-step left rotations of the four rounds.
constexpr std::array<int, 16> kShift = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

inline std::uint32_t rotl(std::uint32_t x, int c) {
    // Callers pass shifts from kShift, all between 4 and 23, so neither shift here reaches 32.
    return (x << c) | (x >> (32 - c));
}

class Md5 {
  public:
    void update(const unsigned char* data, std::size_t size) {
        // The total length is counted before buffering, because finish needs the exact message
        // length in bits.
        length_ += size;
        while (size > 0) {
            std::size_t take = std::min(size, sizeof block_ - used_);
            std::memcpy(block_ + used_, data, take);
            used_ += take;
            data += take;
            size -= take;
            // A block is transformed only when all 64 bytes are filled; a partial block waits in
            // block_ for the next update or for finish.
            if (used_ == sizeof block_) {
                transform(block_);
                used_ = 0;
            }
        }
    }

    std::array<unsigned char, 16> finish() {
        // One 0x80 byte, zeros up to 56 mod 64 (a whole extra block when already there), then the
        // bit length as a 64-bit little-endian number.
        std::uint64_t bits = length_ * 8;
        static const unsigned char pad[64] = {0x80};
        // For example, used_ of 10 pads 46 bytes to reach 56, and used_ of 60 pads 60 bytes: 4
        // complete the current block and 56 start a new one. Either way the 8-byte tail then fills
        // a block exactly.
        std::size_t padLength = used_ < 56 ? 56 - used_ : 120 - used_;
        update(pad, padLength);
        unsigned char tail[8];
        for (int i = 0; i < 8; ++i)
            tail[i] = static_cast<unsigned char>(bits >> (8 * i));
        update(tail, 8);
        // Each state word is written low byte first; finish pads the object, so calling it a
        // second time would give a different result.
        std::array<unsigned char, 16> out{};
        for (int w = 0; w < 4; ++w)
            for (int b = 0; b < 4; ++b)
                out[4 * w + b] = static_cast<unsigned char>(state_[w] >> (8 * b));
        return out;
    }

  private:
    void transform(const unsigned char* block) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
                   std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
        std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int k;
            switch (i / 16) {
                case 0:
                    f = (b & c) | (~b & d), k = i;
                    break;  // F
                case 1:
                    f = (b & d) | (c & ~d), k = (5 * i + 1) % 16;
                    break;  // G
                case 2:
                    f = b ^ c ^ d, k = (3 * i + 5) % 16;
                    break;  // H
                default:
                    f = c ^ (b | ~d), k = (7 * i) % 16;
                    break;  // I
            }
            // The shift index picks the round's row of four and then the step within it; for i =
            // 17 that is kShift[5] = 9, with message word (5*17+1)%16 = 6.
            std::uint32_t next = b + rotl(a + f + kSine[i] + x[k], kShift[(i / 16) * 4 + i % 4]);
            // The registers rotate one place each step, so after 64 steps every register has taken
            // each role.
            a = d;
            d = c;
            c = b;
            b = next;
        }
        // The block's result is added to the running state rather than replacing it, which chains
        // one block into the next.
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
    }

    std::uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    unsigned char block_[64] = {};
    std::size_t used_ = 0;
    std::uint64_t length_ = 0;
};

std::mutex sharedMd5CodeMutex;
// Guarded by sharedMd5CodeMutex; releaseInstance empties it, and the next shareInstance call makes
// a new object.
std::shared_ptr<iphone_code> sharedMd5Code;

}  // namespace

std::string iphone_code::md5Hex(std::string_view bytes) {
    Md5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    auto digest = md5.finish();
    return fnd::str::hex(digest.data(), digest.size());
}

std::optional<std::string> iphone_code::_get_md5_code_from_content(
    const std::optional<std::string>& content) {
    if (!content) return std::nullopt;
    // The text is digested as a C string: up to its first zero byte.
    return md5Hex(std::string_view(content->c_str()));
}

bool iphone_code::isTheSameMD5_name(const std::optional<std::string>& content,
                                    const std::string& name) {
    auto digest = _get_md5_code_from_content(content);
    if (!digest) return false;
    std::string fileName = fnd::format("%@_MD5", name);
    // The name is checked after "_MD5" is appended, so the whole file name must pass before any
    // Caches path is built.
    if (!fnd::file::isSafeName(fileName)) return false;
    // The stored text must equal the digest exactly, so a file with a trailing newline or
    // upper-case hex does not match.
    auto stored = fnd::file::read(fnd::Sandbox::cachesPath(fileName));
    return stored && *stored == *digest;
}

std::shared_ptr<iphone_code> iphone_code::shareInstance() {
    std::lock_guard lock(sharedMd5CodeMutex);
    if (!sharedMd5Code) sharedMd5Code = fnd::make<iphone_code>();
    return sharedMd5Code;
}

void iphone_code::releaseInstance() {
    std::lock_guard lock(sharedMd5CodeMutex);
    sharedMd5Code.reset();
}

}  // namespace zorvan
