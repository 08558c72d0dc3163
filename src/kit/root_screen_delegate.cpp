#include "kit/root_screen_delegate.h"

#include <mutex>

#include "service/chat/chet_info_db.h"
#include "service/net_work_fun.h"

namespace zorvan {

namespace {

std::mutex rootMutex;
std::weak_ptr<root_screen_delegate> registeredRoot;

}  // namespace

std::shared_ptr<root_screen_delegate> root_screen_delegate::root() {
    std::lock_guard lock(rootMutex);
    return registeredRoot.lock();
}

void root_screen_delegate::set_root(std::weak_ptr<root_screen_delegate> root) {
    std::lock_guard lock(rootMutex);
    registeredRoot = std::move(root);
}

int root_screen_delegate::get_number() {
    auto userId = net_work_fun::net_fun_instance()->_send_client_id();
    if (!userId) return 0;
    int total = 0;
    for (const auto& [partner, count] : chet_info_db::return_chat_list_with_rec_id(*userId))
        total += count;
    return total;
}

}  // namespace zorvan
