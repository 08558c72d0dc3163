#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/object.h"

namespace zorvan {

// An account at a share service: its id there, the access token and its expiry.
class ShareCredential : public fnd::Object {
  public:
    std::string uid;
    std::string token;
    std::string secret;             // archived like the others; no channel fills it
    std::optional<double> expired;  // seconds since 1970
    nlohmann::json extInfo;         // null when absent

    // The keyed-archive fields ("uid", "token", "secret", "expired", "extInfo"); an empty
    // field is left out.
    nlohmann::json archiveFields() const;
    // Absent or mistyped fields stay empty.
    static std::shared_ptr<ShareCredential> fromArchiveFields(const nlohmann::json& fields);

    // Credentials hold access tokens, so they are kept in the keychain under the archive's name
    // (e.g. "sina_weibo_info.plist"), never in a plain file. A missing or unreadable entry gives
    // an empty credential; writing and removing report nothing.
    static std::shared_ptr<ShareCredential> load(const std::string& archiveName);
    void save(const std::string& archiveName) const;
    static void remove(const std::string& archiveName);

    static constexpr const char* kKeychainService = "zorvan.share.credential";
};

}  // namespace zorvan
