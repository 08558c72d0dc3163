#pragma once

#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// One row of the conversation list: the partner's name (nullopt while the peer cache lacks it),
// the head picture file to show, the last message's summary and age, and the two counters.
class message_list_data : public fnd::Object {
  public:
    const std::optional<std::string>& _name() const { return name_; }
    void set_name(std::optional<std::string> v) { name_ = std::move(v); }
    const std::string& _header_path() const { return headerPath_; }
    void set_header_path(std::string v) { headerPath_ = std::move(v); }
    const std::string& _detail() const { return detail_; }
    void set_detail(std::string v) { detail_ = std::move(v); }
    const std::string& _time() const { return time_; }
    void set_time(std::string v) { time_ = std::move(v); }
    int _conf_count() const { return confCount_; }
    void set_conf_count(int v) { confCount_ = v; }
    int _unread_count() const { return unreadCount_; }
    void set_unread_count(int v) { unreadCount_ = v; }
    const std::string& _userid() const { return userid_; }
    void set_userid(std::string v) { userid_ = std::move(v); }

  private:
    std::optional<std::string> name_;
    std::string headerPath_;
    std::string detail_;
    std::string time_;
    int confCount_ = 0;
    int unreadCount_ = 0;
    std::string userid_;
};

}  // namespace zorvan
