#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "gfx/geometry.h"
#include "sections/chat/NSBubbleData.h"

namespace zorvan {

// The measured layout of one bubble row, made by the bubble table at every reload so that the
// cells never measure text themselves. Frames of a card are in the row (cardFrame) or in the
// card (the other three).
class NSBubbleDataInternal : public fnd::Object {
  public:
    std::shared_ptr<NSBubbleData> data;  // shared with the data source
    std::optional<std::string> header;   // the time label text, none without one
    float height = 0;                    // whole row: time band, bubble and margins
    gfx::Size labelSize;                 // text and notice bubbles
    gfx::Rect cardFrame;
    gfx::Rect cardTopFrame;
    gfx::Rect cardMoneyFrame;
    gfx::Rect cardTitleFrame;
};

}  // namespace zorvan
