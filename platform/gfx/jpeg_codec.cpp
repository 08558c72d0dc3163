// JPEG decoding and encoding with libjpeg-turbo's libjpeg API. Errors unwind through setjmp
// from the library's error handler; nothing is thrown.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <cstring>
#include <limits>

#include <sys/stat.h>

#include <jerror.h>
#include <jpeglib.h>

#include "fnd/log.h"
#include "gfx/internal/image_backend.h"

namespace gfx::detail {

int jpegReduction(int width, int height, Size minimum) {
    double wantW = std::max(1.0f, minimum.width);
    double wantH = std::max(1.0f, minimum.height);
    for (int denom : {8, 4, 2}) {
        double w = std::ceil(double(width) / denom);
        double h = std::ceil(double(height) / denom);
        if (w >= wantW && h >= wantH) return denom;
    }
    return 1;
}

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool outputStarted = false;
    bool requireComplete = false;
};

[[noreturn]] void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Arithmetic decoding says nothing when its data runs out: it makes up the remaining rows from
// nothing. The end of input before its last row of blocks is then a file cut short, not the
// read-ahead for a missing end marker.
bool arithmeticCutShort(j_common_ptr common) {
    if (!common->is_decompressor) return false;
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    return cinfo->arith_code && cinfo->input_iMCU_row + 1 < cinfo->total_iMCU_rows;
}

// Warnings are tolerated except missing data: entropy-coded data that stops short, or input
// that ends before the rows are being read (a progressive picture reads all its scans first).
// The end of input while reading rows is tolerated (the decoder reading ahead for a missing
// end marker, which leaves the rows whole) unless the whole picture is required: then it is a
// file cut short, however little is missing.
void onMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level >= 0) return;
    if (err->pub.msg_code == JWRN_HIT_MARKER) onError(cinfo);
    if (err->pub.msg_code == JWRN_JPEG_EOF &&
        (!err->outputStarted || err->requireComplete || arithmeticCutShort(cinfo)))
        onError(cinfo);
}

std::uint16_t read16(const std::uint8_t* p, bool le) {
    return le ? std::uint16_t(p[0] | p[1] << 8) : std::uint16_t(p[0] << 8 | p[1]);
}

std::uint32_t read32(const std::uint8_t* p, bool le) {
    return le ? std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24)
              : std::uint32_t(std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
}

// The EXIF orientation tag (1–8) of an APP1 segment, 0 when there is none.
int exifOrientationTag(const std::uint8_t* data, std::size_t size) {
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return 0;
    const std::uint8_t* tiff = data + 6;
    std::size_t n = size - 6;
    bool le;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        le = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        le = false;
    else
        return 0;
    std::uint32_t ifd = read32(tiff + 4, le);
    if (ifd > n || n - ifd < 2) return 0;
    std::uint16_t count = read16(tiff + ifd, le);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t at = ifd + 2 + std::size_t(i) * 12;
        if (at + 12 > n) return 0;
        if (read16(tiff + at, le) == 0x0112) {
            int value = read16(tiff + at + 8, le);
            return value >= 1 && value <= 8 ? value : 0;
        }
    }
    return 0;
}

ImageOrientation fromExif(int tag) {
    switch (tag) {
        case 2:
            return ImageOrientation::UpMirrored;
        case 3:
            return ImageOrientation::Down;
        case 4:
            return ImageOrientation::DownMirrored;
        case 5:
            return ImageOrientation::LeftMirrored;
        case 6:
            return ImageOrientation::Right;
        case 7:
            return ImageOrientation::RightMirrored;
        case 8:
            return ImageOrientation::Left;
        default:
            return ImageOrientation::Up;
    }
}

int reductionFor(const jpeg_decompress_struct& cinfo, const DecodeOptions& options) {
    if (!options.minimumPixelSize) return 1;
    return jpegReduction(int(cinfo.image_width), int(cinfo.image_height),
                         *options.minimumPixelSize);
}

void storeCMYK(const std::uint8_t* src, std::uint8_t* dst, int width, bool inverted) {
    auto* out = reinterpret_cast<std::uint32_t*>(dst);
    for (int x = 0; x < width; ++x, src += 4) {
        unsigned c = src[0], m = src[1], y = src[2], k = src[3];
        if (inverted) {  // Adobe writes inverted CMYK
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        }
        unsigned r = (255 - c) * (255 - k) / 255;
        unsigned g = (255 - m) * (255 - k) / 255;
        unsigned b = (255 - y) * (255 - k) / 255;
        out[x] = 0xff000000u | r << 16 | g << 8 | b;
    }
}

}  // namespace

namespace {

// State the setjmp-guarded steps change lives here, outside their frames, so it keeps its
// value when the error handler jumps back.
struct DecodeJob {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    std::shared_ptr<Image::Pixels> pixels;
    std::vector<std::uint8_t> cmykRow;
    ImageOrientation exif = ImageOrientation::Up;
};

// The input: bytes in memory, or an open file read as the decoder goes.
struct Source {
    std::string_view bytes;
    std::FILE* file = nullptr;
};

// The bytes the decoder may read; unknown (the largest size) for what is not a plain file.
std::uint64_t inputSize(const Source& source) {
    if (!source.file) return source.bytes.size();
    struct stat st;
    if (fstat(fileno(source.file), &st) != 0 || !S_ISREG(st.st_mode))
        return std::numeric_limits<std::uint64_t>::max();
    return std::uint64_t(st.st_size);
}

// Huffman coding spends at least a bit on the DC value of each 8x8 block its first scan
// covers, and a sequential scan one more on the block's end. A header promising more blocks
// than the file's bytes can hold belongs to a file cut short: it is refused before anything
// is allocated for the picture. Arithmetic coding, and a progressive picture starting with a
// scan of AC values (out of order, but decoded), have no such floor.
bool bytesCanHoldFirstScan(const jpeg_decompress_struct& cinfo, std::uint64_t size) {
    if (cinfo.arith_code || (cinfo.progressive_mode && cinfo.Ss != 0)) return true;
    std::uint64_t blocks = 0;
    for (int i = 0; i < cinfo.comps_in_scan; ++i)
        blocks += std::uint64_t(cinfo.cur_comp_info[i]->width_in_blocks) *
                  cinfo.cur_comp_info[i]->height_in_blocks;
    const std::uint64_t bitsPerBlock = cinfo.progressive_mode ? 1 : 2;
    return size * 8 >= blocks * bitsPerBlock;
}

void logFailure(DecodeJob& job) {
    char message[JMSG_LENGTH_MAX];
    job.err.pub.format_message(reinterpret_cast<j_common_ptr>(&job.cinfo), message);
    fnd::log::debug("JPEG decode failed: %s", std::string(message));
}

// The header and the EXIF orientation; false for a picture beyond the limits. Called under the
// caller's setjmp.
bool readHeader(DecodeJob& job, const Source& source, const DecodeOptions& options) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    if (source.file)
        jpeg_stdio_src(&cinfo, source.file);
    else
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(source.bytes.data()),
                     static_cast<unsigned long>(source.bytes.size()));
    if (options.useExifOrientation) jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&cinfo, TRUE);
    if (!withinPixelLimits(cinfo.image_width, cinfo.image_height)) {
        fnd::log::info("JPEG refused: %dx%d is beyond the picture limits", int(cinfo.image_width),
                       int(cinfo.image_height));
        return false;
    }
    if (!bytesCanHoldFirstScan(cinfo, inputSize(source))) {
        fnd::log::info("JPEG refused: %dx%d needs more data than the file holds",
                       int(cinfo.image_width), int(cinfo.image_height));
        return false;
    }
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1) continue;
        if (int tag = exifOrientationTag(m->data, m->data_length)) {
            job.exif = fromExif(tag);
            break;
        }
    }
    return true;
}

bool runDecode(DecodeJob& job, const Source& source, const DecodeOptions& options) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    if (setjmp(job.err.jump)) {
        logFailure(job);
        return false;
    }
    if (!readHeader(job, source, options)) return false;
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else
        cinfo.out_color_space = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    cinfo.scale_num = 1;
    cinfo.scale_denom = reductionFor(cinfo, options);
    jpeg_start_decompress(&cinfo);
    job.err.outputStarted = true;
    // Every row is written below, or the picture is dropped.
    job.pixels = allocatePixels(int(cinfo.output_width), int(cinfo.output_height),
                                PixelBytes::Fill::Uncleared);
    if (!job.pixels) return false;
    if (cmyk) job.cmykRow.resize(std::size_t(cinfo.output_width) * 4);
    Image::Pixels& px = *job.pixels;
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint8_t* row = px.data.data() + std::size_t(cinfo.output_scanline) * px.stride;
        JSAMPROW target = cmyk ? job.cmykRow.data() : row;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) return false;
        if (cmyk) storeCMYK(job.cmykRow.data(), row, px.width, cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&cinfo);
    // The decoder writes full alpha into its BGRA/ARGB output; CMYK rows went through our own
    // conversion, so those are checked.
    if (cmyk)
        noteOpacity(px);
    else
        px.opaque = true;
    return true;
}

struct EncodeJob {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

bool runEncode(EncodeJob& job, const Image::Pixels& pixels, float quality) {
    jpeg_compress_struct& cinfo = job.cinfo;
    if (setjmp(job.err.jump)) return false;
    jpeg_mem_dest(&cinfo, &job.buffer, &job.size);
    cinfo.image_width = JDIMENSION(pixels.width);
    cinfo.image_height = JDIMENSION(pixels.height);
    cinfo.input_components = 4;
    // Premultiplied pixels with the alpha ignored: transparent areas come out over black.
    cinfo.in_color_space = kLittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&cinfo);
    float q = std::isnan(quality) ? 0 : std::clamp(quality, 0.0f, 1.0f);
    jpeg_set_quality(&cinfo, std::max(1, int(std::lround(q * 100))), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data.data() +
                                            std::size_t(cinfo.next_scanline) * pixels.stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

bool runProbe(DecodeJob& job, const Source& source, const DecodeOptions& options) {
    if (setjmp(job.err.jump)) {
        logFailure(job);
        return false;
    }
    return readHeader(job, source, options);
}

void startJob(DecodeJob& job, const DecodeOptions& options) {
    job.cinfo.err = jpeg_std_error(&job.err.pub);
    job.err.pub.error_exit = onError;
    job.err.pub.emit_message = onMessage;
    job.err.requireComplete = options.requireComplete;
    jpeg_create_decompress(&job.cinfo);
}

PixelsPtr decode(const Source& source, const DecodeOptions& options,
                 ImageOrientation* exifOrientation) {
    if (exifOrientation) *exifOrientation = ImageOrientation::Up;
    DecodeJob job;
    startJob(job, options);
    bool ok = runDecode(job, source, options);
    jpeg_destroy_decompress(&job.cinfo);
    if (!ok) return nullptr;
    if (exifOrientation) *exifOrientation = job.exif;
    return job.pixels;
}

}  // namespace

PixelsPtr decodeJPEG(std::string_view bytes, const DecodeOptions& options,
                     ImageOrientation* exifOrientation) {
    if (bytes.size() < 4) {
        if (exifOrientation) *exifOrientation = ImageOrientation::Up;
        return nullptr;
    }
    return decode(Source{bytes, nullptr}, options, exifOrientation);
}

bool probeJPEG(std::string_view bytes, const DecodeOptions& options, PictureHeader* header) {
    if (bytes.size() < 4) return false;
    DecodeJob job;
    startJob(job, options);
    bool ok = runProbe(job, Source{bytes, nullptr}, options);
    if (ok && header) {
        header->width = int(job.cinfo.image_width);
        header->height = int(job.cinfo.image_height);
        header->orientation = job.exif;
    }
    jpeg_destroy_decompress(&job.cinfo);
    return ok;
}

PixelsPtr decodeJPEGFile(std::FILE* file, const DecodeOptions& options,
                         ImageOrientation* exifOrientation) {
    return decode(Source{{}, file}, options, exifOrientation);
}

std::string encodeJPEG(const Image::Pixels& pixels, float quality) {
    if (pixels.width <= 0 || pixels.height <= 0) return {};
    EncodeJob job;
    job.cinfo.err = jpeg_std_error(&job.err.pub);
    job.err.pub.error_exit = onError;
    jpeg_create_compress(&job.cinfo);
    bool ok = runEncode(job, pixels, quality);
    jpeg_destroy_compress(&job.cinfo);
    std::string out;
    if (ok) out.assign(reinterpret_cast<const char*>(job.buffer), job.size);
    std::free(job.buffer);
    return out;
}

}  // namespace gfx::detail
