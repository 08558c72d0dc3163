#pragma once

#include <string>

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "gfx/image.h"
#include "kit/general_fun.h"
#include "service/chat/net_work_message_fun.h"

namespace zorvan::testing {

// The demo's photographs, shared with the older chat screens' tests.
inline std::string demoPicturePath(const std::string& name) {
    return std::string(ZORVAN_SOURCE_DIR) + "/resources/demo/pictures/" + name;
}
inline std::string chatMediaFolder() {
    return fnd::Sandbox::documentsPath(net_work_message_fun::kMediaFolder);
}
// Stores a demo photograph in the chat media folder under the address's local name.
inline void storeAddressPicture(const std::string& address, const std::string& demoName) {
    fnd::file::createDirectories(chatMediaFolder());
    const std::string name =
        general_fun::stringByReplacingOccurrencesOfString_with_str(address, ".");
    auto bytes = fnd::file::read(demoPicturePath(demoName));
    if (bytes) fnd::file::writeAtomic(chatMediaFolder() + "/" + name, *bytes);
}

}  // namespace zorvan::testing

#include <nlohmann/json.hpp>
#include <vector>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/object.h"

namespace zorvan::testing {

// The values of the notices of one name, in order.
class NoticeLog : public fnd::Object {
  public:
    static std::shared_ptr<NoticeLog> of(const std::string& name) {
        auto log = fnd::make<NoticeLog>();
        std::weak_ptr<NoticeLog> weak = log;
        fnd::NotificationCenter::defaultCenter().addObserver(log, name,
                                                             [weak](const fnd::Notification& n) {
                                                                 if (auto s = weak.lock())
                                                                     s->values.push_back(n.value);
                                                             });
        return log;
    }
    std::vector<nlohmann::json> values;
};

}  // namespace zorvan::testing
