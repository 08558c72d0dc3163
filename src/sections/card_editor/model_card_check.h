#pragma once

#include <optional>
#include <string>

#include "service/ModelCardEditorObject.h"

namespace zorvan {

// The checks a model's card passes before it is saved, in order; the first that fails names
// the notice shown. The cup, the measurements, the remark, the city and the other styles are
// not checked.
class model_card_check {
  public:
    // nullopt when the card may be saved, else the notice of the first failed check. A null
    // record fails the first check.
    static std::optional<std::string> firstFailure(const ModelCardEditorObject* card);

    // What the pages write into a record they show: "女" for a blank sex, "101029001" for a
    // blank city, and "10", "10", "2" for a style item's blank prices and unit. Applied to the
    // loaded record and to its copy, so showing the pages alone counts as no change.
    static void applyPageDefaults(ModelCardEditorObject& card);
};

}  // namespace zorvan
