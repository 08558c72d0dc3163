#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/zip_extractor.h"

namespace zorvan {

// Installs an offline web package: a zip archive with the manifest "cacheConfig.json" at its
// top. The archive is unpacked (with bounds) into a staging folder beside the destination and
// accepted only when its manifest is a JSON object with "currentVer" and a "cacheTable" object
// whose every file name is a safe relative name of a file in the package. Entries for addresses
// outside the service's own origins are left out of the installed manifest: the package stands
// in for no other site. Only then is the new destination made whole beside the old one (its
// other files kept, linked in) and swapped in with one rename. A refused or interrupted install
// leaves the destination as it was, and the staging folder and any downloaded archive are always
// removed (but by a killed process). Blocking; safe on any thread for distinct destinations.
class web_package_installer {
  public:
    static constexpr const char* kManifestName = "cacheConfig.json";
    // Posted (no object) after a package has been moved into place.
    static constexpr const char* kInstalledNotification = "web_package_installed_notify";

    enum class Outcome {
        Installed,
        NotHttps,        // the package address is not an https address
        ForeignHost,     // the package address is not on one of the service's own hosts
        DownloadFailed,  // no answer, another status than 200, or nothing arrived
        TooLarge,        // the download or what it unpacks to is over the bounds
        BadArchive,      // not a zip, corrupt, or an entry that may not be written
        BadManifest,     // no manifest, or one that fails the rules above
        WriteFailed,
    };
    struct Limits {
        std::size_t maxDownloadBytes = 64u << 20;
        zip_extractor::Limits unpacked{.maxTotalBytes = 256ull << 20, .maxEntries = 10000};
    };

    // Downloads the package (HTTPS from the service's own origins only, `timeoutSeconds`) into
    // a uniquely named temporary archive and installs it.
    static Outcome install_from_url(const std::string& url, const std::string& destination,
                                    double timeoutSeconds, const Limits& limits);
    static Outcome install_archive(const std::string& archivePath, const std::string& destination,
                                   const Limits& limits);
    static Limits default_limits();

    // The manifest of an unpacked package folder when it passes the rules above.
    static std::optional<nlohmann::json> checked_manifest(const std::string& folder);
    // A manifest's file name as a relative path inside the package (no "..", no absolute
    // path, no backslash, not empty); nullopt when it may not name a file.
    static std::optional<std::string> safe_file_name(const std::string& name);
};

}  // namespace zorvan
