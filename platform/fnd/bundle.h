#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace fnd {

// The application bundle: the resources/ folder ($ZORVAN_BUNDLE, else resources/ next to the
// program or in a parent folder of it). Info.json holds "CFBundleShortVersionString" and
// "tj_version"; settings.json ($ZORVAN_SETTINGS overrides its path) holds hosts and keys.
class Bundle {
public:
    static Bundle& main();
    // Points the bundle at a folder (tests); clears cached Info and settings.
    static void setPath(const std::string& path);
    static void setSettingsPath(const std::string& path);

    std::string path() const;
    // Full path of a resource, or nullopt when the file does not exist.
    std::optional<std::string> pathForResource(const std::string& name) const;
    const nlohmann::json& info() const;
    std::string infoString(const std::string& key) const;
    // The translation of a key in "Localizable.json" (a JSON object of texts); the key itself
    // when the table or the entry is missing.
    std::string localizedString(const std::string& key) const;
    const nlohmann::json& settings() const;
    // A settings value by a "/"-separated path ("hosts/service/normal"), "" when missing.
    std::string setting(const std::string& keyPath) const;
    // Replaces the settings in memory (tests).
    void overrideSettings(nlohmann::json settings);
};

}  // namespace fnd
