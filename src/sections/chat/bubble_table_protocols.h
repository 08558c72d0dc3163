#pragma once

#include <memory>
#include <string>

#include "gfx/image.h"

namespace ui {
class ImageView;
}

namespace zorvan {

class NSBubbleData;
class Quillan;

// Supplier of the bubble records of a bubble table; row 0 is the top row.
class QuillanDataSource {
  public:
    virtual ~QuillanDataSource() = default;
    virtual int rowsForBubbleTable(Quillan& table) = 0;
    virtual std::shared_ptr<NSBubbleData> bubbleTableView_dataForRow(Quillan& table, int row) = 0;
};

// What the bubble table reports to its screen. The taps that carry a link or a file come with
// their value unchanged; the screen (and the link router) decide what they may open.
class bubble_table_view_delegate {
  public:
    virtual ~bubble_table_view_delegate() = default;
    // A voice bubble whose file is here: its path, the view that plays the animation, the key.
    virtual void play_mp3_with_path_withAnimation_with_key(
        const std::string& /*path*/, const std::shared_ptr<ui::ImageView>& /*animation*/,
        const std::string& /*key*/) {}
    virtual void show_img_with_path(const std::string& /*bigPicture*/) {}
    virtual void select_web_with_url(const std::string& /*url*/) {}
    // A pull past the top asks for older messages.
    virtual void show_more_info() {}
    virtual void select_header_with_mine() {}
    virtual void select_header_with_else() {}
};

// What a bubble cell reports to its table.
class bubble_cell_delegate {
  public:
    virtual ~bubble_cell_delegate() = default;
    virtual void select_mp3_path_withAnimation_with_key(
        const std::string& /*path*/, const std::shared_ptr<ui::ImageView>& /*animation*/,
        const std::string& /*key*/) {}
    virtual void select_img_path(const std::string& /*bigPicture*/) {}
    virtual void select_web_with_url(const std::string& /*url*/) {}
    virtual void select_header_with_mine() {}
    virtual void select_header_with_else() {}
    virtual void refresh_tbl() {}
};

// The head pictures a cell shows; nullptr falls back to the bundle's default head.
class bubble_send_rec_icon_delegate {
  public:
    virtual ~bubble_send_rec_icon_delegate() = default;
    virtual gfx::ImagePtr rec_icon_image() { return nullptr; }
    virtual gfx::ImagePtr send_icon_image() { return nullptr; }
};

}  // namespace zorvan
