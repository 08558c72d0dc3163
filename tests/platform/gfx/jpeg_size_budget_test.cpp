// Pictures whose header promises far more than their data holds: refused or failed before the
// decode pays for the promised bitmap.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "fnd/file.h"
#include "gfx/image.h"
#include "platform/gfx/gfx_test_util.h"
#include "support/app_test.h"

namespace gfx {
namespace {

struct EncodeError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

struct GreyEncoding {
    bool arithmetic = false;
    bool progressive = false;
};

// A grey gradient with some grain, encoded the ways other programs write JPEG and ours never
// does (arithmetic coding, progressive scans).
std::string greyJpeg(int w, int h, GreyEncoding how) {
    jpeg_compress_struct cinfo;
    EncodeError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<EncodeError*>(c->err)->jump, 1);
    };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w));
    jpeg_create_compress(&cinfo);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return {};
    }
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    cinfo.arith_code = how.arithmetic ? TRUE : FALSE;
    if (how.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < w; ++x)
            row[std::size_t(x)] = JSAMPLE((x * 7 + y * 3 + x * y % 13) & 0xff);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// The frame header's size, whichever coding the frame uses.
std::string withSize(std::string jpeg, std::uint16_t w, std::uint16_t h) {
    for (std::size_t i = 2; i + 9 < jpeg.size();) {
        const auto marker = std::uint8_t(jpeg[i + 1]);
        const std::size_t length = std::uint8_t(jpeg[i + 2]) << 8 | std::uint8_t(jpeg[i + 3]);
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 &&
            marker != 0xcc) {
            jpeg[i + 5] = char(h >> 8), jpeg[i + 6] = char(h);
            jpeg[i + 7] = char(w >> 8), jpeg[i + 8] = char(w);
            break;
        }
        i += 2 + length;
    }
    return jpeg;
}

// The file up to `extra` bytes into its scan data.
std::string cutInScan(const std::string& jpeg, std::size_t extra) {
    const std::size_t sos = jpeg.find("\xff\xda");
    const std::size_t header = std::uint8_t(jpeg[sos + 2]) << 8 | std::uint8_t(jpeg[sos + 3]);
    return jpeg.substr(0, sos + 2 + header + extra);
}

// The share of a bitmap's pages in memory (unused where the sanitizer's calloc writes them).
[[maybe_unused]] double residentShare(const std::uint8_t* data, std::size_t size) {
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data) / page * page;
    const std::size_t length = reinterpret_cast<std::uintptr_t>(data) + size - start;
    std::vector<unsigned char> in((length + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(start), length, in.data()) != 0) return 1;
    std::size_t resident = 0;
    for (unsigned char p : in)
        resident += p & 1;
    return double(resident) / double(in.size());
}

TEST(JpegSizeBudgetTest, HeadersPromisingMoreThanTheDataHoldsCostNoBitmap) {
    const std::string sequential = greyJpeg(64, 48, {});
    const std::string progressive = greyJpeg(64, 48, {.progressive = true});
    const std::string arithmetic = greyJpeg(64, 48, {.arithmetic = true});
    ASSERT_FALSE(sequential.empty());
    ASSERT_FALSE(progressive.empty());
    ASSERT_FALSE(arithmetic.empty());
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
        bool header;  // a deferred picture is made from the header
    };
    const std::vector<Case> cases = {
        {"sequential", sequential, true, true},
        {"progressive", progressive, true, true},
        {"arithmetic", arithmetic, true, true},
        {"arithmetic without its end marker", arithmetic.substr(0, arithmetic.size() - 2), true,
         true},
        // Fewer bytes than the promised blocks need, however they are coded.
        {"sequential claiming 4632x8193", withSize(sequential, 4632, 8193), false, false},
        {"progressive claiming 4632x8193", withSize(progressive, 4632, 8193), false, false},
        // Arithmetic coding makes up rows once its data runs out, and its data has no least
        // size: the cut is seen as the input ends, rows before the picture's last.
        {"arithmetic claiming 4632x8193 cut in its scan",
         cutInScan(withSize(arithmetic, 4632, 8193), 14), false, true},
        {"arithmetic cut halfway", arithmetic.substr(0, arithmetic.size() / 2), false, true},
    };
    zorvan::testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Image::decode(c.bytes) != nullptr, c.decodes);
        DecodeOptions reduced;
        reduced.minimumPixelSize = Size(16, 16);
        EXPECT_EQ(Image::decode(c.bytes, reduced) != nullptr, c.decodes);
        ASSERT_TRUE(fnd::file::writeAtomic(dir.file("picture.jpg"), c.bytes));
        EXPECT_EQ(Image::fromFile(dir.file("picture.jpg")) != nullptr, c.decodes);
        auto deferred = Image::deferred(c.bytes);
        ASSERT_EQ(deferred != nullptr, c.header);
        if (!deferred || c.decodes) continue;
        // The promised size holds, blank; a large bitmap is not in memory until drawn into.
        EXPECT_EQ(deferred->pixel(0, 0), Rgba8{});
#if !defined(__SANITIZE_THREAD__)  // ThreadSanitizer's calloc writes the zeros
        const std::size_t bytes = std::size_t(deferred->stride()) * deferred->pixelHeight();
        if (bytes > (64u << 20)) {
            EXPECT_LT(residentShare(deferred->data(), bytes), 0.1);
        }
#endif
    }
}

}  // namespace
}  // namespace gfx
