#pragma once

#include "base/notification_names.h"

#include <functional>
#include <memory>

namespace ui {
class View;
}

namespace zorvan {

class ModelCardEditorObject;

// The save of both card editors: the record is posted off the main thread under a progress view,
// and the outcome comes back on the main queue.
namespace card_editor_save {

inline constexpr const char* kRefreshNotification =
    notification_names::kNotificationRefreshModelCard;
inline constexpr const char* kSavedNotice = "提交成功";
inline constexpr const char* kSaveFailedNotice = "提交失败";

// Posts `record` and calls `done(saved)` on the main queue. `done` keeps its editor alive.
void post(const std::shared_ptr<ui::View>& progressIn,
          const std::shared_ptr<ModelCardEditorObject>& record,
          std::function<void(bool saved)> done);

// Ends the progress view and tells the user; a saved card also makes open cards reload. Returns
// `saved`.
bool announce(bool saved);

}  // namespace card_editor_save

}  // namespace zorvan
