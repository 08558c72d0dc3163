/*
 * Checks that a MapView keeps the region it is given, places annotation views on their
 * coordinates, and selects, removes and reuses them. A Regions delegate logs region and selection
 * callbacks so their order and count can be compared. The conversion from coordinate to point
 * relies on the map having been laid out first.
 */
#include "ui/map_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_test.h"

namespace {

using zorvan::testing::UiTest;

class MapViewTest : public UiTest {};

// Delegate that logs each callback; the "did" entry carries the centre latitude truncated to a
// whole number.
class Regions : public ui::MapViewDelegate {
  public:
    std::vector<std::string> events;
    void mapView_regionWillChangeAnimated(ui::MapView&, bool) override { events.push_back("will"); }
    void mapView_regionDidChangeAnimated(ui::MapView& m, bool) override {
        events.push_back("did " + std::to_string(int(m.centerCoordinate().latitude)));
    }
    void mapView_didSelectAnnotationView(ui::MapView&, ui::MapAnnotationView& v) override {
        events.push_back("select " + v.annotation()->title);
    }
};

TEST_F(MapViewTest, KeepsTheRegionAndPlacesMarkers) {
    auto map = add<ui::MapView>({0, 0, 200, 200});
    auto regions = std::make_shared<Regions>();
    map->setDelegate(regions);
    // The region is centred on latitude 30, longitude 120, with a span of 2 by 2.
    map->setRegion({{30, 120}, {2, 2}});
    auto studio = std::make_shared<ui::MapAnnotation>();
    studio->coordinate = {30.5, 120.5};
    studio->title = "Studio";
    map->addAnnotation(studio);
    map->layoutIfNeeded();
    // A quarter of the span north-east of the centre; a pin stands on its point.
    EXPECT_EQ(map->convertCoordinate_toPointToView(studio->coordinate, nullptr),
              gfx::Point(150, 50));
    auto pin = map->viewForAnnotation(studio.get());
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->frame().maxY(), 50);
    map->selectAnnotation_animated(studio, false);
    map->removeAnnotation(studio.get());
    EXPECT_TRUE(map->annotations().empty());
    EXPECT_TRUE(map->selectedAnnotations().empty());
    // The removed annotation's view goes back into the reuse queue under "pin".
    EXPECT_EQ(map->dequeueReusableAnnotationViewWithIdentifier("pin"), pin);
    // One region change produces exactly one will/did pair. Removing the selected annotation adds
    // no entry to this log.
    EXPECT_EQ(regions->events, (std::vector<std::string>{"will", "did 30", "select Studio"}));
}

}  // namespace
