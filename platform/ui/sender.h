#pragma once

#include <any>
#include <string>
#include <vector>

#include "fnd/object.h"

namespace ui {

// The forms a sender is offered in to a selector chosen by name (most derived first), so a
// target's method may take the sender as any of its classes: `void
// tap_method(TapGestureRecognizer&)` and `void tap_method(GestureRecognizer&)` both answer.
template <class... Types, class Self>
std::vector<std::any> senderForms(Self* self) {
    return {std::any(static_cast<Types*>(self))...};
}

// Calls the target's selector with the first form it accepts; false when it answers none.
inline bool performWithSender(fnd::Object& target, const std::string& selector,
                              const std::vector<std::any>& forms) {
    if (!target.respondsToSelector(selector)) return false;
    for (const auto& form : forms)
        if (target.performSelector(selector, form)) return true;
    return false;
}

}  // namespace ui
