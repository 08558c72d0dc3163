/*
 * Places annotation markers over a grid that evenly spreads the region across the bounds.
 * addAnnotation gets a marker from the delegate, or makes a pin, keys it by the annotation's
 * address in views_ and adds it as a subview. layoutSubviews maps each coordinate linearly through
 * region_ into the bounds and centres the marker there. Removed markers are pooled by reuse
 * identifier for dequeueing. Region and selection changes are reported to the delegate around the
 * state change.
 */
#include "ui/map_view.h"

#include <algorithm>

#include "gfx/context.h"

namespace ui {

// The 16x32 frame fits the drawn pin, a 14-point head at the top with a needle below, and it is
// transparent so the grid shows around it.
MapAnnotationView::MapAnnotationView() : View(gfx::Rect{0, 0, 16, 32}) {
    setBackgroundColor(gfx::Color::clearColor());
    setOpaque(false);
}

void MapAnnotationView::initWithAnnotation_reuseIdentifier(
    std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier) {
    annotation_ = std::move(annotation);
    reuseIdentifier_ = std::move(reuseIdentifier);
}

void MapAnnotationView::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    // Resizes to the picture while keeping the centre: centre (100,100) with a 20x10 image gives
    // frame (90,95,20,10). A null image leaves the frame as it was.
    if (image_) {
        gfx::Point c = center();
        gfx::Size s = image_->size();
        setFrame({c.x - s.width / 2, c.y - s.height / 2, s.width, s.height});
    }
}

void MapAnnotationView::drawRect(gfx::Context& ctx, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (image_) {
        ctx.drawImage(image_, b);
        return;
    }
    // A pin: a red head on a grey needle.
    ctx.setFillColor(gfx::Color::white(0.4f));
    // With 16x32 bounds, the needle fills (7,16,2,16), the lower half, and the head fills
    // (1,0,14,14) at the top.
    ctx.fillRect({b.midX() - 1, b.midY(), 2, b.height() / 2});
    ctx.setFillColor(gfx::Color::rgb255(255, 59, 48));
    ctx.fillEllipse({b.midX() - 7, b.minY(), 14, 14});
}

MapView::MapView() : MapView(gfx::Rect{0, 0, 320, 320}) {}

MapView::MapView(const gfx::Rect& frame) : View(frame) {
    setBackgroundColor(gfx::Color::rgb255(233, 229, 220));
    setClipsToBounds(true);
}

void MapView::setRegion_animated(const CoordinateRegion& region, bool animated) {
    // Keeps this view alive through the delegate calls in case a callback releases its last owner.
    auto keep = weak_from_this().lock();
    fnd::withDelegate(delegate_, [&](MapViewDelegate& d) {
        d.mapView_regionWillChangeAnimated(*this, animated);
    });
    region_ = region;
    // Markers are placed from region_ in layoutSubviews, so a new region only needs a layout pass;
    // the animated flag only reaches the delegate.
    setNeedsLayout();
    fnd::withDelegate(
        delegate_, [&](MapViewDelegate& d) { d.mapView_regionDidChangeAnimated(*this, animated); });
}

void MapView::setCenterCoordinate_animated(LocationCoordinate2D center, bool animated) {
    CoordinateRegion r = region_;
    r.center = center;
    setRegion_animated(r, animated);
}

void MapView::addAnnotation(std::shared_ptr<MapAnnotation> annotation) {
    // A null annotation or an object already added is ignored, so adding the same annotation twice
    // still makes one marker.
    if (!annotation || views_.count(annotation.get())) return;
    std::shared_ptr<MapAnnotationView> view;
    fnd::withDelegate(delegate_, [&](MapViewDelegate& d) {
        view = d.mapView_viewForAnnotation(*this, annotation);
    });
    // With no delegate marker a pin is made under the identifier "pin", so removing it later pools
    // it under that name.
    if (!view) {
        view = std::make_shared<MapAnnotationView>();
        view->initWithAnnotation_reuseIdentifier(annotation, "pin");
    }
    // A delegate's marker may come from the pool still holding an older annotation, so it is
    // pointed at this one.
    view->setAnnotation(annotation);
    views_[annotation.get()] = view;
    annotations_.push_back(std::move(annotation));
    addSubview(view);
    setNeedsLayout();
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    for (const auto& a : annotations)
        addAnnotation(a);
}

void MapView::removeAnnotation(const MapAnnotation* annotation) {
    auto it = views_.find(annotation);
    if (it == views_.end()) return;
    auto view = it->second;
    views_.erase(it);
    view->removeFromSuperview();
    // A marker with an empty identifier is dropped instead of pooled; pooled markers stay held
    // until dequeued.
    if (!view->reuseIdentifier().empty()) pool_[view->reuseIdentifier()].push_back(view);
    std::erase_if(annotations_, [&](const auto& a) { return a.get() == annotation; });
    std::erase_if(selected_, [&](const auto& a) { return a.get() == annotation; });
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    for (const auto& a : annotations)
        removeAnnotation(a.get());
}

std::shared_ptr<MapAnnotationView> MapView::viewForAnnotation(
    const MapAnnotation* annotation) const {
    auto it = views_.find(annotation);
    return it == views_.end() ? nullptr : it->second;
}

std::shared_ptr<MapAnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(
    const std::string& identifier) {
    auto it = pool_.find(identifier);
    // Hands out the most recently pooled marker, or nullptr for an unknown identifier or an empty
    // pool.
    if (it == pool_.end() || it->second.empty()) return nullptr;
    auto view = it->second.back();
    it->second.pop_back();
    return view;
}

void MapView::selectAnnotation_animated(const std::shared_ptr<MapAnnotation>& annotation, bool) {
    auto view = viewForAnnotation(annotation.get());
    // Without a marker, or when already selected, nothing changes and the delegate is not told;
    // the animated flag is unused.
    if (!view || view->isSelected()) return;
    view->setSelected(true);
    selected_.push_back(annotation);
    fnd::withDelegate(delegate_,
                      [&](MapViewDelegate& d) { d.mapView_didSelectAnnotationView(*this, *view); });
}

void MapView::deselectAnnotation_animated(const MapAnnotation* annotation, bool) {
    auto view = viewForAnnotation(annotation);
    if (!view || !view->isSelected()) return;
    view->setSelected(false);
    std::erase_if(selected_, [&](const auto& a) { return a.get() == annotation; });
    fnd::withDelegate(
        delegate_, [&](MapViewDelegate& d) { d.mapView_didDeselectAnnotationView(*this, *view); });
}

gfx::Point MapView::convertCoordinate_toPointToView(LocationCoordinate2D c,
                                                    const View* view) const {
    gfx::Rect b = bounds();
    // A zero or negative span counts as 1, so the divisions below never divide by zero.
    double lat = region_.span.latitudeDelta > 0 ? region_.span.latitudeDelta : 1;
    double lon = region_.span.longitudeDelta > 0 ? region_.span.longitudeDelta : 1;
    // Longitude grows to the right and latitude grows upward, hence the minus. Example: 320x320
    // bounds, centre (39.9,116.4), span 0.1: coordinate (39.95,116.45) gives x = 160 + 0.5*320 =
    // 320 and y = 160 - 160 = 0.
    gfx::Point p{float(b.midX() + (c.longitude - region_.center.longitude) / lon * b.width()),
                 float(b.midY() - (c.latitude - region_.center.latitude) / lat * b.height())};
    return view ? convertPoint_toView(p, view) : p;
}

void MapView::layoutSubviews() {
    for (auto& [annotation, view] : views_) {
        gfx::Point p = convertCoordinate_toPointToView(annotation->coordinate, nullptr);
        gfx::Point offset = view->centerOffset();
        gfx::Size s = view->bounds().size;
        // A pin stands on its point; a picture is centred on it.
        float dy = view->image() ? 0 : -s.height / 2;
        // For the default 16x32 pin, raising it by 16 puts the needle's bottom on the point;
        // centerOffset is added last.
        view->setCenter({p.x + offset.x, p.y + dy + offset.y});
    }
}

void MapView::drawRect(gfx::Context& ctx, const gfx::Rect&) {
    gfx::Rect b = bounds();
    ctx.setFillColor(gfx::Color::white(1, 0.6f));
    // One-point translucent white lines every 40 points from the top-left, drawn over the
    // background colour.
    for (float x = b.minX(); x < b.maxX(); x += 40)
        ctx.fillRect({x, b.minY(), 1, b.height()});
    for (float y = b.minY(); y < b.maxY(); y += 40)
        ctx.fillRect({b.minX(), y, b.width(), 1});
}

}  // namespace ui
