#include "device/location_manager.h"

#include "device/location_stand_in.h"
#include "fnd/dispatch.h"

namespace device {

std::shared_ptr<LocationManager> LocationManager::create() {
    std::shared_ptr<LocationManager> manager(new LocationManager());
    LocationStandIn::add(manager);
    return manager;
}

LocationManager::~LocationManager() = default;

void LocationManager::setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) {
    // Only a delegate set while none is held, or while the held one has died, hears the current
    // status; swapping one live delegate for another does not repeat it.
    bool first = delegate_.expired() && !delegate.expired();
    delegate_ = std::move(delegate);
    if (first) tellStatus(authorizationStatus());
}

void LocationManager::requestWhenInUseAuthorization() {
    LocationStandIn::recordRequest(*this, "when_in_use");
}

void LocationManager::requestAlwaysAuthorization() {
    LocationStandIn::recordRequest(*this, "always");
}

void LocationManager::startUpdatingLocation() {
    updating_ = true;
    LocationStandIn::offerStandingFix(*this);
}

// Each call reaches the delegate later on the main run loop; a manager or delegate gone by
// then hears nothing.
void LocationManager::tellStatus(int status) {
    fnd::dispatch::async_main([weak = weak_from_this(), status] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate_.lock())
            d->locationManager_didChangeAuthorizationStatus(*self, status);
    });
}

void LocationManager::tellLocation(const Coordinate& to) {
    fnd::dispatch::async_main([weak = weak_from_this(), to] {
        auto self = weak.lock();
        // The updating check runs when the task runs, so a stop between posting and running drops
        // the position; location_ changes only for positions that get through, and `from` is the
        // one before.
        if (!self || !self->updating_) return;
        auto from = self->location_;
        self->location_ = to;
        if (auto d = self->delegate_.lock())
            d->locationManager_didUpdateToLocation_fromLocation(*self, to, from);
    });
}

void LocationManager::tellFailure(int code) {
    fnd::dispatch::async_main([weak = weak_from_this(), code] {
        auto self = weak.lock();
        if (!self || !self->updating_) return;
        if (auto d = self->delegate_.lock()) d->locationManager_didFailWithError(*self, code);
    });
}

}  // namespace device
