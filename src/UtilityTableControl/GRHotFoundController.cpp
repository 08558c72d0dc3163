/*
 * Writes the chosen city name to the standard user defaults under "hot_ctl_city" and synchronizes
 * straight away.
 */
#include "UtilityTableControl/GRHotFoundController.h"

#include "fnd/user_defaults.h"
#include "nlohmann/json.hpp"

namespace zorvan {

void GRHotFoundController::select_city(const std::string& name) {
    fnd::UserDefaults::standard().set("hot_ctl_city", name);
    fnd::UserDefaults::standard().synchronize();
}

}  // namespace zorvan
