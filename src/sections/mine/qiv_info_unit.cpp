#include "sections/mine/qiv_info_unit.h"

namespace zorvan {

std::shared_ptr<qiv_info_unit> qiv_info_unit::create(Text headerImgPath, Text up, Text down,
                                                     Text rightImg, Text leftImg, Text money,
                                                     Text moneyDown, Text tools, gfx::Color bg,
                                                     Text url, Text wifiUrl) {
    auto unit = fnd::make<qiv_info_unit>();
    unit->header_img_path = std::move(headerImgPath);
    unit->up_text = std::move(up);
    unit->down_text = std::move(down);
    unit->right_btn = std::move(rightImg);
    unit->left_img = std::move(leftImg);
    unit->money = std::move(money);
    unit->money_down = std::move(moneyDown);
    unit->tools = std::move(tools);
    unit->bg_color = bg;
    unit->url = std::move(url);
    unit->wifi_url = std::move(wifiUrl);
    return unit;
}

void qiv_info_unit::set_rects(gfx::Rect up, gfx::Rect down, gfx::Rect right, gfx::Rect header,
                              gfx::Rect left, gfx::Rect tool, gfx::Rect money, gfx::Rect moneyDown,
                              float height, gfx::Rect sep) {
    up_rect = up;
    down_rect = down;
    right_rect = right;
    header_rect = header;
    left_rect = left;
    tool_rect = tool;
    money_rect = money;
    money_down_rect = moneyDown;
    cell_height = height;
    sep_rect = sep;
}

}  // namespace zorvan
