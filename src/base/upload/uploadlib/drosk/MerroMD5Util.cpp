/*
 * Computes MD5 digests through OpenSSL's EVP interface and returns them as hex text. Both string
 * forms go through digestBytes, which gives an empty string on any OpenSSL failure. The file form
 * streams the file in kChunkSize reads into one context and gives nullopt on any failure.
 * newContext and finish are shared by all three paths.
 */
#include "base/upload/uploadlib/drosk/MerroMD5Util.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "fnd/str.h"

namespace zorvan {

namespace {

using ContextPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

ContextPtr newContext() {
    ContextPtr ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // A context that fails to initialise is released here, so callers only have to test for null.
    if (ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) ctx.reset();
    return ctx;
}

std::optional<std::string> finish(EVP_MD_CTX* ctx) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx, digest, &size) != 1) return std::nullopt;
    // For MD5 the size is 16, giving 32 hex characters.
    return fnd::str::hex(digest, size);
}

std::string digestBytes(const void* data, std::size_t size) {
    auto ctx = newContext();
    if (!ctx || EVP_DigestUpdate(ctx.get(), data, size) != 1) return {};
    return finish(ctx.get()).value_or("");
}

// Closes the descriptor on every path out.
struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string MerroMD5Util::getmd5WithString(const std::string& text) {
    // strlen stops at the first zero byte, so "ab\0cd" is digested as "ab"; getMD5WithData digests
    // all five bytes.
    return digestBytes(text.c_str(), std::strlen(text.c_str()));
}

std::string MerroMD5Util::getMD5WithData(const std::string& data) {
    return digestBytes(data.data(), data.size());
}

std::optional<std::string> MerroMD5Util::getFileMD5WithPath(const std::string& path) {
    return getFileMD5WithPath(path, nullptr);
}

std::optional<std::string> MerroMD5Util::getFileMD5WithPath(
    const std::string& path, const std::function<void(std::size_t)>& onChunk) {
    // A path with an embedded zero byte is rejected, because open would see only the part before
    // that byte.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    // The FileCloser holds the descriptor from here on, so every return below closes it.
    FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return std::nullopt;
    auto ctx = newContext();
    if (!ctx) return std::nullopt;
    unsigned char buffer[kChunkSize];
    for (;;) {
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than treated as failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        // The hook sees each chunk before it is digested, e.g. a 20000-byte file reports 8192,
        // 8192 and 3616.
        if (onChunk) onChunk(std::size_t(n));
        if (EVP_DigestUpdate(ctx.get(), buffer, std::size_t(n)) != 1) return std::nullopt;
    }
    return finish(ctx.get());
}

}  // namespace zorvan
