#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "device/location_manager.h"

namespace device {

// The script behind every `LocationManager` and `Geocoder`: whether location services are on,
// the authorisation status and the user's answer to a request, and the positions, failures and
// places the device reports. What is told to managers reaches their delegates on the main run
// loop. Thread safe. The defaults: services on, status not determined, no answer to requests,
// no place.
class LocationStandIn {
  public:
    static void setServicesEnabled(bool enabled);
    // Tells every live manager of the change.
    static void setAuthorizationStatus(int status);
    // The status a request moves to while the status is not determined; none leaves it unanswered.
    static void setRequestAnswer(std::optional<int> status);
    // "when_in_use" or "always", in the order asked.
    static std::vector<std::string> authorizationRequests();

    // Tells the position to every manager that is updating while services are on and allowed.
    static void deliverLocation(const Coordinate& position);
    // Tells the failure to every manager that is updating.
    static void failWithError(int code);

    // The address dictionary reverse geocoding answers, e.g. {"City": "广州市"}; none (or a
    // failure code) answers no place.
    static void setPlace(std::optional<nlohmann::json> place);
    static void setGeocodeError(int code);
    static std::vector<Coordinate> geocodeRequests();

    static int liveManagers();
    // Back to the defaults; forgets requests. Managers already made keep living.
    static void reset();

  private:
    friend class LocationManager;
    friend class Geocoder;
    static void add(const std::shared_ptr<LocationManager>& manager);
    static void recordRequest(LocationManager& manager, const std::string& kind);
    static void recordGeocode(const Coordinate& position, std::optional<nlohmann::json>* place,
                              int* error);
};

}  // namespace device
