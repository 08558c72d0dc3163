/*
 * Tests picture_file_memory, which keeps pictures made from files, keyed by file path and a
 * variant string, up to a count fixed at construction. The read helper passes a maker that counts
 * each call in made_, so a test can tell a kept picture from one made again. Missing files and
 * makers that fail leave nothing kept.
 */
#include "base/picture_file_memory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

class PictureFileMemoryTest : public AppTest {
  protected:
    std::string file(const std::string& name) const { return fnd::file::join(home(), name); }
    void write(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(fnd::file::writeAtomic(file(name), bytes));
    }
    // Reads through the memory; each picture made is a new 1 × 1 picture, counted.
    gfx::ImagePtr read(picture_file_memory& memory, const std::string& name,
                       const std::string& variant) {
        return memory.picture(file(name), variant, [this](const std::string&) {
            ++made_;
            return gfx::Image::filled(1, 1, gfx::Color::redColor());
        });
    }
    int made_ = 0;
};

TEST_F(PictureFileMemoryTest, KeepsPicturesByFileAndVariantUntilTheFileChanges) {
    // Room for two pictures: a/200 made, then kept, a/100 made, a/200 read again and so most
    // recent, then b/200 pushes out a/100, which is made again on its next read.
    picture_file_memory memory(2);
    write("a.png", "aa");
    write("b.png", "bb");
    write("c.png", "cc");
    struct Step {
        const char* name;
        std::string file, variant, rewriteFirst;  // rewriteFirst: new bytes for the file
        bool made;
    };
    const std::vector<Step> steps = {
        {"first read", "a.png", "200", "", true},
        {"again", "a.png", "200", "", false},
        {"another size of the same file", "a.png", "100", "", true},
        {"the first size is still kept", "a.png", "200", "", false},
        {"a third picture pushes out the least recent", "b.png", "200", "", true},
        {"so the smaller size is made again", "a.png", "100", "", true},
        {"the file rewritten", "a.png", "100", "longer", true},
        {"and then kept", "a.png", "100", "", false},
    };
    std::map<std::string, gfx::ImagePtr> last;  // by file and variant
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // New, longer content under the same path makes the kept picture stale, so it is made
        // again.
        if (!s.rewriteFirst.empty()) write(s.file, s.rewriteFirst);
        const int before = made_;
        auto picture = read(memory, s.file, s.variant);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(made_ - before, s.made ? 1 : 0);
        // The last picture seen for each file and variant pair.
        auto& kept = last[s.file + " " + s.variant];
        if (!s.made) {
            // A kept picture must be the same object, not just an equal one.
            EXPECT_EQ(picture, kept) << "the very picture kept";
        }
        kept = picture;
    }
}

TEST_F(PictureFileMemoryTest, MissingFilesAndFailedPicturesAreNotKept) {
    picture_file_memory memory(4);
    // No file at that path: the result is null and the maker is never called.
    EXPECT_EQ(read(memory, "missing.png", ""), nullptr);
    EXPECT_EQ(made_, 0) << "nothing to make from a missing file";

    write("bad.png", "not a picture");
    int tries = 0;
    const auto failing = [&tries](const std::string&) {
        ++tries;
        return gfx::ImagePtr();
    };
    EXPECT_EQ(memory.picture(file("bad.png"), "", failing), nullptr);
    EXPECT_EQ(memory.picture(file("bad.png"), "", failing), nullptr);
    EXPECT_EQ(tries, 2) << "a failure is tried again, not remembered";
    // After two failures the working maker still runs and its picture comes back, so nothing was
    // remembered for bad.png.
    EXPECT_NE(read(memory, "bad.png", ""), nullptr);
}

}  // namespace
}  // namespace zorvan::testing
