/*
 * Turns the text of a raw crash file into a JSON record. fromRaw splits the text into lines and
 * hands each line before "Callstack" to addRecordMember, which keeps only keys listed in
 * kRecordKeys. Later non-empty lines become frames, up to kMaxFrames. Every kept string goes
 * through recordText, and numeric keys go through recordNumber. The title picks its frame
 * according to whether an "Exception" member was found.
 */
#include "app/CrashRecord.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fnd/format.h"
#include "fnd/str.h"

namespace zorvan::crash_record {

namespace {

// The members a raw file may carry, and whether each is a number.
struct RawKey {
    const char* name;
    bool number;
};
// The lookup is linear and matches whole keys exactly, so a key missing from this table is dropped
// from the record.
constexpr RawKey kRecordKeys[] = {
    {"Equipment", false},       {"System", false},       {"version", false},
    {"Platform String", false}, {"cpuFrequency", false}, {"busFrequency", false},
    {"totalMemory", false},     {"userMemory", false},   {"freedisk", true},
    {"Signal", true},           {"Signal Name", false},  {"Exception", false},
};

// Text that is not UTF-8 (a cut file, a strange path) would fail the archive and the report;
// such bytes become U+FFFD.
std::string recordText(std::string_view text) {
    if (fnd::str::isValidUtf8(text)) return std::string(text);
    return fnd::str::fromUtf16(fnd::str::toUtf16(text));
}

std::optional<long long> recordNumber(std::string_view text) {
    // At most 18 digits keeps value * 10 + 9 below the long long limit. A sign, a space or an
    // empty value gives nullopt, so "12" gives 12 while "-1" or "12a" leave the member out.
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

void addRecordMember(nlohmann::json& record, std::string_view line) {
    // The split is at the first tab only, so a value may itself contain tabs. A line with no tab
    // is ignored.
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return;
    std::string_view key = line.substr(0, tab), value = line.substr(tab + 1);
    for (const auto& known : kRecordKeys) {
        if (key != known.name) continue;
        // When a key repeats, the later line overwrites the earlier one. A numeric key whose value
        // is not all digits returns without touching an earlier value.
        if (!known.number)
            record[known.name] = recordText(value);
        else if (auto number = recordNumber(value))
            record[known.name] = *number;
        return;
    }
}

std::optional<std::string> recordFrame(const std::vector<std::string>& frames, std::size_t index) {
    // An index past the last frame gives nullopt, which the title prints in place of a frame.
    if (index < frames.size()) return frames[index];
    return std::nullopt;
}

}  // namespace

nlohmann::json fromRaw(std::string_view raw) {
    nlohmann::json record = nlohmann::json::object();
    std::vector<std::string> frames;
    bool inStack = false;
    std::size_t start = 0;
    while (start < raw.size()) {
        // A last line without a newline still ends at raw.size(). A trailing newline ends the
        // loop, because start then equals raw.size().
        std::size_t end = raw.find('\n', start);
        if (end == std::string_view::npos) end = raw.size();
        std::string_view line = raw.substr(start, end - start);
        start = end + 1;
        // Strips the carriage return of CRLF line endings, so "Callstack\r" still matches the
        // marker.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (inStack) {
            // Empty lines in the stack are skipped and do not count towards kMaxFrames.
            if (!line.empty() && frames.size() < std::size_t(kMaxFrames))
                frames.push_back(recordText(line));
        } else if (line == "Callstack") {
            inStack = true;
        } else {
            addRecordMember(record, line);
        }
    }
    // Callstack is set even when no frame was read, giving an empty array.
    record["Callstack"] = frames;
    if (record.contains("Exception"))
        record["Title"] = fnd::format("Exception: %@", recordFrame(frames, 8));
    else
        record["Title"] = fnd::format("Crash: %@", recordFrame(frames, 6));
    return record;
}

}  // namespace zorvan::crash_record
