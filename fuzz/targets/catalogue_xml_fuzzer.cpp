// The XML catalogue readers of the in-house service library (decorations, beauty classes,
// festival and long frames, recommended applications) and those given a path on the maker's
// services (topics, greetings, settings), read with libxml2 and XPath: each given its answer as
// it fetches it.
#include <functional>
#include <nlohmann/json.hpp>

#include "catalogue_reader.h"

using zorvan::HttpOperator;
using Reader = std::function<void(HttpOperator&, const std::string&)>;

static const Reader kReaders[] = {
    [](HttpOperator& op, const std::string& url) { op.translateDecorateXML(url); },
    [](HttpOperator& op, const std::string& url) {
        op.translate_beauty_decorate_class_not_check(url);
    },
    [](HttpOperator& op, const std::string& url) {
        op.velnorTranslateFestivalFramesXML_check(url, false);
    },
    [](HttpOperator& op, const std::string& url) {
        op.translateFramesXML_check_type_droskFestivalFrame(url, false, true, false);
    },
    [](HttpOperator& op, const std::string& url) {
        op.translateFramesXML_check_type_droskFestivalFrame(url, false, false, true);
    },
    [](HttpOperator& op, const std::string& url) { op.translateRecommendAPPXML_class(url, 3); },
    // The maker's services answer on the loopback server too: a path is read from there.
    [](HttpOperator& op, const std::string&) { op.translateTopicXML("catalogue"); },
    [](HttpOperator& op, const std::string&) { op.translateGreetingsXMLFile("catalogue"); },
    [](HttpOperator& op, const std::string&) { op.translateSettingXML("catalogue"); },
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool pointed = [] {
        zorvan::fuzz::pointHostsAtServer("maker_service", {"mobile_api", "api"});
        return true;
    }();
    (void)pointed;
    zorvan::fuzz::readCatalogue(data, size, kReaders);
    return 0;
}
