/*
 * Reverse geocoding answered from the location script: the scripted place or error is read at once
 * and handed to the completion later, on a turn of the main run loop.
 */
#include "device/geocoder.h"

#include "device/location_stand_in.h"
#include "fnd/dispatch.h"

namespace device {

std::shared_ptr<Geocoder> Geocoder::create() {
    return std::shared_ptr<Geocoder>(new Geocoder());
}

void Geocoder::reverseGeocodeLocation(const Coordinate& position, Completion completion) {
    std::optional<nlohmann::json> place;
    int error = 0;
    LocationStandIn::recordGeocode(position, &place, &error);
    std::vector<nlohmann::json> places;
    if (error == 0 && place && !place->is_null()) places.push_back(*place);
    // A scripted success with no place still fails with kNoResult, so error 0 always comes with
    // exactly one place.
    if (error == 0 && places.empty()) error = kNoResult;
    // Capturing self keeps the geocoder alive until the completion has run.
    fnd::dispatch::async_main([self = shared_from_this(), places = std::move(places), error,
                               completion = std::move(completion)] {
        if (completion) completion(places, error);
    });
}

}  // namespace device
