/*
 * Maps page command names to how the screen dispatches them and which class runs them, and builds
 * command objects by class name. rows holds one Row per command name, with its Kind and class
 * name. dispatch_table and class_table turn those rows into maps keyed by command name, and
 * operation translates each Kind into its operation string. make and knows look names up in the
 * private factories map, which is separate from rows, so a class must appear in both for a command
 * name to produce an object. Both lists are function-local statics, built on first use and shared
 * afterwards.
 */
#include "sections/web/web_command_table.h"

#include "kit/share/web_get_qrcode_model_view_ctl.h"
#include "kit/share/web_get_share_model_ctl.h"
#include "kit/web_obj_temp.h"
#include "sections/web/web_call_camera.h"
#include "sections/web/web_call_id.h"
#include "sections/web/web_call_info.h"
#include "sections/web/web_call_message_ctl.h"
#include "sections/web/web_call_mine_ctl.h"
#include "sections/web/web_call_net_work_state.h"
#include "sections/web/web_call_phone_ctl.h"
#include "sections/web/web_call_show_bar.h"
#include "sections/web/web_call_third_view_ctl.h"
#include "sections/web/web_call_update.h"
#include "sections/web/web_call_upload_img_ctl.h"
#include "sections/web/web_get_alipay.h"
#include "sections/web/web_get_chet_list_ctl.h"
#include "sections/web/web_get_close.h"
#include "sections/web/web_get_debug_mode.h"
#include "sections/web/web_get_event_tongji.h"
#include "sections/web/web_get_gps.h"
#include "sections/web/web_get_login.h"
#include "sections/web/web_get_module_id.h"
#include "sections/web/web_get_openloginpage.h"
#include "sections/web/web_get_qrcode.h"
#include "sections/web/web_get_show_big_image_ctl.h"
#include "sections/web/web_get_switch.h"
#include "sections/web/web_get_url_share_ctl.h"
#include "sections/web/web_get_wxpay.h"
#include "sections/web/web_open_link.h"

namespace zorvan {

namespace {

using Factory = std::shared_ptr<web_obj_temp> (*)();

// Every command class by name.
const std::map<std::string, Factory>& factories() {
    // Built once, on the first call, and C++ runs this local static initialisation only once even
    // with concurrent callers. Each captureless lambda converts to the plain Factory function
    // pointer. Each also returns a freshly made object upcast to web_obj_temp, so every call to
    // make yields a new command.
    static const std::map<std::string, Factory> all = {
        {"web_call_camera",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_call_camera>()); }},
        {"web_call_id",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_call_id>()); }},
        {"web_call_info",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_call_info>()); }},
        {"web_call_message_ctl",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_call_message_ctl>()); }},
        {"web_call_mine_ctl",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_call_mine_ctl>()); }},
        {"web_call_net_work_state",
         [] {
             return std::static_pointer_cast<web_obj_temp>(fnd::make<web_call_net_work_state>());
         }},
        {"web_call_phone_ctl",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_call_phone_ctl>()); }},
        {"web_call_show_bar",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_call_show_bar>()); }},
        {"web_call_third_view_ctl",
         [] {
             return std::static_pointer_cast<web_obj_temp>(fnd::make<web_call_third_view_ctl>());
         }},
        {"web_call_update",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_call_update>()); }},
        {"web_call_upload_img_ctl",
         [] {
             return std::static_pointer_cast<web_obj_temp>(fnd::make<web_call_upload_img_ctl>());
         }},
        {"web_get_alipay",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_alipay>()); }},
        {"web_get_chet_list_ctl",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_chet_list_ctl>()); }},
        {"web_get_close",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_close>()); }},
        {"web_get_debug_mode",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_debug_mode>()); }},
        {"web_get_event_tongji",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_event_tongji>()); }},
        {"web_get_gps",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_gps>()); }},
        {"web_get_login",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_login>()); }},
        {"web_get_module_id",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_module_id>()); }},
        {"web_get_openloginpage",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_openloginpage>()); }},
        {"web_get_qrcode",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_qrcode>()); }},
        {"web_get_qrcode_model_view_ctl",
         [] {
             return std::static_pointer_cast<web_obj_temp>(
                 fnd::make<web_get_qrcode_model_view_ctl>());
         }},
        {"web_get_share_model_ctl",
         [] {
             return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_share_model_ctl>());
         }},
        {"web_get_show_big_image_ctl",
         [] {
             return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_show_big_image_ctl>());
         }},
        {"web_get_switch",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_switch>()); }},
        {"web_get_url_share_ctl",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_url_share_ctl>()); }},
        {"web_get_wxpay",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_get_wxpay>()); }},
        {"web_open_link",
         [] { return std::static_pointer_cast<web_obj_temp>(fnd::make<web_open_link>()); }},
    };
    return all;
}

}  // namespace

const std::vector<web_command_table::Row>& web_command_table::rows() {
    // Every command name here is unique. If one were repeated, dispatch_table and class_table
    // would keep the later row, because they assign through operator[]; row order otherwise
    // affects neither map.
    static const std::vector<Row> all = {
        {"drosk.kitrel.function.login", Kind::Get, "web_get_login"},
        {"drosk.kitrel.function.chat", Kind::View, "web_call_message_ctl"},
        {"drosk.kitrel.info.device", Kind::Call, "web_call_info"},
        {"drosk.kitrel.function.qrcodescan", Kind::View, "web_get_qrcode"},
        {"drosk.kitrel.function.alipay", Kind::Get, "web_get_alipay"},
        {"drosk.kitrel.function.wxpay", Kind::Get, "web_get_wxpay"},
        {"drosk.kitrel.info.login", Kind::Call, "web_call_id"},
        {"drosk.kitrel.function.uploadpic", Kind::View, "web_call_upload_img_ctl"},
        {"drosk.kitrel.function.openchatlist", Kind::View, "web_get_chet_list_ctl"},
        {"drosk.kitrel.function.getgps", Kind::Get, "web_get_gps"},
        {"drosk.kitrel.function.debug", Kind::Get, "web_get_debug_mode"},
        {"drosk.kitrel.function.show_album_imgs", Kind::View, "web_get_show_big_image_ctl"},
        {"drosk.kitrel.info.netstatus", Kind::Call, "web_call_net_work_state"},
        {"drosk.kitrel.function.bind_account", Kind::View, "web_call_third_view_ctl"},
        {"drosk.kitrel.function.showbottombar", Kind::Call, "web_call_show_bar"},
        {"drosk.kitrel.function.back", Kind::Get, "web_get_close"},
        {"drosk.kitrel.function.switchtopage", Kind::Get, "web_get_switch"},
        {"drosk.kitrel.function.shareurl", Kind::View, "web_get_url_share_ctl"},
        {"drosk.kitrel.function.sharecard", Kind::View, "web_get_share_model_ctl"},
        {"drosk.kitrel.function.eventtongji", Kind::Get, "web_get_event_tongji"},
        {"drosk.kitrel.function.moduletongji", Kind::Get, "web_get_module_id"},
        {"drosk.kitrel.function.callphone", Kind::Get, "web_call_phone_ctl"},
        {"drosk.kitrel.function.openlink", Kind::View, "web_open_link"},
        {"drosk.kitrel.function.openloginpage", Kind::View, "web_get_openloginpage"},
    };
    return all;
}

const char* web_command_table::operation(Kind kind) {
    // Each Kind has its own operation string; View, for example, is used for uploadpic and chat.
    switch (kind) {
        case Kind::Call:
            return kCallOperation;
        case Kind::Get:
            return kGetOperation;
        case Kind::View:
            return kViewOperation;
    }
    // Reached only for a value outside the three enumerators, such as an integer cast to Kind;
    // such a value falls back to the Get operation.
    return kGetOperation;
}

std::map<std::string, std::string> web_command_table::dispatch_table() {
    // Each call builds a new map from rows rather than returning a shared one.
    std::map<std::string, std::string> out;
    for (const auto& row : rows())
        out[row.name] = operation(row.kind);
    return out;
}

std::map<std::string, std::string> web_command_table::class_table() {
    std::map<std::string, std::string> out;
    // For example, "drosk.kitrel.function.back" -> "web_get_close".
    for (const auto& row : rows())
        out[row.name] = row.className;
    return out;
}

std::shared_ptr<web_obj_temp> web_command_table::make(const std::string& className) {
    // The lookup uses the class name, not the command name; to go from a command name to an
    // object, pass the value from class_table.
    auto found = factories().find(className);
    // An unknown class name gives nullptr rather than an error, so callers must check the result.
    return found == factories().end() ? nullptr : found->second();
}

bool web_command_table::knows(const std::string& className) {
    // True exactly when make would return an object for this name.
    return factories().count(className) > 0;
}

}  // namespace zorvan
