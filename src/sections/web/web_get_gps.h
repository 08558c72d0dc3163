#pragma once

#include <memory>

#include "device/location_manager.h"
#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.getgps": one position fix, answered once as {"code": "0000", "long",
// "lat"} (six decimals), or {"code": "1000", "long": "0", "lat": "0"} when location services
// are off or the fix fails.
class web_get_gps : public web_get_obj_temp, public device::LocationManagerDelegate {
  public:
    void execute() override;
    void locationManager_didUpdateToLocation_fromLocation(
        device::LocationManager& manager, const device::Coordinate& to,
        const std::optional<device::Coordinate>& from) override;
    void locationManager_didFailWithError(device::LocationManager& manager, int code) override;

  private:
    void fail();
    std::shared_ptr<device::LocationManager> manager_;
    bool isGetGpsed_ = false;
};

}  // namespace zorvan
