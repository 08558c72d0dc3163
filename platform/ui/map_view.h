/*
 * Declares the map value types, the annotation model, its marker view, the delegate and the map
 * view. MapView keeps annotations in annotations_ in add order, maps each annotation's address to
 * its marker in views_, pools removed markers in pool_ by reuse identifier, and keeps selected
 * annotations in selected_. The delegate is held weakly and reached through fnd::withDelegate.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "gfx/image.h"
#include "ui/view.h"

namespace ui {

class MapView;

// Compared member by member by the defaulted operator==, as are the span and region below.
struct LocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const LocationCoordinate2D&) const = default;
};
// The full extent shown: a span maps to the whole width or height of the bounds, and a
// non-positive span is treated as 1 when converting.
struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    bool operator==(const CoordinateSpan&) const = default;
};
// center is the coordinate that lands in the middle of the map's bounds.
struct CoordinateRegion {
    LocationCoordinate2D center;
    CoordinateSpan span;
    bool operator==(const CoordinateRegion&) const = default;
};
enum class MapType { Standard = 0, Satellite = 1, Hybrid = 2 };

// A point of interest on a map.
class MapAnnotation : public fnd::Object {
  public:
    // Read by MapView::layoutSubviews, so a changed coordinate moves the marker only on the next
    // layout pass.
    LocationCoordinate2D coordinate;
    std::string title;
    std::string subtitle;
};

// The marker of an annotation: a picture (a pin when there is none).
class MapAnnotationView : public View {
  public:
    MapAnnotationView();
    void initWithAnnotation_reuseIdentifier(std::shared_ptr<MapAnnotation> annotation,
                                            std::string reuseIdentifier);

    // Set both by initWithAnnotation_reuseIdentifier and by setAnnotation; MapView calls the
    // latter on every add.
    const std::shared_ptr<MapAnnotation>& annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<MapAnnotation> annotation) {
        annotation_ = std::move(annotation);
    }
    // An empty identifier makes MapView drop the marker on removal instead of pooling it.
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool shows) { canShowCallout_ = shows; }
    // Added in points to the computed position when the map lays out its markers.
    gfx::Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(gfx::Point offset) { centerOffset_ = offset; }
    // Only a flag; MapView's select and deselect use it to skip repeats, and setting it redraws
    // nothing.
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  private:
    std::shared_ptr<MapAnnotation> annotation_;
    std::string reuseIdentifier_;
    gfx::ImagePtr image_;
    bool canShowCallout_ = false;
    gfx::Point centerOffset_;
    bool selected_ = false;
};

class MapViewDelegate {
  public:
    virtual ~MapViewDelegate() = default;
    virtual void mapView_regionWillChangeAnimated(MapView&, bool) {}
    virtual void mapView_regionDidChangeAnimated(MapView&, bool) {}
    // The marker for an annotation; none gives a pin.
    virtual std::shared_ptr<MapAnnotationView> mapView_viewForAnnotation(
        MapView&, const std::shared_ptr<MapAnnotation>&) {
        return nullptr;
    }
    virtual void mapView_didSelectAnnotationView(MapView&, MapAnnotationView&) {}
    virtual void mapView_didDeselectAnnotationView(MapView&, MapAnnotationView&) {}
};

// A map's stand-in: it keeps the region, the settings and the annotations a screen gives it,
// tells its delegate of region changes, and places the annotations' markers over a plain grid
// (the region's latitudes and longitudes spread evenly over the bounds). No map is fetched.
class MapView : public View {
  public:
    MapView();
    explicit MapView(const gfx::Rect& frame);

    const std::weak_ptr<MapViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }
    MapType mapType() const { return mapType_; }
    void setMapType(MapType type) { mapType_ = type; }
    const CoordinateRegion& region() const { return region_; }
    // The non-animated form; like the animated one, it tells the delegate before and after the
    // change.
    void setRegion(const CoordinateRegion& region) { setRegion_animated(region, false); }
    void setRegion_animated(const CoordinateRegion& region, bool animated);
    LocationCoordinate2D centerCoordinate() const { return region_.center; }
    void setCenterCoordinate_animated(LocationCoordinate2D center, bool animated);
    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows) { showsUserLocation_ = shows; }
    bool isZoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

    // In add order, each object at most once.
    const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return annotations_; }
    void addAnnotation(std::shared_ptr<MapAnnotation> annotation);
    void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    void removeAnnotation(const MapAnnotation* annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    std::shared_ptr<MapAnnotationView> viewForAnnotation(const MapAnnotation* annotation) const;
    // Takes the marker out of the pool; it is shown again only when returned from the delegate for
    // a new annotation.
    std::shared_ptr<MapAnnotationView> dequeueReusableAnnotationViewWithIdentifier(
        const std::string& identifier);
    void selectAnnotation_animated(const std::shared_ptr<MapAnnotation>& annotation, bool animated);
    void deselectAnnotation_animated(const MapAnnotation* annotation, bool animated);
    const std::vector<std::shared_ptr<MapAnnotation>>& selectedAnnotations() const {
        return selected_;
    }

    // Where a coordinate falls in a view's coordinates (this view's when nullptr).
    gfx::Point convertCoordinate_toPointToView(LocationCoordinate2D coordinate,
                                               const View* view) const;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  protected:
    void layoutSubviews() override;

  private:
    std::weak_ptr<MapViewDelegate> delegate_;
    MapType mapType_ = MapType::Standard;
    // Starts centred at (39.9, 116.4) with a span of 0.1 in both directions.
    CoordinateRegion region_{{39.9, 116.4}, {0.1, 0.1}};
    bool showsUserLocation_ = false;
    bool zoomEnabled_ = true;
    bool scrollEnabled_ = true;
    std::vector<std::shared_ptr<MapAnnotation>> annotations_;
    // Keyed by raw address, so lookup and removal work from a const pointer; the matching
    // shared_ptr in annotations_ keeps the object alive while the entry exists.
    std::map<const MapAnnotation*, std::shared_ptr<MapAnnotationView>> views_;
    // Last in, first out for each identifier.
    std::map<std::string, std::vector<std::shared_ptr<MapAnnotationView>>> pool_;
    // Kept in selection order.
    std::vector<std::shared_ptr<MapAnnotation>> selected_;
};

}  // namespace ui
