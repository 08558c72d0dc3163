// The keychain file as another version or a crash may have left it: read for the service
// token as the token store reads it, then changed, which sets an unreadable file aside first.
#include <cstdint>
#include <string>
#include <string_view>

#include "fnd/file.h"
#include "fnd/keychain.h"
#include "fuzz_scratch.h"
#include "service/access_token_store.h"

using zorvan::access_token_store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorvan::fuzz::scratchHome();
    const std::string path = fnd::Keychain::path();
    const std::string folder = fnd::file::parent(path);
    fnd::file::removeAll(folder);
    fnd::file::createDirectories(folder);
    if (!fnd::file::writeAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size),
                                0600, fnd::file::Durability::cache))
        __builtin_trap();
    access_token_store::token();
    access_token_store::refresh_token();
    access_token_store::expiry();
    // A change keeps what the file held or sets it aside, and is read back.
    if (!fnd::Keychain::set("fuzz", "account", "值")) __builtin_trap();
    auto back = fnd::Keychain::get("fuzz", "account");
    if (!back || *back != "值") __builtin_trap();
    fnd::Keychain::remove(access_token_store::kService, access_token_store::kTokenKey);
    return 0;
}
