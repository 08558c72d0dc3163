#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The pending click: the statistics ids of the item the user tapped last.
class QVStatisticsDTO : public fnd::Object {
  public:
    const std::string& pageId() const { return pageId_; }
    void setPageId(std::string value) { pageId_ = std::move(value); }
    const std::string& templateId() const { return templateId_; }
    void setTemplateId(std::string value) { templateId_ = std::move(value); }
    const std::string& vId() const { return vId_; }
    void setVId(std::string value) { vId_ = std::move(value); }
    const std::string& jigouId() const { return jigouId_; }
    void setJigouId(std::string value) { jigouId_ = std::move(value); }
    const std::string& rm() const { return rm_; }
    void setRm(std::string value) { rm_ = std::move(value); }

  private:
    std::string pageId_;
    std::string templateId_;
    std::string vId_;
    std::string jigouId_;
    std::string rm_;
};

// Ties a tap to the next page: holds the pending click, the current page id, the dmid carried
// over into the following records and the referrer module id (the module of the click that led
// to the current screen), and knows the page id and module id of each screen class. The empty
// text means "none". Used on the main thread; the properties are guarded all the same.
class QVStatisticsDataCenter : public fnd::Object {
  public:
    static std::shared_ptr<QVStatisticsDataCenter> shareInstance();
    // A fresh instance with no state (tests).
    static void release_instance();

    std::string pageId() const;
    void setPageId(std::string pageId);
    std::string dmid() const;
    void setDmid(std::string dmid);
    std::string rmid() const;
    void setRmid(std::string rmid);
    std::shared_ptr<QVStatisticsDTO> dto() const;
    void setDto(std::shared_ptr<QVStatisticsDTO> dto);

    // The pending click's module id becomes the referrer module id (when it has one).
    static void saveRmid();
    // Drops the pending click and the page id.
    static void clearInfoExceptDmidAndRmid();
    // Writes the pending click as a page statistics record with the current dmid and page id,
    // makes its module id the referrer module id, and drops the click and the page id.
    static void postStatistics();

    // The tables, by the class name of the actual screen object (a subclass is not found under
    // its own name).
    static std::optional<std::string> pidForUIViewControllerClassName(const std::string& name);
    // "122" followed by the module code.
    static std::optional<std::string> midForUIViewControllerClassName(const std::string& name);
    static std::optional<std::string> ctl_for_pid_key(const std::string& pageId);

  private:
    mutable std::mutex mutex_;
    std::string pageId_;
    std::string dmid_;
    std::string rmid_;
    std::shared_ptr<QVStatisticsDTO> dto_;
};

}  // namespace zorvan
