#include "device/location_stand_in.h"

#include <mutex>

namespace device {

namespace {

struct LocationScript {
    std::mutex mutex;
    bool servicesEnabled = true;
    int status = kNotDetermined;
    std::optional<int> requestAnswer;
    std::vector<std::string> requests;
    std::optional<nlohmann::json> place;
    int geocodeError = 0;
    std::vector<Coordinate> geocodes;
    std::vector<std::weak_ptr<LocationManager>> managers;
};

LocationScript& script() {
    static LocationScript s;
    return s;
}

// The managers still alive; dead entries are dropped. Called with the lock held.
std::vector<std::shared_ptr<LocationManager>> liveLocked() {
    std::vector<std::shared_ptr<LocationManager>> live;
    auto& managers = script().managers;
    std::erase_if(managers, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : managers)
        if (auto m = weak.lock()) live.push_back(std::move(m));
    return live;
}

bool allowed(int status) {
    return status == kAuthorizedAlways || status == kAuthorizedWhenInUse;
}

}  // namespace

bool LocationManager::locationServicesEnabled() {
    std::lock_guard lock(script().mutex);
    return script().servicesEnabled;
}

int LocationManager::authorizationStatus() {
    std::lock_guard lock(script().mutex);
    return script().status;
}

void LocationStandIn::setServicesEnabled(bool enabled) {
    std::lock_guard lock(script().mutex);
    script().servicesEnabled = enabled;
}

void LocationStandIn::setAuthorizationStatus(int status) {
    std::vector<std::shared_ptr<LocationManager>> live;
    {
        std::lock_guard lock(script().mutex);
        if (script().status == status) return;
        script().status = status;
        live = liveLocked();
    }
    for (auto& m : live)
        m->tellStatus(status);
}

void LocationStandIn::setRequestAnswer(std::optional<int> status) {
    std::lock_guard lock(script().mutex);
    script().requestAnswer = status;
}

std::vector<std::string> LocationStandIn::authorizationRequests() {
    std::lock_guard lock(script().mutex);
    return script().requests;
}

void LocationStandIn::deliverLocation(const Coordinate& position) {
    std::vector<std::shared_ptr<LocationManager>> live;
    {
        std::lock_guard lock(script().mutex);
        if (!script().servicesEnabled || !allowed(script().status)) return;
        live = liveLocked();
    }
    for (auto& m : live)
        if (m->isUpdating()) m->tellLocation(position);
}

void LocationStandIn::failWithError(int code) {
    std::vector<std::shared_ptr<LocationManager>> live;
    {
        std::lock_guard lock(script().mutex);
        live = liveLocked();
    }
    for (auto& m : live)
        if (m->isUpdating()) m->tellFailure(code);
}

void LocationStandIn::setPlace(std::optional<nlohmann::json> place) {
    std::lock_guard lock(script().mutex);
    script().place = std::move(place);
}

void LocationStandIn::setGeocodeError(int code) {
    std::lock_guard lock(script().mutex);
    script().geocodeError = code;
}

std::vector<Coordinate> LocationStandIn::geocodeRequests() {
    std::lock_guard lock(script().mutex);
    return script().geocodes;
}

int LocationStandIn::liveManagers() {
    std::lock_guard lock(script().mutex);
    return static_cast<int>(liveLocked().size());
}

void LocationStandIn::reset() {
    std::lock_guard lock(script().mutex);
    auto& s = script();
    s.servicesEnabled = true;
    s.status = kNotDetermined;
    s.requestAnswer.reset();
    s.requests.clear();
    s.place.reset();
    s.geocodeError = 0;
    s.geocodes.clear();
}

void LocationStandIn::add(const std::shared_ptr<LocationManager>& manager) {
    std::lock_guard lock(script().mutex);
    liveLocked();
    script().managers.push_back(manager);
}

void LocationStandIn::recordRequest(LocationManager& /*manager*/, const std::string& kind) {
    std::optional<int> answer;
    {
        std::lock_guard lock(script().mutex);
        script().requests.push_back(kind);
        if (script().status == kNotDetermined) answer = script().requestAnswer;
    }
    if (answer) setAuthorizationStatus(*answer);
}

void LocationStandIn::recordGeocode(const Coordinate& position,
                                    std::optional<nlohmann::json>* place, int* error) {
    std::lock_guard lock(script().mutex);
    script().geocodes.push_back(position);
    *place = script().place;
    *error = script().geocodeError;
}

}  // namespace device
