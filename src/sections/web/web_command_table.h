#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorvan {

class web_obj_temp;

// The page commands: for each full command name, how the screen dispatches it and the class
// of the object that runs it. Objects are made by class name from the factories below, so a
// class the table names but no factory knows makes nothing.
class web_command_table {
  public:
    enum class Kind { Call, Get, View };
    struct Row {
        const char* name;
        Kind kind;
        const char* className;
    };

    static constexpr const char* kCallOperation = "web_call_obj_temp:with_msg:";
    static constexpr const char* kGetOperation = "web_get_obj_temp:with_msg:";
    static constexpr const char* kViewOperation = "web_call_view_ctl_obj_temp:with_msg:";

    static const std::vector<Row>& rows();
    // command name -> dispatch operation, and command name -> class name.
    static std::map<std::string, std::string> dispatch_table();
    static std::map<std::string, std::string> class_table();
    static const char* operation(Kind kind);

    // A new command object of the class; nullptr for a class no factory makes.
    static std::shared_ptr<web_obj_temp> make(const std::string& className);
    static bool knows(const std::string& className);
};

}  // namespace zorvan
