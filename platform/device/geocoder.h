#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "device/location_manager.h"

namespace device {

// Turns a position into places, each an address dictionary ({"City": ...}). The answer is
// whatever `LocationStandIn` scripts. The geocoder keeps itself alive until its completion
// has run, on the main run loop; error 0 is success.
class Geocoder : public std::enable_shared_from_this<Geocoder> {
  public:
    using Completion = std::function<void(const std::vector<nlohmann::json>& places, int error)>;

    static std::shared_ptr<Geocoder> create();
    void reverseGeocodeLocation(const Coordinate& position, Completion completion);

    // The code when no place is known for the position.
    static constexpr int kNoResult = 8;

  private:
    Geocoder() = default;
};

}  // namespace device
