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
// no place, no standing fix.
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

    // A standing answer, for a program that runs without a script: a manager that is updating
    // hears `fix` once it is allowed to (at its start, or when it becomes allowed); with no fix it
    // hears the failure `kLocationUnknown`. Until this is called, only the script tells positions.
    static void setStandingFix(std::optional<Coordinate> fix);
    // The places reverse geocoding answers with when no single place is scripted: the one nearest
    // the position within `kPlaceRadiusKm`, else no place.
    struct Place {
        Coordinate position;
        nlohmann::json address;  // e.g. {"City": "广州市", "Country": "中国"}
    };
    static void setPlaces(std::vector<Place> places);
    static constexpr double kPlaceRadiusKm = 60;
    // "LAT,LON" in degrees (latitude -90..90, longitude -180..180); none for anything else.
    static std::optional<Coordinate> parseCoordinate(const std::string& text);
    // The failure a manager hears when the device cannot tell where it is.
    static constexpr int kLocationUnknown = 0;

    static int liveManagers();
    // Back to the defaults; forgets requests. Managers already made keep living.
    static void reset();

  private:
    friend class LocationManager;
    friend class Geocoder;
    static void add(const std::shared_ptr<LocationManager>& manager);
    // Tells the standing answer to the manager when it is updating and one is set.
    static void offerStandingFix(LocationManager& manager);
    static void recordRequest(LocationManager& manager, const std::string& kind);
    static void recordGeocode(const Coordinate& position, std::optional<nlohmann::json>* place,
                              int* error);
};

}  // namespace device
