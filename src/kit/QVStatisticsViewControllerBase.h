#pragma once

#include <optional>
#include <string>

#include "ui/view_controller.h"

namespace zorvan {

// The base of every screen: reports a page event when the screen appears and a page statistics
// record when it disappears. A screen's page id and module id come from the data centre's
// tables by its class name unless it sets pid or mid itself; a section root sets isFirstLevel,
// which writes no record and clears the referrer module id.
class QVStatisticsViewControllerBase : public ui::ViewController {
  public:
    const std::optional<std::string>& pid() const { return pid_; }
    void setPid(std::optional<std::string> value) { pid_ = std::move(value); }
    const std::optional<std::string>& mid() const { return mid_; }
    void setMid(std::optional<std::string> value) { mid_ = std::move(value); }
    const std::optional<std::string>& dmid() const { return dmid_; }
    void setDmid(std::optional<std::string> value) { dmid_ = std::move(value); }
    const std::optional<std::string>& vid() const { return vid_; }
    void setVid(std::optional<std::string> value) { vid_ = std::move(value); }
    const std::optional<std::string>& jid() const { return jid_; }
    void setJid(std::optional<std::string> value) { jid_ = std::move(value); }
    const std::optional<std::string>& rm() const { return rm_; }
    void setRm(std::optional<std::string> value) { rm_ = std::move(value); }
    bool isFirstLevel() const { return isFirstLevel_; }
    void setIsFirstLevel(bool value) { isFirstLevel_ = value; }

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // pid, else the page table's entry for the class name; nullopt when neither is set.
    std::optional<std::string> getPid() const;
    // mid, else "122" and the module table's code for the class name; nullopt otherwise.
    std::optional<std::string> getMid() const;
    // Writes a page statistics record for these ids (none when mid, vid, jid and rm are all
    // empty); the page id then stays in the data centre until the next screen appears.
    void postWithPid_mid_dmid_vid_jid_rm(const std::optional<std::string>& pid,
                                         const std::optional<std::string>& mid,
                                         const std::optional<std::string>& dmid,
                                         const std::optional<std::string>& vid,
                                         const std::optional<std::string>& jid,
                                         const std::optional<std::string>& rm);

  private:
    std::optional<std::string> pid_;
    std::optional<std::string> mid_;
    std::optional<std::string> dmid_;
    std::optional<std::string> vid_;
    std::optional<std::string> jid_;
    std::optional<std::string> rm_;
    bool isFirstLevel_ = false;
};

}  // namespace zorvan
