/*
 * Builds the maker-service addresses and fixed texts from the main bundle's settings, each getter
 * reading one key under "maker_service/". Host and base-path keys are formed from the role segment
 * of a MakerBase, so host, basePath and base share one key layout per base.
 */
#include "base/upload/uploadlib/httpoperator/MakerServiceSettings.h"

#include "fnd/bundle.h"

namespace zorvan {

namespace {

// Maps each base to its key segment; a value outside the four enumerators falls back to the Api
// segment.
const char* roleName(MakerBase base) {
    switch (base) {
        case MakerBase::MobileApi:
            return "mobile_api";
        case MakerBase::Api:
            return "api";
        case MakerBase::Upload:
            return "upload";
        case MakerBase::LightUpload:
            return "light_upload";
    }
    return "api";
}

std::string setting(const std::string& key) {
    return fnd::Bundle::main().setting("maker_service/" + key);
}

}  // namespace

// host(Upload, true) reads "maker_service/upload/wifi", and host(Upload, false) reads
// "maker_service/upload/normal".
std::string MakerServiceSettings::host(MakerBase base, bool wifi) {
    return setting(std::string(roleName(base)) + (wifi ? "/wifi" : "/normal"));
}

std::string MakerServiceSettings::basePath(MakerBase base) {
    return setting(std::string(roleName(base)) + "/path");
}

// Plain concatenation: any separator between host and path has to be part of the stored values.
std::string MakerServiceSettings::base(MakerBase b, bool wifi) {
    return host(b, wifi) + basePath(b);
}

std::string MakerServiceSettings::albumUploadAddress() {
    return setting("album_upload");
}

std::string MakerServiceSettings::topicWebHost() {
    return setting("topic_web");
}

std::string MakerServiceSettings::userAgent() {
    return setting("user_agent");
}

std::string MakerServiceSettings::registrationText() {
    return setting("registration_text");
}

std::string MakerServiceSettings::albumPrefix() {
    return setting("album_prefix");
}

std::string MakerServiceSettings::printGameSuffix() {
    return setting("print_game_suffix");
}

std::string MakerServiceSettings::xxteaKey() {
    return setting("xxtea_key");
}

}  // namespace zorvan
