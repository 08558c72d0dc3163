#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "sections/chat/GRMessageObject.h"

namespace zorvan {

// Reads the records of a pair from the chat database.
class ChatInfoSetModel : public fnd::Object {
  public:
    static std::shared_ptr<ChatInfoSetModel> sharedInfoSetModel();

    // The pair's 100 newest card messages, oldest first, whatever their age.
    static std::vector<std::shared_ptr<GRMessageObject>> cardRecordsWithMyUserId_toUserId(
        const std::string& ownId, const std::string& partnerId);
    // The pair's 100 newest messages of every kind, oldest first (each row logged at debug).
    static std::vector<std::shared_ptr<GRMessageObject>> chatRecordsWithMyUserId_toUserId(
        const std::string& ownId, const std::string& partnerId);
};

}  // namespace zorvan
