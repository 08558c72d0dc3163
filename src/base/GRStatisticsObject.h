#pragma once

#include <string>

#include "fnd/object.h"

namespace zorvan {

// One page statistics record as the statistics data centre hands it to GRStatisticsUtility.
// lastTemplateId, myUserId and addTime are not filled: the user and the time are added when the
// line is written. The empty text means "no value".
class GRStatisticsObject : public fnd::Object {
  public:
    const std::string& pageId() const { return pageId_; }
    void setPageId(std::string value) { pageId_ = std::move(value); }
    const std::string& templateId() const { return templateId_; }
    void setTemplateId(std::string value) { templateId_ = std::move(value); }
    const std::string& lastTemplateId() const { return lastTemplateId_; }
    void setLastTemplateId(std::string value) { lastTemplateId_ = std::move(value); }
    const std::string& dmId() const { return dmId_; }
    void setDmId(std::string value) { dmId_ = std::move(value); }
    const std::string& myUserId() const { return myUserId_; }
    void setMyUserId(std::string value) { myUserId_ = std::move(value); }
    const std::string& vId() const { return vId_; }
    void setVId(std::string value) { vId_ = std::move(value); }
    const std::string& jigouId() const { return jigouId_; }
    void setJigouId(std::string value) { jigouId_ = std::move(value); }
    const std::string& rm() const { return rm_; }
    void setRm(std::string value) { rm_ = std::move(value); }
    const std::string& addTime() const { return addTime_; }
    void setAddTime(std::string value) { addTime_ = std::move(value); }

  private:
    std::string pageId_;
    std::string templateId_;
    std::string lastTemplateId_;
    std::string dmId_;
    std::string myUserId_;
    std::string vId_;
    std::string jigouId_;
    std::string rm_;
    std::string addTime_;
};

}  // namespace zorvan
