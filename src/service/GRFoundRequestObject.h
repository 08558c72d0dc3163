#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/GRAdRequestObject.h"
#include "service/GRStyleRequestObject.h"
#include "service/GRTopicRequestObject.h"

namespace zorvan {

// The discover page: its styles, advertisements and topics. A part the service did not send
// as a list stays unset (nullopt), which is not the same as an empty list.
class GRFoundRequestObject : public fnd::Object {
  public:
    using Styles = std::vector<std::shared_ptr<GRStyleRequestObject>>;
    using Ads = std::vector<std::shared_ptr<GRAdRequestObject>>;
    using Topics = std::vector<std::shared_ptr<GRTopicRequestObject>>;

    const std::optional<Styles>& styleReqObjectArr() const { return styleReqObjectArr_; }
    void setStyleReqObjectArr(std::optional<Styles> value) {
        styleReqObjectArr_ = std::move(value);
    }
    const std::optional<Ads>& adReqObjectArr() const { return adReqObjectArr_; }
    void setAdReqObjectArr(std::optional<Ads> value) { adReqObjectArr_ = std::move(value); }
    const std::optional<Topics>& topicReqObjectArr() const { return topicReqObjectArr_; }
    void setTopicReqObjectArr(std::optional<Topics> value) {
        topicReqObjectArr_ = std::move(value);
    }
    const std::string& topicTitle() const { return topicTitle_; }
    void setTopicTitle(std::string value) { topicTitle_ = std::move(value); }
    const std::string& moreTopicUrlStr() const { return moreTopicUrlStr_; }
    void setMoreTopicUrlStr(std::string value) { moreTopicUrlStr_ = std::move(value); }

    // Keyed-archive fields; an unset list is left out and reads back unset.
    nlohmann::json encode() const;
    static std::shared_ptr<GRFoundRequestObject> decode(const nlohmann::json& fields);

  private:
    std::optional<Styles> styleReqObjectArr_;
    std::optional<Ads> adReqObjectArr_;
    std::optional<Topics> topicReqObjectArr_;
    std::string topicTitle_;
    std::string moreTopicUrlStr_;
};

}  // namespace zorvan
