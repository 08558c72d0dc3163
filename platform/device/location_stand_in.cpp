/*
 * Keeps one process-wide script behind a mutex and drives every location manager and geocoder from
 * it. Setters that reach managers copy the live managers under the lock and call their tell
 * methods only after releasing it, and those methods post to the main run loop. Geocoding takes a
 * scripted place or error first, then falls back to the nearest listed place.
 */
#include "device/location_stand_in.h"

#include <cmath>
#include <mutex>

#include "fnd/str.h"

namespace device {

namespace {

// The state behind every static method; each field is read or written only with mutex held.
struct LocationScript {
    std::mutex mutex;
    bool servicesEnabled = true;
    int status = kNotDetermined;
    std::optional<int> requestAnswer;
    std::vector<std::string> requests;
    std::optional<nlohmann::json> place;
    int geocodeError = 0;
    std::vector<Coordinate> geocodes;
    // Held weakly, so the script never keeps a manager alive; dead entries are pruned whenever
    // liveLocked runs.
    std::vector<std::weak_ptr<LocationManager>> managers;
    bool standing = false;
    std::optional<Coordinate> standingFix;
    std::vector<LocationStandIn::Place> places;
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

// Great-circle distance on a sphere of the earth's mean radius.
double distanceKm(const Coordinate& a, const Coordinate& b) {
    // For one degree of latitude at equal longitude, dLat ≈ 0.017453 rad, h = sin²(0.0087266) ≈
    // 7.6e-5, and the result is 2·6371·0.0087266 ≈ 111.2 km.
    constexpr double kRadians = M_PI / 180, kEarthKm = 6371;
    const double dLat = (b.latitude - a.latitude) * kRadians;
    const double dLon = (b.longitude - a.longitude) * kRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * kRadians) * std::cos(b.latitude * kRadians) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    // min(1.0, …) keeps rounding from pushing asin's argument past 1 for nearly opposite points.
    return 2 * kEarthKm * std::asin(std::min(1.0, std::sqrt(h)));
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
        // An unchanged status returns early, so managers hear only real changes and the standing
        // answer is not offered again.
        if (script().status == status) return;
        script().status = status;
        live = liveLocked();
    }
    // Managers are told outside the lock because offerStandingFix takes the same mutex, which is
    // not recursive.
    for (auto& m : live) {
        m->tellStatus(status);
        // A status that now allows positions lets an updating manager hear the standing fix; with
        // an armed answer but no fix, the failure is told whatever the status.
        offerStandingFix(*m);
    }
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
        // Positions are dropped while services are off or the status does not allow them;
        // failWithError has no such gate.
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

void LocationStandIn::setStandingFix(std::optional<Coordinate> fix) {
    std::vector<std::shared_ptr<LocationManager>> live;
    {
        std::lock_guard lock(script().mutex);
        // Passing no fix still arms the standing answer: updating managers then hear
        // kLocationUnknown.
        script().standing = true;
        script().standingFix = fix;
        live = liveLocked();
    }
    for (auto& m : live)
        offerStandingFix(*m);
}

void LocationStandIn::setPlaces(std::vector<Place> places) {
    std::lock_guard lock(script().mutex);
    script().places = std::move(places);
}

std::optional<Coordinate> LocationStandIn::parseCoordinate(const std::string& text) {
    const auto parts = fnd::str::components(text, ",");
    // Example: "23.1, 113.3" gives two parts, each trimmed and parsed in full; "23.1,113.3,0",
    // "23.1x,113.3" and "nan,0" all give none.
    if (parts.size() != 2) return std::nullopt;
    Coordinate c;
    for (int i = 0; i < 2; ++i) {
        const std::string number = fnd::str::trim(parts[std::size_t(i)]);
        std::size_t used = 0;
        double value = 0;
        try {
            value = std::stod(number, &used);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (number.empty() || used != number.size() || !std::isfinite(value)) return std::nullopt;
        (i == 0 ? c.latitude : c.longitude) = value;
    }
    // Checked after parsing: "91,0" or "0,-181" are refused, while exactly ±90 and ±180 pass.
    if (std::abs(c.latitude) > 90 || std::abs(c.longitude) > 180) return std::nullopt;
    return c;
}

void LocationStandIn::offerStandingFix(LocationManager& manager) {
    std::optional<Coordinate> fix;
    {
        std::lock_guard lock(script().mutex);
        if (!script().standing || !manager.isUpdating()) return;
        fix = script().standingFix;
        // A fix needs services on and an allowing status; without a fix the failure is told
        // regardless of either.
        if (fix && (!script().servicesEnabled || !allowed(script().status))) return;
    }
    if (fix)
        manager.tellLocation(*fix);
    else
        manager.tellFailure(kLocationUnknown);
}

int LocationStandIn::liveManagers() {
    std::lock_guard lock(script().mutex);
    return static_cast<int>(liveLocked().size());
}

// The manager list is left alone, so live managers stay registered, and none is told of the reset
// status.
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
    s.standing = false;
    s.standingFix.reset();
    s.places.clear();
}

void LocationStandIn::add(const std::shared_ptr<LocationManager>& manager) {
    std::lock_guard lock(script().mutex);
    // Pruning before the push keeps the list from growing with managers that were made and then
    // dropped.
    liveLocked();
    script().managers.push_back(manager);
}

void LocationStandIn::recordRequest(LocationManager& /*manager*/, const std::string& kind) {
    std::optional<int> answer;
    {
        std::lock_guard lock(script().mutex);
        script().requests.push_back(kind);
        // The scripted answer applies only while the status is undetermined; a later request is
        // just recorded.
        if (script().status == kNotDetermined) answer = script().requestAnswer;
    }
    // Applied after the lock is released, because setAuthorizationStatus takes it again.
    if (answer) setAuthorizationStatus(*answer);
}

void LocationStandIn::recordGeocode(const Coordinate& position,
                                    std::optional<nlohmann::json>* place, int* error) {
    std::lock_guard lock(script().mutex);
    script().geocodes.push_back(position);
    *place = script().place;
    *error = script().geocodeError;
    // A scripted place or a nonzero error wins over the place list; only with neither is the
    // nearest listed place searched.
    if (*place || *error) return;
    const LocationStandIn::Place* nearest = nullptr;
    // Starting at kPlaceRadiusKm means places farther than 60 km never match; with <=, a later
    // place at an equal distance replaces an earlier one.
    double nearestKm = kPlaceRadiusKm;
    for (const auto& p : script().places) {
        const double km = distanceKm(position, p.position);
        if (km <= nearestKm) {
            nearest = &p;
            nearestKm = km;
        }
    }
    if (nearest) *place = nearest->address;
}

}  // namespace device
