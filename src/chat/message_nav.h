#pragma once

#include "app/base_model_nav_ctl.h"

namespace zorvan {

// The messages section's navigation.
class message_nav : public base_model_nav_ctl {};

}  // namespace zorvan
