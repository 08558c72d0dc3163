#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "gfx/color.h"
#include "gfx/geometry.h"

namespace zorvan {

// One row of the Mine page: its texts, picture names, link pair, background and the frames of
// every part, in screen points. A missing text or picture hides that part of the cell. The page
// changes the texts, the money and the links after creation; the cell only applies them.
class qiv_info_unit : public fnd::Object {
  public:
    using Text = std::optional<std::string>;

    static std::shared_ptr<qiv_info_unit> create(Text headerImgPath, Text up, Text down,
                                                 Text rightImg, Text leftImg, Text money,
                                                 Text moneyDown, Text tools, gfx::Color bg,
                                                 Text url, Text wifiUrl);
    // Frames in the order upper text, lower text, right picture, head picture, left picture,
    // caption, money, money-down; then the row height and the separator.
    void set_rects(gfx::Rect up, gfx::Rect down, gfx::Rect right, gfx::Rect header, gfx::Rect left,
                   gfx::Rect tool, gfx::Rect money, gfx::Rect moneyDown, float height,
                   gfx::Rect sep);

    Text header_img_path;
    Text up_text;
    Text down_text;
    Text right_btn;
    Text left_img;
    Text money;
    Text money_down;
    Text tools;
    Text url;
    Text wifi_url;
    gfx::Color bg_color = gfx::Color::whiteColor();

    gfx::Rect up_rect;
    gfx::Rect down_rect;
    gfx::Rect right_rect;
    gfx::Rect header_rect;
    gfx::Rect left_rect;
    gfx::Rect tool_rect;
    gfx::Rect money_rect;
    gfx::Rect money_down_rect;
    gfx::Rect sep_rect;
    float cell_height = 0;
};

}  // namespace zorvan
