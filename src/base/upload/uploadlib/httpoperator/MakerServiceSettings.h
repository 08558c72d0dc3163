#pragma once

#include <string>

namespace zorvan {

// The service bases of the maker's in-house services; each has a normal and a Wi-Fi host and a
// base path ("maker_service/<role>/{normal,wifi,path}" in the settings).
enum class MakerBase { MobileApi, Api, Upload, LightUpload };

// Hosts, the User-Agent text and the fixed texts shared with the maker's services, read from
// the settings each time (tests replace them). Thread safe.
class MakerServiceSettings {
  public:
    static std::string host(MakerBase base, bool wifi);
    static std::string basePath(MakerBase base);
    // host + base path.
    static std::string base(MakerBase base, bool wifi);
    static std::string albumUploadAddress();
    static std::string topicWebHost();
    static std::string userAgent();
    // The 41-character text of the registration and micro-blog tokens.
    static std::string registrationText();
    // The 10-character prefix of the album user hash.
    static std::string albumPrefix();
    // The 9-character suffix of the print-game key.
    static std::string printGameSuffix();
    // The 16-character XXTEA key text of the account payloads.
    static std::string xxteaKey();
};

}  // namespace zorvan
