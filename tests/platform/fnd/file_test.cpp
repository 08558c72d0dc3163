/*
 * Checks fnd::file: path string helpers and file-system operations built on POSIX calls. The path
 * tests are pure string checks. The other tests work in TempDir folders and use symlink to show
 * that writeAtomic, removeAll, size, copy and move treat a link as an entry of its own instead of
 * following it. Failure cases check both the returned value and, through list, that no stray
 * temporary file remains.
 */
#include "fnd/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/app_test.h"

namespace {

using zorvan::testing::TempDir;
namespace file = fnd::file;

// A failed ASSERT returns only from this helper, so the calling test goes on after recording the
// failure.
void put(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(file::writeAtomic(path, bytes)) << path;
}

// Permission, setuid, setgid and sticky bits of the entry itself, since lstat does not follow a
// link; -1 when it cannot be read.
int modeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(FilePathTest, HelpersSplitAndJoinLikePaths) {
    struct Case {
        std::string path, last, parent, extension;
    };
    // A trailing slash is ignored, "/" is its own last component and parent, a bare name has an
    // empty parent, and doubled slashes count as one. The extension is the text after the last dot
    // only when that dot neither starts nor ends the name, so .hidden and name. have none and
    // archive.tar.gz gives gz.
    const std::vector<Case> cases = {
        {"/a/b/c.txt", "c.txt", "/a/b", "txt"},
        {"/a/b/", "b", "/a", ""},
        {"a", "a", "", ""},
        {"/a", "a", "/", ""},
        {"/", "/", "/", ""},
        {"", "", "", ""},
        {"dir.d/file", "file", "dir.d", ""},
        {"x/archive.tar.gz", "archive.tar.gz", "x", "gz"},
        {"x/.hidden", ".hidden", "x", ""},
        {"x/name.", "name.", "x", ""},
        {"a//b", "b", "a", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file::lastComponent(c.path), c.last) << c.path;
        EXPECT_EQ(file::parent(c.path), c.parent) << c.path;
        EXPECT_EQ(file::extension(c.path), c.extension) << c.path;
    }

    struct JoinCase {
        std::string folder, name, joined;
    };
    // join leaves exactly one slash between two non-empty parts, whatever slashes they carry; an
    // empty part gives back the other one.
    const std::vector<JoinCase> joins = {
        {"/a", "b", "/a/b"}, {"/a/", "b", "/a/b"}, {"/a/", "/b", "/a/b"}, {"/a", "/b", "/a/b"},
        {"", "b", "b"},      {"/a", "", "/a"},     {"/", "b", "/b"},
    };
    for (const auto& j : joins)
        EXPECT_EQ(file::join(j.folder, j.name), j.joined) << j.folder << " + " << j.name;
}

TEST(FilePathTest, SafeNamesAndRelativePaths) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        bool safeName, safeRelative;
    };
    // A safe name is one non-empty component other than . or .., with no slash or NUL; leading
    // dots, inner dots and non-ASCII text are allowed. A safe relative path may hold slashes and .
    // components, but must not be empty or absolute, contain NUL or have any .. component.
    const std::vector<Case> cases = {
        {"photo.jpg", true, true}, {"..photo", true, true},    {"a..b", true, true},
        {"", false, false},        {".", false, true},         {"..", false, false},
        {"a/b", false, true},      {"a/./b/", false, true},    {"../a", false, false},
        {"a/../b", false, false},  {"a/..", false, false},     {"/etc/passwd", false, false},
        {"a\0b"s, false, false},   {"名字 😀.png", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file::isSafeName(c.text), c.safeName) << c.text;
        EXPECT_EQ(file::isSafeRelativePath(c.text), c.safeRelative) << c.text;
    }
}

TEST(FileTest, WriteAtomicReplacesContentWithTheModeAskedAndNoLeftovers) {
    TempDir dir;
    const std::string path = dir.file("data.bin");
    // The length 5 is given explicitly so the embedded NUL and 0xff bytes are kept.
    const std::string bytes("a\0b\xff\n", 5);
    // A 077 umask would strip the group and other bits from a normally created file, so getting
    // 0644 shows the mode is set explicitly. 0644 is the default, and the third argument picks
    // another mode.
    const mode_t oldMask = ::umask(077);
    ASSERT_TRUE(file::writeAtomic(path, "old"));
    EXPECT_EQ(modeOf(path), 0644);  // honoured exactly, whatever the umask
    ASSERT_TRUE(file::writeAtomic(path, bytes, 0600));
    ::umask(oldMask);
    EXPECT_EQ(file::read(path), bytes);
    EXPECT_EQ(modeOf(path), 0600);
    // Only data.bin is listed, so the temporary file used for the write is gone.
    EXPECT_EQ(file::list(dir.path()), std::vector<std::string>{"data.bin"});
}

TEST(FileTest, WriteAtomicWritesThroughALinkNeverIntoItsTarget) {
    TempDir dir, outside;
    put(outside.file("target"), "outside");
    ASSERT_EQ(::symlink(outside.file("target").c_str(), dir.file("link").c_str()), 0);
    // Writing to a link replaces the link with a regular file; the file it pointed at keeps its
    // content.
    ASSERT_TRUE(file::writeAtomic(dir.file("link"), "inside"));
    EXPECT_FALSE(file::isSymlink(dir.file("link")));
    EXPECT_EQ(file::read(dir.file("link")), "inside");
    EXPECT_EQ(file::read(outside.file("target")), "outside");
}

TEST(FileTest, FailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("prefs.plist");
    put(path, "old content");

    // The file system refuses to grow a file past 16 bytes: the write fails midway.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wrote = file::writeAtomic(path, std::string(4096, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(wrote);
    EXPECT_EQ(file::read(path), "old content");
    EXPECT_EQ(file::list(dir.path()), std::vector<std::string>{"prefs.plist"});

    // A folder in the way, and a missing folder, fail the same clean way.
    ASSERT_TRUE(file::createDirectories(dir.file("folder/inner")));
    // A directory at the target and a missing parent folder both make writeAtomic return false
    // without touching the directory or leaving files.
    EXPECT_FALSE(file::writeAtomic(dir.file("folder"), "x"));
    EXPECT_TRUE(file::isDirectory(dir.file("folder/inner")));
    EXPECT_FALSE(file::writeAtomic(dir.file("missing/file"), "x"));
    EXPECT_EQ(file::list(dir.path()), (std::vector<std::string>{"folder", "prefs.plist"}));
    EXPECT_EQ(file::list(dir.file("folder")), std::vector<std::string>{"inner"});
}

TEST(FileTest, RemoveAllNeverFollowsALinkOutOfTheTree) {
    TempDir dir, outside;
    put(outside.file("keep.txt"), "precious");
    ASSERT_TRUE(file::createDirectories(outside.file("sub")));
    put(outside.file("sub/deep.txt"), "precious too");

    // The tree holds a link to a folder outside, a link to a file outside and a dangling link;
    // removeAll must delete the links and nothing they point at.
    const std::string tree = dir.file("tree");
    ASSERT_TRUE(file::createDirectories(tree + "/a/b/c"));
    put(tree + "/a/b/c/file", "x");
    put(tree + "/top", "y");
    ASSERT_EQ(::symlink(outside.path().c_str(), (tree + "/a/folder-link").c_str()), 0);
    ASSERT_EQ(::symlink(outside.file("keep.txt").c_str(), (tree + "/a/b/file-link").c_str()), 0);
    ASSERT_EQ(::symlink("/nonexistent/target", (tree + "/dangling").c_str()), 0);

    EXPECT_TRUE(file::removeAll(tree));
    EXPECT_FALSE(file::exists(tree));
    EXPECT_EQ(file::read(outside.file("keep.txt")), "precious");
    EXPECT_EQ(file::read(outside.file("sub/deep.txt")), "precious too");

    // A link given itself is removed as a link.
    ASSERT_EQ(::symlink(outside.path().c_str(), dir.file("link").c_str()), 0);
    // A trailing slash would normally resolve through the link, but the link itself is removed and
    // the outside folder keeps both its entries.
    EXPECT_TRUE(file::removeAll(dir.file("link") + "/"));
    EXPECT_FALSE(file::exists(dir.file("link")));
    EXPECT_EQ(file::list(outside.path()), (std::vector<std::string>{"keep.txt", "sub"}));
}

TEST(FileTest, RemoveAllEdgeCases) {
    TempDir dir;
    put(dir.file("single"), "1");
    EXPECT_TRUE(file::removeAll(dir.file("single")));
    EXPECT_FALSE(file::exists(dir.file("single")));
    // A path that does not exist counts as removed. An empty path and paths ending in .. or . are
    // refused, leaving a/b in place.
    EXPECT_TRUE(file::removeAll(dir.file("never-there")));
    EXPECT_FALSE(file::removeAll(""));
    ASSERT_TRUE(file::createDirectories(dir.file("a/b")));
    EXPECT_FALSE(file::removeAll(dir.file("a/b/..")));
    EXPECT_FALSE(file::removeAll(dir.file("a/.")));
    EXPECT_TRUE(file::isDirectory(dir.file("a/b")));
}

TEST(FileTest, SizeWalksTheTreeCountingLinksAsThemselves) {
    TempDir dir, outside;
    put(outside.file("big"), std::string(100000, 'b'));
    const std::string tree = dir.file("cache");
    ASSERT_TRUE(file::createDirectories(tree + "/x/y"));
    put(tree + "/one", "123");
    put(tree + "/x/two", "12345");
    put(tree + "/x/y/three", "1234567");
    const std::string target = outside.file("big");
    ASSERT_EQ(::symlink(target.c_str(), (tree + "/x/big-link").c_str()), 0);
    ASSERT_EQ(::symlink(outside.path().c_str(), (tree + "/folder-link").c_str()), 0);

    // A symlink counts by its own size, the length of its target path, so the 100000-byte file is
    // never counted. The total is 3 + 5 + 7 file bytes plus both target path lengths. A missing
    // path has size 0.
    const std::uint64_t links = target.size() + outside.path().size();
    EXPECT_EQ(file::size(tree), 3u + 5u + 7u + links);
    EXPECT_EQ(file::size(tree + "/x/y/three"), 7u);
    EXPECT_EQ(file::size(tree + "/folder-link"), outside.path().size());
    EXPECT_EQ(file::size(dir.file("missing")), 0u);
}

TEST(FileTest, ListReadAndLinkQueries) {
    TempDir dir;
    put(dir.file("b"), "");
    put(dir.file("a"), "text");
    ASSERT_TRUE(file::createDirectories(dir.file("c")));
    ASSERT_EQ(::symlink("/nonexistent", dir.file("d").c_str()), 0);
    // list is sorted by name and includes the dangling link d; a missing folder gives an empty
    // list.
    EXPECT_EQ(file::list(dir.path()), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(file::list(dir.file("missing")).empty());

    EXPECT_EQ(file::read(dir.file("b")), "");
    EXPECT_EQ(file::read(dir.file("a")), "text");
    // read gives nullopt for a directory or a missing file, which an empty file's "" cannot be
    // mistaken for.
    EXPECT_EQ(file::read(dir.file("c")), std::nullopt);
    EXPECT_EQ(file::read(dir.file("missing")), std::nullopt);

    EXPECT_TRUE(file::exists(dir.file("d")));  // a dangling link is still an entry
    EXPECT_TRUE(file::isSymlink(dir.file("d")));
    EXPECT_FALSE(file::isDirectory(dir.file("d")));
    EXPECT_TRUE(file::isDirectory(dir.file("c")));
    EXPECT_FALSE(file::isSymlink(dir.file("c")));
    EXPECT_FALSE(file::exists(""));
}

TEST(FileTest, CreateDirectories) {
    TempDir dir;
    // Succeeds when the folder already exists, but fails when a regular file is in the way, at the
    // path itself or as a parent.
    EXPECT_TRUE(file::createDirectories(dir.file("a/b/c")));
    EXPECT_TRUE(file::isDirectory(dir.file("a/b/c")));
    EXPECT_TRUE(file::createDirectories(dir.file("a/b")));  // already there
    put(dir.file("plain"), "x");
    EXPECT_FALSE(file::createDirectories(dir.file("plain")));
    EXPECT_FALSE(file::createDirectories(dir.file("plain/sub")));
}

TEST(FileTest, CopyAndMoveRefuseToReplaceAndKeepLinksAsLinks) {
    TempDir dir;
    ASSERT_TRUE(file::createDirectories(dir.file("src/inner")));
    put(dir.file("src/inner/f"), "content");
    // The link has a relative target, so the copy keeps it as a link that resolves inside copy,
    // not back into src.
    ASSERT_EQ(::symlink("inner/f", dir.file("src/link").c_str()), 0);

    EXPECT_TRUE(file::copy(dir.file("src"), dir.file("copy")));
    EXPECT_EQ(file::read(dir.file("copy/inner/f")), "content");
    EXPECT_TRUE(file::isSymlink(dir.file("copy/link")));
    EXPECT_EQ(file::read(dir.file("copy/link")), "content");
    EXPECT_TRUE(file::copy(dir.file("src/inner/f"), dir.file("f2")));
    EXPECT_EQ(file::read(dir.file("f2")), "content");
    // copy and move refuse an existing destination, leaving both files as they were, and fail on a
    // missing source.
    EXPECT_FALSE(file::copy(dir.file("f2"), dir.file("src/inner/f")));
    EXPECT_FALSE(file::copy(dir.file("missing"), dir.file("f3")));

    put(dir.file("other"), "other");
    EXPECT_FALSE(file::move(dir.file("f2"), dir.file("other")));
    EXPECT_EQ(file::read(dir.file("f2")), "content");
    EXPECT_EQ(file::read(dir.file("other")), "other");
    EXPECT_TRUE(file::move(dir.file("copy"), dir.file("moved")));
    EXPECT_FALSE(file::exists(dir.file("copy")));
    EXPECT_EQ(file::read(dir.file("moved/inner/f")), "content");
    EXPECT_FALSE(file::move(dir.file("missing"), dir.file("m")));
}

TEST(FileTest, ModificationTimeAndTemporaryFiles) {
    TempDir dir;
    put(dir.file("f"), "x");
    // Both times are set with a quarter second in nanoseconds; modificationTime must return it as
    // 1500000000.25 to within 1e-6.
    const struct timespec times[2] = {{1500000000, 250000000}, {1500000000, 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("f").c_str(), times, 0), 0);
    ASSERT_TRUE(file::modificationTime(dir.file("f")).has_value());
    EXPECT_NEAR(*file::modificationTime(dir.file("f")), 1500000000.25, 1e-6);
    EXPECT_EQ(file::modificationTime(dir.file("missing")), std::nullopt);

    // Two calls give distinct empty files with mode 0600 in the folder, each named after the
    // prefix plus a dash. A prefix that would leave the folder, and a missing folder, give
    // nullopt.
    auto first = file::makeTemporary(dir.path(), "upload");
    auto second = file::makeTemporary(dir.path(), "upload");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(file::parent(*first), dir.path());
    EXPECT_EQ(file::lastComponent(*first).rfind("upload-", 0), 0u);
    EXPECT_EQ(file::read(*first), "");
    EXPECT_EQ(modeOf(*first), 0600);
    EXPECT_EQ(file::makeTemporary(dir.path(), "../escape"), std::nullopt);
    EXPECT_EQ(file::makeTemporary(dir.file("missing"), "x"), std::nullopt);
}

}  // namespace
