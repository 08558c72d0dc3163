#pragma once

#include <memory>
#include <optional>

namespace device {

// A position on the earth, in degrees.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

// What the user allowed the application to know of its position.
enum AuthorizationStatus : int {
    kNotDetermined = 0,
    kRestricted = 1,
    kDenied = 2,
    kAuthorizedAlways = 3,
    kAuthorizedWhenInUse = 4,
};

class LocationManager;

// What a position source tells its owner; every method is optional. Calls arrive on the main
// run loop.
class LocationManagerDelegate {
  public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManager_didChangeAuthorizationStatus(LocationManager& /*manager*/,
                                                              int /*status*/) {}
    // `from` is the position reported before, none for the first.
    virtual void locationManager_didUpdateToLocation_fromLocation(
        LocationManager& /*manager*/, const Coordinate& /*to*/,
        const std::optional<Coordinate>& /*from*/) {}
    virtual void locationManager_didFailWithError(LocationManager& /*manager*/, int /*code*/) {}
};

// The device's position source. A Linux machine has none: positions, failures and the user's
// answers come from `LocationStandIn`. A new manager with a delegate hears the current status
// once, as the phone tells it. The delegate is held weakly; a dead one is a silent no-op.
// Use from the main thread.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
  public:
    static std::shared_ptr<LocationManager> create();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    static bool locationServicesEnabled();
    static int authorizationStatus();

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate);
    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }

    // Recorded; while the status is not determined the stand-in's scripted answer becomes it.
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    double desiredAccuracy() const { return desiredAccuracy_; }
    // Metres moved before a new position is told; a negative value tells every position.
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }
    double distanceFilter() const { return distanceFilter_; }

    void startUpdatingLocation();
    void stopUpdatingLocation() { updating_ = false; }
    bool isUpdating() const { return updating_; }
    // The last position told to the delegate.
    std::optional<Coordinate> location() const { return location_; }

    // Best accuracy, and no distance filter.
    static constexpr double kAccuracyBest = -1;
    static constexpr double kDistanceFilterNone = -1;

  private:
    friend class LocationStandIn;
    LocationManager() = default;

    void tellStatus(int status);
    void tellLocation(const Coordinate& to);
    void tellFailure(int code);

    std::weak_ptr<LocationManagerDelegate> delegate_;
    double desiredAccuracy_ = 100;
    double distanceFilter_ = kDistanceFilterNone;
    bool updating_ = false;
    std::optional<Coordinate> location_;
};

}  // namespace device
