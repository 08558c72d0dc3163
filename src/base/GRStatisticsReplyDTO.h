#pragma once

#include <string>

#include "fnd/object.h"

namespace zorvan {

// One chat statistics record: the signed-in user opened a conversation or replied in it.
class GRStatisticsReplyDTO : public fnd::Object {
  public:
    enum ReplyType { kOpen = 0, kReply = 1 };

    // The signed-in user, sent as "uid".
    const std::string& sendUserId() const { return sendUserId_; }
    void setSendUserId(std::string value) { sendUserId_ = std::move(value); }
    // The other user of the conversation, sent as "vid".
    const std::string& recUserId() const { return recUserId_; }
    void setRecUserId(std::string value) { recUserId_ = std::move(value); }
    // Seconds since the partner's last message.
    long intervalTime() const { return intervalTime_; }
    void setIntervalTime(long value) { intervalTime_ = value; }
    // kOpen or kReply; any other value is not sent.
    int statisticsReplyType() const { return statisticsReplyType_; }
    void setStatisticsReplyType(int value) { statisticsReplyType_ = value; }

  private:
    std::string sendUserId_;
    std::string recUserId_;
    long intervalTime_ = 0;
    int statisticsReplyType_ = kOpen;
};

}  // namespace zorvan
