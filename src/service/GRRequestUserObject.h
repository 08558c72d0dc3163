#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/GRUserObject.h"

namespace zorvan {

// A list of users with its heading: one ranked list of the hot data, a rank list page, or a
// search result with its recommended users.
class GRRequestUserObject : public fnd::Object {
  public:
    using Users = std::vector<std::shared_ptr<GRUserObject>>;

    const Users& userObjectArray() const { return userObjectArray_; }
    Users& userObjectArray() { return userObjectArray_; }
    void setUserObjectArray(Users value) { userObjectArray_ = std::move(value); }
    const std::string& rankName() const { return rankName_; }
    void setRankName(std::string value) { rankName_ = std::move(value); }
    // The query that opens the whole list.
    const std::string& moreListTapUrl() const { return moreListTapUrl_; }
    void setMoreListTapUrl(std::string value) { moreListTapUrl_ = std::move(value); }
    const std::string& queryIconName() const { return queryIconName_; }
    void setQueryIconName(std::string value) { queryIconName_ = std::move(value); }
    const std::string& aboutTapUrlStr() const { return aboutTapUrlStr_; }
    void setAboutTapUrlStr(std::string value) { aboutTapUrlStr_ = std::move(value); }
    // The number of matches of a search, as the service sent it.
    const std::string& requestTotalLimit() const { return requestTotalLimit_; }
    void setRequestTotalLimit(std::string value) { requestTotalLimit_ = std::move(value); }
    const Users& recommendUserObjectArray() const { return recommendUserObjectArray_; }
    Users& recommendUserObjectArray() { return recommendUserObjectArray_; }
    void setRecommendUserObjectArray(Users value) { recommendUserObjectArray_ = std::move(value); }
    const std::string& dmId() const { return dmId_; }
    void setDmId(std::string value) { dmId_ = std::move(value); }
    const std::string& templateId() const { return templateId_; }
    void setTemplateId(std::string value) { templateId_ = std::move(value); }

    // Keyed-archive fields, the users nested as their own archives.
    nlohmann::json encode() const;
    static std::shared_ptr<GRRequestUserObject> decode(const nlohmann::json& fields);

  private:
    Users userObjectArray_;
    std::string rankName_;
    std::string moreListTapUrl_;
    std::string queryIconName_;
    std::string aboutTapUrlStr_;
    std::string requestTotalLimit_;
    Users recommendUserObjectArray_;
    std::string dmId_;
    std::string templateId_;
};

}  // namespace zorvan
