#pragma once

#include "app/base_model_nav_ctl.h"

namespace zorvan {

// The mine section's navigation.
class my_navigation : public base_model_nav_ctl {};

}  // namespace zorvan
