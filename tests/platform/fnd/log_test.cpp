/*
 * Checks fnd::log. Each call at or above the current level writes one line to stderr: a time
 * stamp, a bracketed level name and the formatted message, with newlines inside the message turned
 * into spaces. Lines written from several threads arrive whole. The fixture saves and restores the
 * global level so a test's setLevel does not leak into later tests.
 */
#include "fnd/log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fnd/str.h"

namespace {

// A time stamp of the form "2024-01-31 09:05:07.123 " followed by exactly the given text.
bool isStampedLine(std::string_view line, std::string_view text) {
    // Each '#' accepts one digit and every other character must match exactly, so only the shape
    // of the stamp is checked, not the time. The size check comes first so the loop and substr
    // stay in range.
    constexpr std::string_view stamp = "####-##-## ##:##:##.### ";
    if (line.size() != stamp.size() + text.size()) return false;
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        // The cast to unsigned char is needed because isdigit on a negative char value is
        // undefined.
        bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (stamp[i] == '#' ? !digit : line[i] != stamp[i]) return false;
    }
    return line.substr(stamp.size()) == text;
}

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = fnd::log::level(); }
    void TearDown() override { fnd::log::setLevel(saved_); }
    fnd::log::Level saved_ = fnd::log::Level::Warn;
};

TEST_F(LogTest, LevelsFilterAndEachCallIsOneStampedLine) {
    fnd::log::setLevel(fnd::log::Level::Info);
    ::testing::internal::CaptureStderr();
    // Debug ranks below Info here, so this call writes nothing.
    fnd::log::debug("hidden %d", 1);
    fnd::log::info("shown %@ %d", std::string("a"), 2);
    // The newline in the message becomes a space, so one call stays one line, as the expected
    // "[ERROR] two lines" shows.
    fnd::log::error("two\nlines");
    std::string out = ::testing::internal::GetCapturedStderr();

    auto lines = fnd::str::components(out, "\n");
    ASSERT_EQ(lines.size(), 3u) << out;  // two lines and the empty tail
    EXPECT_TRUE(isStampedLine(lines[0], "[INFO] shown a 2")) << lines[0];
    EXPECT_TRUE(isStampedLine(lines[1], "[ERROR] two lines")) << lines[1];

    // Off silences even Error, and enabled() reports that.
    fnd::log::setLevel(fnd::log::Level::Off);
    EXPECT_FALSE(fnd::log::enabled(fnd::log::Level::Error));
    ::testing::internal::CaptureStderr();
    fnd::log::error("nothing");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(LogTest, LinesFromThreadsDoNotInterleave) {
    fnd::log::setLevel(fnd::log::Level::Debug);
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    // Four threads write 100 lines each, with 200 x's making every line long enough that a write
    // could be split. The 400 lines plus the empty tail give 401 parts, and each line must end
    // with the full run of x's.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                fnd::log::debug("thread %d line %d %@", t, i, std::string(200, 'x'));
        });
    for (auto& th : threads)
        th.join();
    std::string out = ::testing::internal::GetCapturedStderr();
    auto lines = fnd::str::components(out, "\n");
    ASSERT_EQ(lines.size(), 401u);
    for (std::size_t i = 0; i < 400; ++i)
        ASSERT_TRUE(fnd::str::hasSuffix(lines[i], std::string(200, 'x'))) << lines[i];
}

}  // namespace
