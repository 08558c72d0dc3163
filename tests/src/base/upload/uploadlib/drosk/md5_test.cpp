/*
 * Checks several MD5 entry points against RFC 1321 vectors and against an OpenSSL one-shot digest.
 * The entry points are iphone_code::_get_md5_code_from_content, iphone_code::md5Hex,
 * MerroMD5Util's string and data digests, and its file digest. Text entry points stop at the first
 * zero byte, while data and file digests take every byte. The file reads in chunks, and a callback
 * reports each chunk size. Other tests cover nullopt input, comparing a digest with a "<name>_MD5"
 * file in the Caches folder, and the shared-instance lifecycle of iphone_code.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "base/upload/uploadlib/drosk/iphone_code.h"
#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "support/app_test.h"

namespace {

using zorvan::iphone_code;
using zorvan::MerroMD5Util;

// An independent reference: OpenSSL's one-shot digest.
std::string referenceMd5(const std::string& bytes) {
    // EVP_MAX_MD_SIZE is large enough for any digest; EVP_Digest writes the real length, 16 for
    // MD5, into size.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    // Only the size bytes that were written are turned into hex; the expected digests are compared
    // as lowercase strings.
    return fnd::str::hex(digest, size);
}

class Md5Test : public zorvan::testing::AppTest {};

TEST_F(Md5Test, Rfc1321Vectors) {
    const std::string digits = "1234567890";
    std::string eighty;
    // Eight copies of ten digits give the 80-character RFC 1321 vector.
    for (int i = 0; i < 8; ++i)
        eighty += digits;
    struct Case {
        std::string text, digest;
    };
    const std::vector<Case> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {eighty, "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iphone_code::_get_md5_code_from_content(c.text), c.digest) << c.text;
        EXPECT_EQ(MerroMD5Util::getmd5WithString(c.text), c.digest) << c.text;
        EXPECT_EQ(MerroMD5Util::getMD5WithData(c.text), c.digest) << c.text;
    }

    // 56 characters need a whole extra padding block; 120 span two blocks with a tail of 56.
    const std::string t56(56, 'x');
    // 80 + 40 = 120 = 64 + 56. A 56-byte tail plus the 0x80 byte and the 8-byte length needs 65
    // bytes, one more than fits in a 64-byte block.
    const std::string t120 = eighty + std::string(40, 'q');
    ASSERT_EQ(t56.size(), 56u);
    ASSERT_EQ(t120.size(), 120u);
    for (const auto& t : {t56, t120}) {
        EXPECT_EQ(iphone_code::_get_md5_code_from_content(t), referenceMd5(t));
        EXPECT_EQ(MerroMD5Util::getmd5WithString(t), referenceMd5(t));
    }
}

TEST_F(Md5Test, OwnDigestMatchesOpenSslForEveryLengthUpTo200) {
    // The fixed seed makes every run digest the same texts.
    std::mt19937 rng(7);
    std::string text;
    // Each text is checked before a character is added, so lengths 0 through 200 are each tested
    // once.
    for (std::size_t n = 0; n <= 200; ++n) {
        ASSERT_EQ(iphone_code::_get_md5_code_from_content(text), referenceMd5(text)) << n;
        ASSERT_EQ(iphone_code::md5Hex(text), referenceMd5(text)) << n;
        // The character codes range from 33 to 122.
        text += char('!' + rng() % 90);  // printable, never a zero byte
    }
    // Non-ASCII text digests its UTF-8 bytes.
    const std::string zh = "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80";
    EXPECT_EQ(iphone_code::_get_md5_code_from_content(zh), referenceMd5(zh));
}

TEST_F(Md5Test, NilAndZeroBytes) {
    EXPECT_EQ(iphone_code::_get_md5_code_from_content(std::nullopt), std::nullopt);
    // Absent content never matches a stored digest.
    EXPECT_FALSE(iphone_code::isTheSameMD5_name(std::nullopt, "pkg"));

    // Texts stop at their first zero byte; data digests every byte.
    const std::string withZero("ab\0cd", 5);
    EXPECT_EQ(iphone_code::_get_md5_code_from_content(withZero), referenceMd5("ab"));
    EXPECT_EQ(MerroMD5Util::getmd5WithString(withZero), referenceMd5("ab"));
    EXPECT_EQ(MerroMD5Util::getMD5WithData(withZero), referenceMd5(withZero));
    // Shows that the two digests really differ, so the matches above depend on where the text
    // stops.
    EXPECT_NE(MerroMD5Util::getMD5WithData(withZero), referenceMd5("ab"));
    EXPECT_EQ(MerroMD5Util::getMD5WithData(std::string(3, '\0')),
              "693e9af84d3dfcc71e640e005bdc5e2e");
}

TEST_F(Md5Test, IsTheSameMd5ComparesTheCachesFile) {
    const std::string content = "package-v2";
    const std::string digest = *iphone_code::_get_md5_code_from_content(content);
    // "web_MD5" is not yet in the Caches folder, so there is nothing to compare against.
    EXPECT_FALSE(iphone_code::isTheSameMD5_name(content, "web"));  // no file yet

    // The stored file must hold exactly the hex digest of the content; the name is given without
    // its "_MD5" suffix.
    ASSERT_TRUE(fnd::file::writeAtomic(fnd::Sandbox::cachesPath("web_MD5"), digest));
    EXPECT_TRUE(iphone_code::isTheSameMD5_name(content, "web"));
    EXPECT_FALSE(iphone_code::isTheSameMD5_name("package-v3", "web"));
    EXPECT_FALSE(iphone_code::isTheSameMD5_name(content, "other"));

    ASSERT_TRUE(fnd::file::writeAtomic(fnd::Sandbox::cachesPath("web_MD5"), digest + "\n"));
    EXPECT_FALSE(iphone_code::isTheSameMD5_name(content, "web"));  // the text must be equal

    // A name that would leave the Caches folder is refused, even when the file exists.
    ASSERT_TRUE(fnd::file::writeAtomic(fnd::Sandbox::library() + "/x_MD5", digest));
    EXPECT_FALSE(iphone_code::isTheSameMD5_name(content, "../x"));
}

TEST_F(Md5Test, SharedInstance) {
    // shareInstance hands out the same pointer until releaseInstance drops it.
    auto a = iphone_code::shareInstance();
    ASSERT_TRUE(a);
    EXPECT_EQ(iphone_code::shareInstance(), a);
    std::weak_ptr<iphone_code> weak = a;
    // The local copy is reset first, so expiry of weak shows releaseInstance dropped the last
    // other owner.
    a.reset();
    iphone_code::releaseInstance();
    EXPECT_TRUE(weak.expired());
    // After a release, the next call builds a fresh instance.
    EXPECT_TRUE(iphone_code::shareInstance());
    // Released again so later tests start without an instance.
    iphone_code::releaseInstance();
}

TEST_F(Md5Test, FileDigestReadsChunks) {
    // 20000 bytes read in chunks of 8192 give 8192 + 8192 + 3616.
    std::string data(20000, '\0');
    std::mt19937 rng(11);
    for (char& c : data)
        c = char(rng());  // zero bytes included
    const std::string path = fnd::Sandbox::tmpPath("voice.amr");
    ASSERT_TRUE(fnd::file::writeAtomic(path, data));

    std::vector<std::size_t> chunks;
    auto digest =
        MerroMD5Util::getFileMD5WithPath(path, [&](std::size_t n) { chunks.push_back(n); });
    EXPECT_EQ(chunks, (std::vector<std::size_t>{8192, 8192, 3616}));
    EXPECT_EQ(digest, MerroMD5Util::getMD5WithData(data));
    EXPECT_EQ(MerroMD5Util::getFileMD5WithPath(path), referenceMd5(data));

    ASSERT_TRUE(fnd::file::writeAtomic(path, ""));
    EXPECT_EQ(MerroMD5Util::getFileMD5WithPath(path), "d41d8cd98f00b204e9800998ecf8427e");

    EXPECT_EQ(MerroMD5Util::getFileMD5WithPath(""), std::nullopt);
    EXPECT_EQ(MerroMD5Util::getFileMD5WithPath(fnd::Sandbox::tmpPath("missing")), std::nullopt);
    // tmp() names a folder, so the path exists but reading it fails.
    EXPECT_EQ(MerroMD5Util::getFileMD5WithPath(fnd::Sandbox::tmp()), std::nullopt);  // read fails
}

}  // namespace
