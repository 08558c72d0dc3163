#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/object.h"

namespace fnd {

// One posted notification, as observers receive it.
struct Notification {
    std::string name;
    // The posting object (compared by identity when an observer names one).
    std::shared_ptr<Object> object;
    // A plain value posted as the object (a text or number), null when none.
    nlohmann::json value;
    nlohmann::json userInfo;
};

}  // namespace fnd
