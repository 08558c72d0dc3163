#pragma once

#include "app/base_model_nav_ctl.h"

namespace zorvan {

// The list section's navigation.
class qiv_list_nav : public base_model_nav_ctl {};

}  // namespace zorvan
