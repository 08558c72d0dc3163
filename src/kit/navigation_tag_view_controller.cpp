/*
 * Holds the navigation weakly, drops it on destruction, and ignores set_delegate in the base
 * class.
 */
#include "kit/navigation_tag_view_controller.h"

namespace zorvan {

navigation_tag_view_controller::~navigation_tag_view_controller() {
    navDelegate_.reset();
}

void navigation_tag_view_controller::set_delegate(std::weak_ptr<fnd::Object>) {}

}  // namespace zorvan
