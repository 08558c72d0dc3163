// Zip archives from outside (the web package): unpacked into a scratch folder with tight
// bounds, then installed as a web package with the application's own bounds.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/zip_extractor.h"
#include "fnd/file.h"
#include "fuzz_scratch.h"
#include "service/web_package_installer.h"

using namespace zorvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string archive = fuzz::writeScratchFile(
        "package.zip", std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string unpacked = fuzz::scratchHome() + "/unpacked";
    const std::string installed = fuzz::scratchHome() + "/installed";
    zip_extractor::extract(archive, unpacked, true, {.maxTotalBytes = 1 << 20, .maxEntries = 64});
    web_package_installer::install_archive(archive, installed,
                                           web_package_installer::default_limits());
    // Nothing may be written outside the folders given.
    for (const std::string& name : fnd::file::list(fuzz::scratchHome()))
        if (name != "package.zip" && name != "unpacked" && name != "installed" &&
            name != "Documents" && name != "Library" && name != "tmp")
            __builtin_trap();
    fnd::file::removeAll(unpacked);
    fnd::file::removeAll(installed);
    return 0;
}
