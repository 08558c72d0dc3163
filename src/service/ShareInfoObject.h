#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The texts for sharing a card.
class ShareInfoObject : public fnd::Object {
  public:
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> value) { title_ = std::move(value); }
    const std::optional<std::string>& content() const { return content_; }
    void setContent(std::optional<std::string> value) { content_ = std::move(value); }
    // The text of the micro-blog share.
    const std::optional<std::string>& sinaContent() const { return sinaContent_; }
    void setSinaContent(std::optional<std::string> value) { sinaContent_ = std::move(value); }
    const std::optional<std::string>& imageUrl() const { return imageUrl_; }
    void setImageUrl(std::optional<std::string> value) { imageUrl_ = std::move(value); }
    const std::optional<std::string>& tapUrl() const { return tapUrl_; }
    void setTapUrl(std::optional<std::string> value) { tapUrl_ = std::move(value); }
    const std::optional<std::string>& qrcodeUrl() const { return qrcodeUrl_; }
    void setQrcodeUrl(std::optional<std::string> value) { qrcodeUrl_ = std::move(value); }
    // A new record filled from its object of the card answer; a missing or null member
    // leaves its text unset. Anything but an object gives an empty record.
    static std::shared_ptr<ShareInfoObject> fromAnswer(const nlohmann::json& object);

  private:
    std::optional<std::string> title_;
    std::optional<std::string> content_;
    std::optional<std::string> sinaContent_;
    std::optional<std::string> imageUrl_;
    std::optional<std::string> tapUrl_;
    std::optional<std::string> qrcodeUrl_;
};

}  // namespace zorvan
