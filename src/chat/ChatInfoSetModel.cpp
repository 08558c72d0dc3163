/*
 * Builds the card records exchanged between the signed-in user and a partner from the rows
 * chet_info_db returns under "info", through one process-wide model instance.
 */
#include "chat/ChatInfoSetModel.h"

#include "chat/chet_info_db.h"

namespace zorvan {

std::shared_ptr<ChatInfoSetModel> ChatInfoSetModel::sharedInfoSetModel() {
    static const auto shared = fnd::make<ChatInfoSetModel>();
    return shared;
}

std::vector<std::shared_ptr<GRMessageObject>> ChatInfoSetModel::cardRecordsWithMyUserId_toUserId(
    const std::string& ownId, const std::string& partnerId) {
    std::vector<std::shared_ptr<GRMessageObject>> records;
    const auto answer = chet_info_db::cardRecordsWithMyUserId_toUserId_date(ownId, partnerId);
    const auto info = answer.find("info");
    // A missing or non-array "info" gives an empty list rather than an error.
    if (info == answer.end() || !info->is_array()) return records;
    for (const auto& row : *info)
        records.push_back(GRMessageObject::fromRow(row, ownId));
    return records;
}

}  // namespace zorvan
