#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "gfx/geometry.h"
#include "gfx/image.h"
#include "ui/table_view_cell.h"

namespace ui {
class Button;
}  // namespace ui

namespace zorvan {

// Told the link of the tapped button of the three-button row.
class qivMyInfoTheThreeButtonCellDelegate {
  public:
    virtual ~qivMyInfoTheThreeButtonCellDelegate() = default;
    virtual void catchOneOfThreeButtonURL_andWifiURL(const std::optional<std::string>& /*url*/,
                                                     const std::optional<std::string>& /*wifi*/) {}
};

// The photographer's row of three picture buttons with count badges and captions. Each button
// has a clear touch area 60 points wider and taller than its picture, so a tap beside the
// picture still counts. A tap reports the button's link (never a Wi-Fi link) to the delegate.
class qivMyInfoTheThreeButtonCell : public ui::TableViewCell {
  public:
    static constexpr float kTouchMargin = 60;

    static std::shared_ptr<qivMyInfoTheThreeButtonCell> create(std::string reuseIdentifier);

    // Adds the picture button and its touch area with the tag, centred at the point, and a
    // badge with the count unless it is missing or "0". The link is kept for the tag.
    void creatButtonWithImage_andCenter_andSize_andURL_andWifiURL_andConnerNumber_andTag(
        gfx::ImagePtr image, gfx::Point center, gfx::Size size,
        const std::optional<std::string>& url, const std::optional<std::string>& wifiUrl,
        const nlohmann::json& count, int tag);
    void creatLableWithText_andCenter_andSize(const std::string& text, gfx::Point center,
                                              gfx::Size size);
    // Target of both buttons of an entry.
    void openURL(ui::Button& button);

    void setDelegate(std::weak_ptr<qivMyInfoTheThreeButtonCellDelegate> d) {
        delegate_ = std::move(d);
    }
    const std::weak_ptr<qivMyInfoTheThreeButtonCellDelegate>& delegate() const { return delegate_; }
    // One slot per tag; a button made without a link has an empty slot.
    const std::vector<std::optional<std::string>>& allWebAddress() const { return allWebAddress_; }
    // The picture buttons in creation order.
    const std::vector<std::shared_ptr<ui::Button>>& pictureButtons() const { return pictures_; }

  private:
    std::weak_ptr<qivMyInfoTheThreeButtonCellDelegate> delegate_;
    std::vector<std::optional<std::string>> allWebAddress_;
    std::vector<std::shared_ptr<ui::Button>> pictures_;
};

}  // namespace zorvan
