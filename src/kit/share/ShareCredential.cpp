/*
 * Keeps share credentials in the keychain as a property-list archive. archiveFields turns a
 * credential into fields and leaves out the empty ones, and save writes those fields as XML under
 * the archive name. load reads them back through fromArchiveFields, which rebuilds a credential
 * from whatever fields are present and correctly typed.
 */
#include "kit/share/ShareCredential.h"

#include "fnd/keychain.h"
#include "fnd/plist.h"

namespace zorvan {

nlohmann::json ShareCredential::archiveFields() const {
    nlohmann::json fields = nlohmann::json::object();
    if (!uid.empty()) fields["uid"] = uid;
    if (!token.empty()) fields["token"] = token;
    if (!secret.empty()) fields["secret"] = secret;
    if (expired) fields["expired"] = *expired;
    if (!extInfo.is_null()) fields["extInfo"] = extInfo;
    return fields;
}

std::shared_ptr<ShareCredential> ShareCredential::fromArchiveFields(const nlohmann::json& fields) {
    auto credential = fnd::make<ShareCredential>();
    // A non-object gives an empty credential; this includes the null that load passes when parsing
    // failed.
    if (!fields.is_object()) return credential;
    auto text = [&fields](const char* key) {
        auto it = fields.find(key);
        return it != fields.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    credential->uid = text("uid");
    credential->token = text("token");
    credential->secret = text("secret");
    // Any JSON number is accepted here and read as a double.
    if (auto it = fields.find("expired"); it != fields.end() && it->is_number())
        credential->expired = it->get<double>();
    if (auto it = fields.find("extInfo"); it != fields.end() && it->is_object())
        credential->extInfo = *it;
    return credential;
}

std::shared_ptr<ShareCredential> ShareCredential::load(const std::string& archiveName) {
    auto stored = fnd::Keychain::get(kKeychainService, archiveName);
    // No keychain entry under this name gives an empty credential rather than null.
    if (!stored) return fnd::make<ShareCredential>();
    auto fields = fnd::plist::parse(*stored);
    return fromArchiveFields(fields ? *fields : nlohmann::json());
}

void ShareCredential::save(const std::string& archiveName) const {
    // If the fields cannot be encoded, nothing is written and any old entry stays.
    if (auto bytes = fnd::plist::toXml(archiveFields()))
        fnd::Keychain::set(kKeychainService, archiveName, *bytes);
}

void ShareCredential::remove(const std::string& archiveName) {
    fnd::Keychain::remove(kKeychainService, archiveName);
}

}  // namespace zorvan
