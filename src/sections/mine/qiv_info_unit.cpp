/*
 * Fills one qiv_info_unit through three routines. The initialiser moves each optional text into
 * its field and copies the colour. create builds the object and then runs that initialiser. The
 * frame setter stores the part frames, the row height and the separator in one call. A unit made
 * by create keeps default frames and a height of 0 until the frame setter runs.
 */
#include "sections/mine/qiv_info_unit.h"

namespace zorvan {

void qiv_info_unit::
    init_with_header_with_up_with_down_right_with_left_img_with_money_with_money_down_with_tools_with_bg_color_with_url_with_wifi_url(
        Text headerImgPath, Text up, Text down, Text rightImg, Text leftImg, Text money,
        Text moneyDown, Text tools, gfx::Color bg, Text url, Text wifiUrl) {
    // All ten text parameters share one optional string type, so two texts swapped at a call site
    // still compile; only the parameter order decides which field gets which.
    headerImgPath_ = std::move(headerImgPath);
    upText_ = std::move(up);
    downText_ = std::move(down);
    rightBtn_ = std::move(rightImg);
    leftImg_ = std::move(leftImg);
    money_ = std::move(money);
    moneyDown_ = std::move(moneyDown);
    tools_ = std::move(tools);
    bgColor_ = bg;
    url_ = std::move(url);
    wifiUrl_ = std::move(wifiUrl);
}

std::shared_ptr<qiv_info_unit> qiv_info_unit::create(Text headerImgPath, Text up, Text down,
                                                     Text rightImg, Text leftImg, Text money,
                                                     Text moneyDown, Text tools, gfx::Color bg,
                                                     Text url, Text wifiUrl) {
    auto unit = fnd::make<qiv_info_unit>();
    unit->init_with_header_with_up_with_down_right_with_left_img_with_money_with_money_down_with_tools_with_bg_color_with_url_with_wifi_url(
        std::move(headerImgPath), std::move(up), std::move(down), std::move(rightImg),
        std::move(leftImg), std::move(money), std::move(moneyDown), std::move(tools), bg,
        std::move(url), std::move(wifiUrl));
    return unit;
}

void qiv_info_unit::
    set_up_rect_set_down_rect_right_rect_h_rect_l_rect_t_rect_money_rect_m_d_rect_c_height_sep_rect(
        gfx::Rect up, gfx::Rect down, gfx::Rect right, gfx::Rect header, gfx::Rect left,
        gfx::Rect tool, gfx::Rect money, gfx::Rect moneyDown, float height, gfx::Rect sep) {
    // The frame order differs from the initialiser's text order: the head frame comes fourth here,
    // and the caption frame comes before the money frames.
    upRect_ = up;
    downRect_ = down;
    rightRect_ = right;
    headerRect_ = header;
    leftRect_ = left;
    toolRect_ = tool;
    moneyRect_ = money;
    moneyDownRect_ = moneyDown;
    cellHeight_ = height;
    sepRect_ = sep;
}

}  // namespace zorvan
