// The XML catalogue readers of the in-house service library (decorations, beauty classes,
// festival and long frames, recommended applications), read with libxml2 and XPath: each given
// its answer as it fetches it.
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
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorvan::fuzz::readCatalogue(data, size, kReaders);
    return 0;
}
