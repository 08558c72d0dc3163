/*
 * Replies once with the device position. execute starts a location manager, and the first update
 * replies code "0000" with its longitude and latitude. Disabled services or an error reply code
 * "1000" with zeros instead. isGetGpsed_ turns away anything after the first answer, and each
 * answer stops and releases the manager.
 */
#include "sections/web/web_get_gps.h"

#include <cstdio>

namespace zorvan {

void web_get_gps::execute() {
    isGetGpsed_ = false;
    manager_ = device::LocationManager::create();
    manager_->setDelegate(std::dynamic_pointer_cast<device::LocationManagerDelegate>(self()));
    if (!device::LocationManager::locationServicesEnabled()) {
        fail();
        return;
    }
    manager_->startUpdatingLocation();
}

void web_get_gps::fail() {
    isGetGpsed_ = true;
    if (manager_) manager_->stopUpdatingLocation();
    manager_.reset();
    reply({{"code", "1000"}, {"long", "0"}, {"lat", "0"}});
}

void web_get_gps::locationManager_didUpdateToLocation_fromLocation(
    device::LocationManager&, const device::Coordinate& to,
    const std::optional<device::Coordinate>&) {
    if (isGetGpsed_) return;
    isGetGpsed_ = true;
    auto keep = self<web_get_gps>();
    char longitude[32], latitude[32];
    // %f prints six decimals, so a longitude of 116.4 is sent as "116.400000".
    std::snprintf(longitude, sizeof longitude, "%f", to.longitude);
    std::snprintf(latitude, sizeof latitude, "%f", to.latitude);
    if (manager_) manager_->stopUpdatingLocation();
    manager_.reset();
    reply({{"code", "0000"}, {"long", longitude}, {"lat", latitude}});
}

void web_get_gps::locationManager_didFailWithError(device::LocationManager&, int) {
    if (isGetGpsed_) return;
    auto keep = self<web_get_gps>();
    fail();
}

}  // namespace zorvan
