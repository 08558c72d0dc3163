#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "gfx/text_measurer.h"

namespace fnd {
struct Notification;
}

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

namespace zorvan::card_parts {

// The card's blocks lay themselves out in the 640-wide design space and scale every value,
// vertical ones included, by the screen width over 640.
gfx::Rect rect(float x, float y, float w, float h);
float units(float value);
gfx::Font font(float designSize);

inline const gfx::Color kLineColor = gfx::Color::rgb255(200, 199, 204);
inline const gfx::Color kKeyColor = gfx::Color::rgb255(102, 102, 102);

std::shared_ptr<ui::Label> label(const gfx::Rect& frame, float designFontSize,
                                 const gfx::Color& color, gfx::TextAlignment alignment);
// Right-aligned grey key of a block's row.
std::shared_ptr<ui::Label> keyLabel(const gfx::Rect& frame);
// Left-aligned black value of a block's row.
std::shared_ptr<ui::Label> valueLabel(const gfx::Rect& frame);
std::shared_ptr<ui::View> line(const gfx::Rect& frame);
std::shared_ptr<ui::ImageView> picture(const gfx::Rect& frame, const std::string& name);

// The text, or "" for one the answer left out.
const std::string& text(const std::optional<std::string>& value);

// The badge picture of a credit grade 1, 2 or 3 ("<prefix>1.png" ...), or nullopt for any
// other value.
std::optional<std::string> gradePicture(const std::string& prefix, const std::string& grade);

// A remark starts at 160 units and wraps 30 units short of the right edge, the margin the keys
// keep on the left, so its text never runs to the edge of the screen.
constexpr float kRemarkWidth = 640 - 160 - 30;

// Size of a free remark in a value label's font wrapped into kRemarkWidth units, and the label's
// new frame; a block grows with it.
gfx::Size remarkSize(const std::optional<std::string>& remark);

// Runs `redraw` on the main queue after a picture announcement. The announced address's file is
// first read into the picture memory on a global queue, so the redraw on the main thread finds
// it decoded; an announcement without an address redraws at once. Any thread.
void redrawAfterAnnouncement(const fnd::Notification& announcement, std::function<void()> redraw);

}  // namespace zorvan::card_parts
