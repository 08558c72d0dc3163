/*
 * Turns each navigation type into a short lowercase word, such as "resubmit" for FormResubmitted.
 */
#include "ui/web/web_view_delegate.h"

namespace ui {

const char* toString(NavigationType type) {
    switch (type) {
        case NavigationType::LinkClicked:
            return "link";
        case NavigationType::FormSubmitted:
            return "form";
        case NavigationType::BackForward:
            return "backforward";
        case NavigationType::Reload:
            return "reload";
        case NavigationType::FormResubmitted:
            return "resubmit";
        case NavigationType::Other:
            return "other";
    }
    // A value cast from an integer outside the enumeration, such as 6, matches no case and is
    // named "other".
    return "other";
}

}  // namespace ui
