#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/object.h"
#include "kit/web_obj_temp_delegate.h"

namespace ui {
class ViewController;
}

namespace zorvan {

// One page command: its name (also the key its reply goes by), the page's parameters and the
// owner it answers through. Subclasses override execute. Main thread only; a command that works
// in the background hands its answer back to the main queue before it calls its owner.
class web_obj_temp : public fnd::Object {
  public:
    void init_with_info_with_msg(const nlohmann::json& info, std::string msg);
    virtual void execute() {}

    const std::weak_ptr<web_obj_temp_delegate>& web_temp_delegate() const { return delegate_; }
    void setWeb_temp_delegate(std::weak_ptr<web_obj_temp_delegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::string& msg() const { return msg_; }
    // The page's parameters; an empty object when it sent none.
    const nlohmann::json& info() const { return info_; }
    bool hasParameters() const { return hasParameters_; }

  protected:
    // A parameter as text ("" when absent) and whether it is there at all.
    std::string param(const std::string& key) const;
    bool has(const std::string& key) const;
    void reply(const nlohmann::json& object);
    void navigate(int code, const nlohmann::json& info);
    void runScript(const std::string& script);

  private:
    std::string msg_;
    nlohmann::json info_ = nlohmann::json::object();
    bool hasParameters_ = false;
    std::weak_ptr<web_obj_temp_delegate> delegate_;
};

// Base of the commands that answer inside execute; the screen keeps none of them.
class web_call_obj_temp : public web_obj_temp {};

// Base of the commands that may answer later; the screen keeps them in its pending list.
class web_get_obj_temp : public web_obj_temp {
  public:
    // Replies without data.
    void execute() override;
};

// Base of the commands that show views over the screen they run on.
class web_get_obj_view_ctl_temp : public web_get_obj_temp {
  public:
    void init_with_info_with_msg_with_root_view(const nlohmann::json& info, std::string msg,
                                                std::weak_ptr<ui::ViewController> root);
    void execute() override {}
    std::shared_ptr<ui::ViewController> root_view() const { return root_.lock(); }

  private:
    std::weak_ptr<ui::ViewController> root_;
};

}  // namespace zorvan
