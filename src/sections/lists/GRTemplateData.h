#pragma once

#include <optional>
#include <string>

namespace zorvan {

// The service's template ids carry a three-character prefix ("122") in front of the module
// code; these add and remove it.
class GRTemplateData {
  public:
    GRTemplateData() = delete;

    // "122" followed by the module code.
    static std::string templateIdAppendBaseId(const std::string& baseId);
    // The id less its first three characters; none gives none, and an id of three characters
    // or fewer gives the empty text.
    static std::optional<std::string> templateIdDisposeBaseId(
        const std::optional<std::string>& templateId);
};

}  // namespace zorvan
