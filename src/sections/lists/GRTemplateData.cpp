/*
 * Adds and strips the three-character template prefix: module code "45" becomes "12245", and
 * stripping "12245" gives back "45".
 */
#include "sections/lists/GRTemplateData.h"

#include "fnd/format.h"
#include "fnd/str.h"

namespace zorvan {

std::string GRTemplateData::templateIdAppendBaseId(const std::string& baseId) {
    return fnd::format("122%@", baseId);
}

std::optional<std::string> GRTemplateData::templateIdDisposeBaseId(
    const std::optional<std::string>& templateId) {
    if (!templateId) return std::nullopt;
    return fnd::str::substringFrom16(*templateId, 3);
}

}  // namespace zorvan
