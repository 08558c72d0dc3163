#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace zorvan::crash_record {

// The frames kept in a record.
constexpr int kMaxFrames = 128;

// The crash record (the dictionary archived as "crash_information.rtf") read from a raw file of
// CrashCapture. A truncated file gives what it holds: complete "key<TAB>value" lines become
// members ("Signal" and "freedisk" as numbers, when they are numbers), every line after
// "Callstack" is a frame (at most kMaxFrames). "Callstack" and "Title" are always set: "Crash: "
// with the seventh frame, or for an uncaught exception "Exception: " with the ninth, a missing
// frame printing as "(null)".
nlohmann::json fromRaw(std::string_view raw);

}  // namespace zorvan::crash_record
