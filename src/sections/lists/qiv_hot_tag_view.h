#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "sections/lists/qiv_tag_view.h"
#include "ui/view.h"

namespace zorvan {

// Told which tile (1000-1005) was tapped.
class qiv_hot_tag_delegate {
  public:
    virtual ~qiv_hot_tag_delegate() = default;
    virtual void qiv_hot_select_key(int key) { (void)key; }
};

// The home grid: six tiles in the photographer layout and six in the model layout, one set
// shown at a time. 640 by 610 design units.
class qiv_hot_tag_view : public ui::View {
  public:
    using Tiles = std::map<int, std::shared_ptr<qiv_tag_view>>;
    static constexpr float kDesignHeight = 610;

    using ui::View::View;

    void initWithFrame(const gfx::Rect& frame);
    // `info` is the home model's dictionary; tiles without data keep what they show.
    void refresh_hot_camera_tag_by_info_isModel(const nlohmann::json& info, bool isModel);
    void select_idx(ui::Control& sender);

    const std::vector<int>& keys() const { return keys_; }
    const Tiles& camera_tiles() const { return camera_; }
    const Tiles& model_tiles() const { return model_; }
    std::weak_ptr<qiv_hot_tag_delegate> tag_delegate() const { return delegate_; }
    void setTag_delegate(std::weak_ptr<qiv_hot_tag_delegate> value) {
        delegate_ = std::move(value);
    }

    // One row of a layout table, in design units.
    struct TileRow;

  private:
    void addTiles(const TileRow* rows, Tiles& into);

    std::vector<int> keys_;
    Tiles camera_;
    Tiles model_;
    std::weak_ptr<qiv_hot_tag_delegate> delegate_;
};

}  // namespace zorvan
