/*
 * Tests that record::fromRaw turns a raw crash report into a JSON object. The report is
 * tab-separated key/value lines, then a "Callstack" line and one stack frame per line. The tests
 * cover a full signal report, which frame becomes the title, every truncated prefix of a report,
 * and malformed bytes and lines. Each test builds its input from kPreamble and frames() and checks
 * only the JSON that comes back.
 */
#include "app/CrashRecord.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fnd/str.h"

namespace {

using nlohmann::json;
namespace record = zorvan::crash_record;

// Builds count fake frames whose address parts grow with the index, so a test can tell which frame
// became the title. For example, i = 6 gives "./zorvan(+0x1006) [0x556]".
std::string frames(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "./zorvan(+0x" + std::to_string(1000 + i) + ") [0x55" + std::to_string(i) + "]\n";
    return out;
}

// Device lines that come before the signal lines. The tests expect the comma-grouped frequency and
// memory values back as strings, but freedisk, written as plain digits, back as a JSON number.
const std::string kPreamble =
    "Equipment\tPhone\nSystem\t7.1\nversion\t3.2.0\nPlatform String\tx86_64\n"
    "cpuFrequency\t2,400,000,000\nbusFrequency\t0\ntotalMemory\t16,384,000\n"
    "userMemory\t8,192\nfreedisk\t123456789\n";

// With a Signal line and eight frames, the title is "Crash: " followed by the frame at index 6,
// which is the seventh frame.
TEST(CrashRecordTest, ASignalRecordCarriesEveryLineAndTheSeventhFrameAsTitle) {
    json r =
        record::fromRaw(kPreamble + "Signal\t11\nSignal Name\tSIGSEGV\nCallstack\n" + frames(8));
    EXPECT_EQ(r["Equipment"], "Phone");
    EXPECT_EQ(r["System"], "7.1");
    EXPECT_EQ(r["version"], "3.2.0");
    EXPECT_EQ(r["Platform String"], "x86_64");
    EXPECT_EQ(r["cpuFrequency"], "2,400,000,000");
    EXPECT_EQ(r["totalMemory"], "16,384,000");
    EXPECT_EQ(r["userMemory"], "8,192");
    EXPECT_EQ(r["freedisk"], 123456789);
    EXPECT_EQ(r["Signal"], 11);
    EXPECT_EQ(r["Signal Name"], "SIGSEGV");
    ASSERT_EQ(r["Callstack"].size(), 8u);
    EXPECT_EQ(r["Callstack"][0], "./zorvan(+0x1000) [0x550]");
    EXPECT_EQ(r["Title"], "Crash: ./zorvan(+0x1006) [0x556]");
}

// Signal reports take their title from frame index 6 and exception reports from index 8. Too few
// frames gives "(null)" after the prefix: 6 frames for a signal, or 8 for an exception. A report
// with neither line and no frames still gets the "Crash: " prefix.
TEST(CrashRecordTest, TitleTakesTheSeventhOrNinthFrameOrNull) {
    struct Case {
        std::string head;
        int frames;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"Signal\t6\n", 6, "Crash: (null)"},
        {"Signal\t6\n", 7, "Crash: ./zorvan(+0x1006) [0x556]"},
        {"", 0, "Crash: (null)"},
        {"Exception\tstd::bad_alloc: std::bad_alloc\n", 8, "Exception: (null)"},
        {"Exception\tint\n", 9, "Exception: ./zorvan(+0x1008) [0x558]"},
    };
    for (const auto& c : cases) {
        json r = record::fromRaw(c.head + "Callstack\n" + frames(c.frames));
        // Head and frame count are streamed into the failure message so a failing row can be
        // identified.
        EXPECT_EQ(r["Title"], c.title) << c.head << c.frames;
        EXPECT_EQ(r["Callstack"].size(), std::size_t(c.frames));
    }
}

// Parses every prefix of a full report, from length 0 to its whole size. For each cut, Callstack
// must stay an array, Title must stay a string, and the frame count must never exceed the whole
// report's.
TEST(CrashRecordTest, ATruncatedFileGivesWhatItHolds) {
    const std::string full =
        kPreamble + "Signal\t11\nSignal Name\tSIGSEGV\nCallstack\n" + frames(10);
    json whole = record::fromRaw(full);
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        json r = record::fromRaw(std::string_view(full).substr(0, cut));
        ASSERT_TRUE(r["Callstack"].is_array()) << cut;
        ASSERT_TRUE(r["Title"].is_string()) << cut;
        EXPECT_LE(r["Callstack"].size(), whole["Callstack"].size()) << cut;
        // Every member it has is the whole file's, or a cut of it.
        for (auto& [key, value] : r.items()) {
            if (key == "Callstack" || key == "Title") continue;
            // A key that the whole report lacks would mean a cut produced a field of its own. A
            // string value must also be a prefix of the whole report's value.
            ASSERT_TRUE(whole.contains(key)) << key;
            if (value.is_string()) {
                EXPECT_TRUE(
                    fnd::str::hasPrefix(whole[key].get<std::string>(), value.get<std::string>()))
                    << key << " at " << cut;
            }
        }
    }
    // Cut inside the signal number, and cut before the stack.
    std::size_t signalAt = full.find("Signal\t11") + 8;
    // signalAt points 8 characters past the start of "Signal\t11", at the second digit. The cut
    // therefore keeps "Signal\t1", and the partial number parses as 1.
    EXPECT_EQ(record::fromRaw(full.substr(0, signalAt))["Signal"], 1);
    json noStack = record::fromRaw(full.substr(0, full.find("Callstack")));
    EXPECT_EQ(noStack["Signal Name"], "SIGSEGV");
    EXPECT_EQ(noStack["Callstack"], json::array());
    EXPECT_EQ(noStack["Title"], "Crash: (null)");
    // A frame cut short is kept as it is.
    json cutFrame = record::fromRaw(full.substr(0, full.size() - 5));
    // The last frame is "./zorvan(+0x1009) [0x559]\n". Dropping its final 5 characters leaves it
    // ending at "[0x", yet it still counts, so there are 10 frames.
    EXPECT_EQ(cutFrame["Callstack"].size(), 10u);
    EXPECT_EQ(cutFrame["Callstack"][9], "./zorvan(+0x1009) [0x");
}

// The following kinds of line are dropped: a non-numeric Signal, a negative freedisk, an unknown
// key, and a line with no tab. Only System survives among the header lines.
TEST(CrashRecordTest, OddInputIsContained) {
    // More frames than a record keeps, bytes that are not UTF-8, CR LF line ends, unknown keys,
    // lines without a value and numbers that are not numbers.
    std::string raw = "Signal\tx\nfreedisk\t-5\nUnknown\tvalue\nEquipment\nSystem\t7\xff\r\n";
    raw += "Callstack\nbad \xc3(\n" + frames(200);
    json r = record::fromRaw(raw);
    EXPECT_FALSE(r.contains("Signal"));
    EXPECT_FALSE(r.contains("freedisk"));
    EXPECT_FALSE(r.contains("Unknown"));
    EXPECT_FALSE(r.contains("Equipment"));
    // The stray byte becomes the UTF-8 replacement character, and the trailing CR from the CR LF
    // ending is removed.
    EXPECT_EQ(r["System"], "7\xef\xbf\xbd");
    // One malformed line plus 200 frames are offered, and the stack is capped at
    // record::kMaxFrames.
    EXPECT_EQ(r["Callstack"].size(), std::size_t(record::kMaxFrames));
    EXPECT_EQ(r["Callstack"][0], "bad \xef\xbf\xbd(");
    // By default nlohmann's dump throws on invalid UTF-8, so a clean dump shows that every stored
    // string was repaired.
    EXPECT_NO_THROW((void)r.dump());
}

}  // namespace
