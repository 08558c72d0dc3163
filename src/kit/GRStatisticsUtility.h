#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "base/GRStatisticsObject.h"
#include "base/GRStatisticsReplyDTO.h"
#include "fnd/object.h"

namespace zorvan {

// The one place through which the application records statistics: page records and page and
// click events go into the usage reporter's files (CLReporting); chat statistics are posted at
// once to the reply statistics host ("hosts/reply_statistics" of the settings). Nothing here
// reports a failure. Safe on any thread.
class GRStatisticsUtility : public fnd::Object {
  public:
    static std::shared_ptr<GRStatisticsUtility> shareInstance();
    // Drops the instance, and with it the remembered dmid (tests).
    static void release_instance();

    // The last non-empty dmid of a posted page record.
    std::string dmid() const;
    void setDmid(std::string dmid);

    // Writes one page statistics line with the referrer module id of the data centre, the
    // record's dmid (or the last one seen) and the signed-in user. Returns true.
    static bool postStatisticsWithInfo(const std::shared_ptr<GRStatisticsObject>& info);
    // An event line with the pairs of the object (none for null). Returns true.
    static bool postStatisticsWithUIEvent_withInfoDic(int eventId, const nlohmann::json& dic);
    static bool postStatisticsWithClickEvent_withInfoDic(int eventId, const nlohmann::json& dic);
    // Posts the chat statistics record in the background; the answer is ignored. A record
    // without both users or of another type sends nothing.
    static void postStaticsticsReply(const std::shared_ptr<GRStatisticsReplyDTO>& reply);

    // The user field of a page line: the signed-in user's identity letter ("M" model, "P"
    // photographer) followed by the id; "" when nobody is signed in or the role is unknown.
    static std::string statisticsUserText();
    // The address of the chat statistics post; "" when the host is not set.
    static std::string replyStatisticsURL();

  private:
    mutable std::mutex mutex_;
    std::string dmid_;
};

}  // namespace zorvan
