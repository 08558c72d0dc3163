// Keyed archives as stored files: a cached record's archive, left by another version or cut by
// a crash, unarchived and decoded by the records the caches keep, then archived again.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fnd/plist.h"
#include "fuzz_scratch.h"
#include "service/GRFoundRequestObject.h"
#include "service/GRHomePageRequestObject.h"
#include "service/GRRequestUserObject.h"
#include "service/GRStyleRequestObject.h"
#include "service/GRUserObject.h"

namespace {

template <class Record>
void decodeAndKeep(const nlohmann::json& fields, const std::string& path) {
    if (auto record = Record::decode(fields))
        fnd::plist::archive(record->encode(), path, fnd::file::Durability::cache);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zorvan::fuzz::writeScratchFile(
        "record.archive", std::string_view(reinterpret_cast<const char*>(data), size));
    auto fields = fnd::plist::unarchive(path);
    if (!fields) return 0;
    const std::string again = zorvan::fuzz::scratchHome() + "/again.archive";
    decodeAndKeep<zorvan::GRUserObject>(*fields, again);
    decodeAndKeep<zorvan::GRFoundRequestObject>(*fields, again);
    decodeAndKeep<zorvan::GRHomePageRequestObject>(*fields, again);
    decodeAndKeep<zorvan::GRRequestUserObject>(*fields, again);
    decodeAndKeep<zorvan::GRStyleRequestObject>(*fields, again);
    fnd::plist::unarchive(again);
    return 0;
}
