#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The statistics ids of one item that the service sent (a user in a list, an advertisement, a
// style, a topic). Records of the service client derive from it; the empty text means "no id".
class QVStatisticsObjectBase : public fnd::Object {
  public:
    const std::string& templateId() const { return templateId_; }
    void setTemplateId(std::string value) { templateId_ = std::move(value); }
    const std::string& dmId() const { return dmId_; }
    void setDmId(std::string value) { dmId_ = std::move(value); }
    const std::string& jigouId() const { return jigouId_; }
    void setJigouId(std::string value) { jigouId_ = std::move(value); }
    const std::string& vId() const { return vId_; }
    void setVId(std::string value) { vId_ = std::move(value); }
    const std::string& rmStr() const { return rmStr_; }
    void setRmStr(std::string value) { rmStr_ = std::move(value); }
    const std::string& pageId() const { return pageId_; }
    void setPageId(std::string value) { pageId_ = std::move(value); }

    // Sets the record's ids from an answer item's "dmid", "jid", "vid", "rm", "mid" and "pid",
    // each read as text (missing or null give ""). A null record is ignored.
    static void setStatisticsObject_withDic(const std::shared_ptr<QVStatisticsObjectBase>& object,
                                            const nlohmann::json& dic);

    // Keyed-archive fields: "templateId", "dmId", "jigouId", "vId", "rmStr", "pageId".
    // Subclasses add their own keys to these.
    virtual nlohmann::json encode() const;
    static std::shared_ptr<QVStatisticsObjectBase> decode(const nlohmann::json& fields);

  protected:
    // Reads the six ids back; a missing key leaves its id empty.
    void decodeStatistics(const nlohmann::json& fields);

  private:
    std::string templateId_;
    std::string dmId_;
    std::string jigouId_;
    std::string vId_;
    std::string rmStr_;
    std::string pageId_;
};

}  // namespace zorvan
