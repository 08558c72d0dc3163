/*
 * Tests of zip_extractor::extract and safeEntryPath, working in a TempDir that holds arch.zip and
 * box/dest. Archives are built by zip_writer or writeZip, and some are patched with
 * patchEntryHeaders to lie about an entry. Each case checks the result code and the files left in
 * dest and box: extraction goes through a staging folder in box that is gone afterwards, and a
 * refused, corrupt or failed archive leaves dest as it was, or never creates it. Limits bound the
 * total size and entry count before anything is written.
 */
#include "base/zip_extractor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <random>

#include "base/zip_writer.h"
#include "fnd/file.h"
#include "src/base/zip_test_support.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

using Result = zip_extractor::Result;

std::string randomBytes(std::size_t n) {
    // A fixed seed keeps the bytes the same on every run; random bytes hardly compress, so the
    // entry stays large in the archive.
    std::mt19937 random(42);
    std::string bytes(n, '\0');
    for (auto& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// A work area: root/arch.zip and root/box/dest, the destination's parent holding nothing else.
class ZipExtractorTest : public AppTest {
  protected:
    std::string archive() const { return dir_.file("arch.zip"); }
    std::string box() const { return dir_.file("box"); }
    std::string dest() const { return dir_.file("box/dest"); }
    std::string read(const std::string& path) const {
        return fnd::file::read(path).value_or("<none>");
    }

    TempDir dir_;
};

TEST_F(ZipExtractorTest, WrittenArchiveComesBackWhole) {
    std::string big = randomBytes(200 * 1024);
    zip_writer writer;
    ASSERT_TRUE(writer.open(archive()));
    ASSERT_TRUE(writer.addData("hello", "a.txt"));
    ASSERT_TRUE(writer.addData(big, "dir/sub/big.bin"));
    ASSERT_TRUE(writer.addData("", "dir/empty.txt"));
    ASSERT_TRUE(writer.close());
    // "only/" is a directory entry and "./x//y.txt" is expected to come out as x/y.txt.
    ASSERT_TRUE(writeZip(dir_.file("folders.zip"), {{"only/", ""}, {"./x//y.txt", "y"}}));

    EXPECT_EQ(zip_extractor::extract(archive(), dest(), true), Result::Ok);
    EXPECT_EQ(read(dest() + "/a.txt"), "hello");
    EXPECT_EQ(read(dest() + "/dir/sub/big.bin"), big);
    EXPECT_EQ(read(dest() + "/dir/empty.txt"), "");

    EXPECT_EQ(zip_extractor::extract(dir_.file("folders.zip"), dest(), true), Result::Ok);
    EXPECT_TRUE(fnd::file::isDirectory(dest() + "/only"));
    EXPECT_EQ(read(dest() + "/x/y.txt"), "y");
    // The staging folder is gone.
    EXPECT_EQ(fnd::file::list(box()), std::vector<std::string>{"dest"});
}

TEST_F(ZipExtractorTest, ExistingFilesAreReplacedOrKeptByTheFlag) {
    ASSERT_TRUE(writeZip(archive(), {{"a.txt", "new"}, {"sub/b.txt", "new b"}}));
    struct Case {
        bool overwrite;
        const char* expectedA;
    };
    // Without overwrite the existing a.txt stays "old", while sub/b.txt is still written; keep.txt
    // is not in the archive and survives either way.
    for (const Case& c : {Case{true, "new"}, Case{false, "old"}}) {
        SCOPED_TRACE(c.overwrite);
        // Each case starts from a fresh dest holding old files.
        fnd::file::removeAll(dest());
        ASSERT_TRUE(fnd::file::createDirectories(dest() + "/sub"));
        ASSERT_TRUE(fnd::file::writeAtomic(dest() + "/a.txt", "old"));
        ASSERT_TRUE(fnd::file::writeAtomic(dest() + "/keep.txt", "kept"));

        EXPECT_EQ(zip_extractor::extract(archive(), dest(), c.overwrite), Result::Ok);
        EXPECT_EQ(read(dest() + "/a.txt"), c.expectedA);
        EXPECT_EQ(read(dest() + "/sub/b.txt"), "new b");
        EXPECT_EQ(read(dest() + "/keep.txt"), "kept");
    }
}

TEST_F(ZipExtractorTest, HostileEntriesRefuseTheWholeArchive) {
    struct Case {
        const char* what;
        ZipEntry hostile;
    };
    // S_IFLNK in the mode makes an entry a symbolic link whose content is its target.
    const unsigned kLink = S_IFLNK | 0777;
    std::vector<Case> cases = {
        {"parent", {"../evil", "x"}},
        {"grandparent", {"../../evil", "x"}},
        {"absolute", {"/abs", "x"}},
        {"dot dot inside", {"a/../../x", "x"}},
        {"hidden dot dot", {"./..", "x"}},
        {"backslashes", {"a\\..\\..\\x", "x"}},
        {"link to outside", {"link", dir_.path(), kLink}},
        {"relative link", {"up", "../..", kLink}},
        {"fifo", {"pipe", "", S_IFIFO | 0644}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing box clears dest and any staging folder left by the previous case.
        fnd::file::removeAll(box());
        ASSERT_TRUE(fnd::file::createDirectories(dest()));
        ASSERT_TRUE(fnd::file::writeAtomic(dest() + "/old.txt", "old"));
        // A good entry before and a write through the hostile one after it.
        ASSERT_TRUE(writeZip(archive(),
                             {{"good.txt", "good"}, c.hostile, {c.hostile.name + "/pwned", "x"}}));

        EXPECT_EQ(zip_extractor::extract(archive(), dest(), true), Result::RefusedEntry);
        // good.txt, listed before the hostile entry, is not written either: refusal comes before
        // anything reaches dest.
        EXPECT_EQ(fnd::file::list(dest()), std::vector<std::string>{"old.txt"});
        EXPECT_EQ(read(dest() + "/old.txt"), "old");
        EXPECT_EQ(fnd::file::list(box()), std::vector<std::string>{"dest"});
        // Nothing was written beside the archive or box.
        EXPECT_EQ(fnd::file::list(dir_.path()), (std::vector<std::string>{"arch.zip", "box"}));
    }
}

TEST_F(ZipExtractorTest, EntriesThatBelieTheirHeadersFailTheWholeArchive) {
    struct Case {
        const char* what;
        std::optional<std::uint32_t> crc;
        std::optional<std::uint32_t> size;
    };
    // The entry holds the 5 bytes "hello".
    const std::vector<Case> cases = {
        {"size too large", std::nullopt, 0xFFFFFFF0u},
        {"size too small", std::nullopt, 3},
        {"size one too large", std::nullopt, 6},
        {"wrong CRC", 0xDEADBEEFu, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fnd::file::removeAll(box());
        ASSERT_TRUE(fnd::file::createDirectories(dest()));
        ASSERT_TRUE(fnd::file::writeAtomic(dest() + "/old.txt", "old"));
        ASSERT_TRUE(
            writeZip(archive(), {{"good.txt", "good"}, {"bad.txt", "hello"}, {"after.txt", "x"}}));
        std::string bytes = *fnd::file::read(archive());
        // Only bad.txt's headers change; a nullopt leaves that field as written.
        ASSERT_TRUE(patchEntryHeaders(bytes, "bad.txt", c.crc, c.size));
        ASSERT_TRUE(fnd::file::writeAtomic(archive(), bytes));

        // good.txt, before bad.txt, is not kept, and after.txt is never reached.
        EXPECT_EQ(zip_extractor::extract(archive(), dest(), true), Result::CorruptArchive);
        EXPECT_EQ(fnd::file::list(dest()), std::vector<std::string>{"old.txt"});
        EXPECT_EQ(fnd::file::list(box()), std::vector<std::string>{"dest"});
    }
}

TEST_F(ZipExtractorTest, LinkAlreadyInTheDestinationIsReplacedNotFollowed) {
    std::string outside = dir_.file("outside");
    ASSERT_TRUE(fnd::file::createDirectories(outside));
    ASSERT_TRUE(fnd::file::createDirectories(dest()));
    // dest/dir is a link to a folder outside dest before extraction starts.
    ASSERT_EQ(::symlink(outside.c_str(), (dest() + "/dir").c_str()), 0);
    ASSERT_TRUE(writeZip(archive(), {{"dir/x.txt", "x"}}));

    EXPECT_EQ(zip_extractor::extract(archive(), dest(), true), Result::Ok);
    // The link must be replaced by a real folder: nothing may land in outside.
    EXPECT_TRUE(fnd::file::list(outside).empty());
    EXPECT_FALSE(fnd::file::isSymlink(dest() + "/dir"));
    EXPECT_EQ(read(dest() + "/dir/x.txt"), "x");
}

TEST_F(ZipExtractorTest, BrokenArchivesFailWithoutWriting) {
    ASSERT_TRUE(fnd::file::writeAtomic(dir_.file("text.zip"), "not an archive at all"));
    // Both a file that is not an archive and a missing file give CannotOpen.
    EXPECT_EQ(zip_extractor::extract(dir_.file("text.zip"), dest(), true), Result::CannotOpen);
    EXPECT_EQ(zip_extractor::extract(dir_.file("missing.zip"), dest(), true), Result::CannotOpen);

    // Damage the compressed bytes of the second entry.
    std::string big = randomBytes(4096);
    ASSERT_TRUE(writeZip(archive(), {{"a.txt", "first"}, {"b.bin", big}}));
    std::string bytes = *fnd::file::read(archive());
    // The first "b.bin" is the name in the entry's local header; 40 to 60 bytes past it lie in the
    // data that follows.
    std::size_t at = bytes.find("b.bin");
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = at + 40; i < at + 60; ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    ASSERT_TRUE(fnd::file::writeAtomic(archive(), bytes));

    Result result = zip_extractor::extract(archive(), dest(), true);
    // Either code is accepted, but dest must not exist and box must be empty afterwards.
    EXPECT_TRUE(result == Result::WriteFailed || result == Result::CorruptArchive);
    EXPECT_FALSE(fnd::file::exists(dest()));
    EXPECT_TRUE(fnd::file::list(box()).empty());
}

TEST_F(ZipExtractorTest, EntryNamesAreNormalisedOrRefused) {
    struct Case {
        const char* name;
        std::optional<std::string> path;
    };
    // Empty, ".." or absolute components and backslashes are refused; "./" becomes the empty path,
    // a trailing slash is dropped, and "..a/b.." stays, since only a whole ".." component is
    // refused.
    std::vector<Case> cases = {
        {"a.txt", "a.txt"},
        {"a/b/c", "a/b/c"},
        {"a//./b", "a/b"},
        {"dir/", "dir"},
        {"./", ""},
        {"..", std::nullopt},
        {"a/..", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"a\\b", std::nullopt},
        {"", std::nullopt},
        {"..a/b..", "..a/b.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zip_extractor::safeEntryPath(c.name), c.path);
    }
    // A name with an embedded NUL byte is refused, so the view carries its explicit length of 3.
    EXPECT_EQ(zip_extractor::safeEntryPath(std::string_view("a\0b", 3)), std::nullopt);
}

}  // namespace
}  // namespace zorvan::testing

namespace zorvan::testing {
namespace {

TEST_F(ZipExtractorTest, ArchivesOverTheirBoundsAreRefusedBeforeAnythingIsWritten) {
    // Three entries of 1 KB; one declares 16 bytes and inflates to a megabyte.
    ASSERT_TRUE(writeZip(archive(), {{"a.txt", std::string(1024, 'a')},
                                     {"b.txt", std::string(1024, 'b')},
                                     {"c.txt", std::string(1024, 'c')}}));
    struct Case {
        const char* what;
        zip_extractor::Limits limits;
        Result result;
    };
    // Three 1024-byte entries total 3072 bytes: a bound of 3071 or two entries gives TooLarge,
    // while bounds equal to the totals pass; a 0 in the other field leaves only the named bound
    // deciding.
    const std::vector<Case> cases = {
        {"total over", {.maxTotalBytes = 3071, .maxEntries = 0}, Result::TooLarge},
        {"entries over", {.maxTotalBytes = 0, .maxEntries = 2}, Result::TooLarge},
        {"both at the bound", {.maxTotalBytes = 3072, .maxEntries = 3}, Result::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fnd::file::removeAll(box());
        EXPECT_EQ(zip_extractor::extract(archive(), dest(), true, c.limits), c.result);
        // dest is created only when extraction succeeds.
        EXPECT_EQ(fnd::file::exists(dest()), c.result == Result::Ok);
    }
    ASSERT_TRUE(writeZip(archive(), {{"big.bin", std::string(1 << 20, '\0')}}));
    std::string bytes = *fnd::file::read(archive());
    // The entry now declares 16 bytes but inflates to 1 MiB of zeros.
    ASSERT_TRUE(patchEntryHeaders(bytes, "big.bin", std::nullopt, 16));
    ASSERT_TRUE(fnd::file::writeAtomic(archive(), bytes));
    fnd::file::removeAll(box());
    // The declared 16 bytes fit the 1024-byte bound, so the archive passes the size check and the
    // excess shows up while inflating, as CorruptArchive rather than TooLarge.
    EXPECT_EQ(zip_extractor::extract(archive(), dest(), true, {.maxTotalBytes = 1024}),
              Result::CorruptArchive);
    EXPECT_FALSE(fnd::file::exists(dest()));
}

}  // namespace
}  // namespace zorvan::testing
