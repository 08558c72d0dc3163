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
// Each field has a reader named after it and a "set_" setter.
class qiv_info_unit : public fnd::Object {
  public:
    using Text = std::optional<std::string>;

    // Texts and pictures in the order head picture path, upper text, lower text, right
    // picture, left picture, money, money-down, caption; then the background and the links.
    // Any text may be none.
    void
    init_with_header_with_up_with_down_right_with_left_img_with_money_with_money_down_with_tools_with_bg_color_with_url_with_wifi_url(
        Text headerImgPath, Text up, Text down, Text rightImg, Text leftImg, Text money,
        Text moneyDown, Text tools, gfx::Color bg, Text url, Text wifiUrl);
    // make + the initialiser above.
    static std::shared_ptr<qiv_info_unit> create(Text headerImgPath, Text up, Text down,
                                                 Text rightImg, Text leftImg, Text money,
                                                 Text moneyDown, Text tools, gfx::Color bg,
                                                 Text url, Text wifiUrl);
    // Frames in the order upper text, lower text, right picture, head picture, left picture,
    // caption, money, money-down; then the row height and the separator.
    void
    set_up_rect_set_down_rect_right_rect_h_rect_l_rect_t_rect_money_rect_m_d_rect_c_height_sep_rect(
        gfx::Rect up, gfx::Rect down, gfx::Rect right, gfx::Rect header, gfx::Rect left,
        gfx::Rect tool, gfx::Rect money, gfx::Rect moneyDown, float height, gfx::Rect sep);

    const Text& _header_img_path() const { return headerImgPath_; }
    void set_header_img_path(Text value) { headerImgPath_ = std::move(value); }
    const Text& _up_text() const { return upText_; }
    void set_up_text(Text value) { upText_ = std::move(value); }
    const Text& _down_text() const { return downText_; }
    void set_down_text(Text value) { downText_ = std::move(value); }
    const Text& _right_btn() const { return rightBtn_; }
    void set_right_btn(Text value) { rightBtn_ = std::move(value); }
    const Text& _left_img() const { return leftImg_; }
    void set_left_img(Text value) { leftImg_ = std::move(value); }
    const Text& _money() const { return money_; }
    void set_money(Text value) { money_ = std::move(value); }
    const Text& _money_down() const { return moneyDown_; }
    void set_money_down(Text value) { moneyDown_ = std::move(value); }
    const Text& _tools() const { return tools_; }
    void set_tools(Text value) { tools_ = std::move(value); }
    const Text& _url() const { return url_; }
    void set_url(Text value) { url_ = std::move(value); }
    const Text& _wifi_url() const { return wifiUrl_; }
    void set_wifi_url(Text value) { wifiUrl_ = std::move(value); }
    gfx::Color _bg_color() const { return bgColor_; }
    void set_bg_color(gfx::Color value) { bgColor_ = value; }
    gfx::Rect _up_rect() const { return upRect_; }
    void set_up_rect(gfx::Rect value) { upRect_ = value; }
    gfx::Rect _down_rect() const { return downRect_; }
    void set_down_rect(gfx::Rect value) { downRect_ = value; }
    gfx::Rect _right_rect() const { return rightRect_; }
    void set_right_rect(gfx::Rect value) { rightRect_ = value; }
    gfx::Rect _header_rect() const { return headerRect_; }
    void set_header_rect(gfx::Rect value) { headerRect_ = value; }
    gfx::Rect _left_rect() const { return leftRect_; }
    void set_left_rect(gfx::Rect value) { leftRect_ = value; }
    gfx::Rect _tool_rect() const { return toolRect_; }
    void set_tool_rect(gfx::Rect value) { toolRect_ = value; }
    gfx::Rect _money_rect() const { return moneyRect_; }
    void set_money_rect(gfx::Rect value) { moneyRect_ = value; }
    gfx::Rect _money_down_rect() const { return moneyDownRect_; }
    void set_money_down_rect(gfx::Rect value) { moneyDownRect_ = value; }
    gfx::Rect _sep_rect() const { return sepRect_; }
    void set_sep_rect(gfx::Rect value) { sepRect_ = value; }
    float _cell_height() const { return cellHeight_; }
    void set_cell_height(float value) { cellHeight_ = value; }

  private:
    Text headerImgPath_;
    Text upText_;
    Text downText_;
    Text rightBtn_;
    Text leftImg_;
    Text money_;
    Text moneyDown_;
    Text tools_;
    Text url_;
    Text wifiUrl_;
    gfx::Color bgColor_ = gfx::Color::whiteColor();
    gfx::Rect upRect_;
    gfx::Rect downRect_;
    gfx::Rect rightRect_;
    gfx::Rect headerRect_;
    gfx::Rect leftRect_;
    gfx::Rect toolRect_;
    gfx::Rect moneyRect_;
    gfx::Rect moneyDownRect_;
    gfx::Rect sepRect_;
    float cellHeight_ = 0;
};

}  // namespace zorvan
