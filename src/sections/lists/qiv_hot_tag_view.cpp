/*
 * Builds the home grid and keeps it in step with the model's dictionary. initWithFrame fills keys_
 * with 1000 to 1005, then makes a tile per key from each layout table, so every key owns a
 * photographer tile and a model tile at the same place. A refresh shows one tile of each pair and
 * copies that key's dictionary into it. A tap reports the tile's tag, which is its key.
 */
#include "sections/lists/qiv_hot_tag_view.h"

#include "fnd/json.h"
#include "sections/lists/qiv_hot_tag_model.h"

namespace zorvan {

// The icon and label rects go to the tile factory with the frame. A centred icon in a 305 wide
// tile sits at x (305 - 80) / 2 = 112.5.
struct qiv_hot_tag_view::TileRow {
    gfx::Rect frame;
    gfx::Rect icon;
    gfx::Rect label;
    float fontSize;
    int align;  // 1 centre, 0 left
    const char* picture;
};

namespace {

// Row i serves key 1000 + i. The two 305 squares sit diagonally, and each column spans 10 + 305 +
// 10 + 305 + 10 = 640 across.
const qiv_hot_tag_view::TileRow kHotCameraRows[qiv_hot_tag_model::kTileCount] = {
    {{10, 10, 305, 305}, {112.5f, 80, 80, 80}, {0, 200, 305, 37}, 36, 1, "camera_need.png"},
    {{325, 10, 305, 140}, {20, 30, 80, 80}, {120, 0, 185, 140}, 32, 0, "camera_third.png"},
    {{10, 325, 305, 140}, {20, 30, 80, 80}, {120, 0, 185, 140}, 32, 0, "camera_recomment.png"},
    {{325, 160, 305, 305}, {112.5f, 80, 80, 80}, {0, 200, 305, 37}, 36, 1, "camera_hot.png"},
    {{10, 475, 305, 120}, {20, 20, 80, 80}, {120, 0, 185, 120}, 32, 0, "camera_hot_model.png"},
    {{325, 475, 305, 120}, {20, 20, 80, 80}, {120, 0, 185, 120}, 32, 0, "camera_found.png"},
};

// A 620 wide banner, two half-width tiles, then three 200 squares: 10 + 200 + 10 + 200 + 10 + 200
// + 10 = 640.
const qiv_hot_tag_view::TileRow kHotModelRows[qiv_hot_tag_model::kTileCount] = {
    {{10, 10, 620, 210}, {185, 65, 80, 80}, {275, 87, 200, 37}, 36, 0, "model_work.png"},
    {{10, 230, 305, 150}, {20, 35, 80, 80}, {120, 0, 185, 150}, 32, 0, "camera_sort.png"},
    {{325, 230, 305, 150}, {20, 35, 80, 80}, {120, 0, 185, 150}, 32, 0, "model_sort.png"},
    {{10, 390, 200, 200}, {60, 30, 80, 80}, {0, 140, 200, 30}, 28, 1, "model_inst.png"},
    {{220, 390, 200, 200}, {60, 30, 80, 80}, {0, 140, 200, 30}, 28, 1, "model_gl.png"},
    {{430, 390, 200, 200}, {60, 30, 80, 80}, {0, 140, 200, 30}, 28, 1, "model_zp.png"},
};

const qiv_hot_tag_view::TileRow* hotCameraRows() {
    return kHotCameraRows;
}
const qiv_hot_tag_view::TileRow* hotModelRows() {
    return kHotModelRows;
}

}  // namespace

void qiv_hot_tag_view::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    // keys_ must be filled first, because addTiles makes one tile per key and reads that many
    // rows.
    for (int k = 0; k < qiv_hot_tag_model::kTileCount; ++k)
        keys_.push_back(qiv_hot_tag_model::kFirstKey + k);
    // Model tiles come second so that each lies above the photographer tile at its place.
    addTiles(hotCameraRows(), camera_);
    addTiles(hotModelRows(), model_);
}

void qiv_hot_tag_view::addTiles(const TileRow* rows, Tiles& into) {
    auto me = self<qiv_hot_tag_view>();
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const auto& row = rows[i];
        auto tile = qiv_tag_view::get_instance_by_frame_icon_frame_label_frame_align(
            row.frame, row.icon, row.label, row.align);
        tile->setClipsToBounds(true);
        tile->layer().setCornerRadius(4);
        tile->set_font_size(row.fontSize);
        tile->set_icon(row.picture);
        tile->setTag(keys_[i]);
        // All tiles share one action; select_idx tells them apart by the tag set above.
        tile->addTarget(me, &qiv_hot_tag_view::select_idx, ui::ControlEvent::TouchUpInside);
        into[keys_[i]] = tile;
        addSubview(tile);
    }
}

void qiv_hot_tag_view::refresh_hot_camera_tag_by_info_isModel(const nlohmann::json& info,
                                                              bool isModel) {
    for (int key : keys_) {
        // Once initWithFrame has run, every key is in both maps, so at() finds it.
        const auto& shown = isModel ? model_.at(key) : camera_.at(key);
        const auto& other = isModel ? camera_.at(key) : model_.at(key);
        shown->setHidden(false);
        other->setHidden(true);
        // Entries are looked up by the key as text, 1000 as "1000". A missing or non-object entry
        // leaves the tile's content alone, but its visibility is already switched.
        const auto& tile = fnd::json::member(info, std::to_string(key));
        if (!tile.is_object()) continue;
        auto text = [&](const char* entry) { return fnd::json::text(tile, entry); };
        shown->refresh_view_by_word_icon_bg_over_bg_col_text_color(
            text(qiv_hot_tag_model::kWord), text(qiv_hot_tag_model::kIcon),
            text(qiv_hot_tag_model::kBgColor), text(qiv_hot_tag_model::kBgOverColor),
            text(qiv_hot_tag_model::kTextColor));
        // The badge gets a value only when kRecomNum is present; otherwise an empty optional is
        // passed.
        std::optional<std::string> badge;
        if (tile.contains(qiv_hot_tag_model::kRecomNum)) badge = text(qiv_hot_tag_model::kRecomNum);
        shown->refresh_view_by_recom_num(badge);
    }
}

void qiv_hot_tag_view::select_idx(ui::Control& sender) {
    const int key = sender.tag();
    // The tile's tool view is hidden before the delegate hears of the tap.
    if (auto* tile = dynamic_cast<qiv_tag_view*>(&sender); tile && tile->tool_view())
        tile->tool_view()->setHidden(true);
    fnd::withDelegate(delegate_, [key](auto& d) { d.qiv_hot_select_key(key); });
}

}  // namespace zorvan
