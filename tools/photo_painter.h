#pragma once

#include <cstdint>

#include "gfx/color.h"
#include "gfx/image.h"

// Paints pictures that read as photographs at a glance, for the demo service and the tests:
// portrait-like heads in soft light before a blurred background, and scenes with depth, haze,
// light and grain. Every picture is a pure function of its options, so a redraw gives the same
// bytes and a test can ask for the picture the demo shows.
namespace zorvan::tools {

struct PortraitLook {
    gfx::Color skin = gfx::Color::rgb255(236, 196, 170);
    gfx::Color hair = gfx::Color::rgb255(40, 28, 24);
    gfx::Color clothes = gfx::Color::rgb255(230, 230, 235);
    gfx::Color backdropTop = gfx::Color::rgb255(200, 210, 225);
    gfx::Color backdropBottom = gfx::Color::rgb255(120, 130, 150);
    bool longHair = true;
    float lightFromLeft = 1;  // 1: key light from the left, -1: from the right
    float headX = 0.5f;       // the face's centre across the picture, 0..1
    std::uint32_t seed = 1;   // places the background's lights and the grain
};

enum class SceneKind {
    SunsetLake,    // a low sun over hills and a lake
    MorningHills,  // blue hills fading into haze
    Beach,         // sea, surf and sand under a bright sky
    CityNight,     // street lights out of focus, buildings and a wet street
    Meadow,        // a flower field running into the distance
    Studio,        // a seamless backdrop lit from one side
};

struct SceneLook {
    SceneKind kind = SceneKind::SunsetLake;
    bool figure = false;    // a person standing in the scene, as in a shoot
    float figureX = 0.62f;  // where the person stands, 0..1
    gfx::Color dress = gfx::Color::rgb255(245, 242, 235);
    std::uint32_t seed = 1;
};

// Pixel sizes; the pictures are opaque.
gfx::ImagePtr paintPortrait(int width, int height, const PortraitLook& look);
gfx::ImagePtr paintScene(int width, int height, const SceneLook& look);

}  // namespace zorvan::tools
