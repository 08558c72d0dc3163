#pragma once

#include <memory>

#include "kit/share/share_view_delegate.h"

namespace zorvan {

class ShareClassBase;

// How the share panel and the share-my-card page answer their channels' reports.
namespace share_channel_notices {

// A missing QQ or Weibo client gets a notice; WeChat's own login already showed its alert.
void clientMissing(ShareClassBase& channel);
// The owner hears "0000" (sent) or "1000" (failed) first, then the user gets the notice.
void sendEnded(ShareClassBase& channel, const std::weak_ptr<share_view_delegate>& owner, bool sent);

}  // namespace share_channel_notices

}  // namespace zorvan
