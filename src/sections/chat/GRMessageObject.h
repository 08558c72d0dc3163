#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// One chat record of the card records page, read from a row of the chat database's windows.
class GRMessageObject : public fnd::Object {
  public:
    static std::shared_ptr<GRMessageObject> fromRow(const nlohmann::json& row,
                                                    const std::string& ownId);

    std::string sendUserId;
    std::string receiveUserId;
    std::string content;
    std::string pictureUrl;
    std::string smallPicUrl;
    std::string mp3Url;
    std::string time;  // only on rows above which a time is shown
    int downloadState = 0;
    std::string msgType;
    std::string gprsUrl;
    std::string wifiUrl;
    std::string difKey;
    bool isMeSend = false;
    int cardStyle = 0;
    std::string cardTopText;
    std::string cardMoneyText;
    std::string cardTitle;
    bool isMeCar = false;
};

}  // namespace zorvan
