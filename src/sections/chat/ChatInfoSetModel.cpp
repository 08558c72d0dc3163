/*
 * Turns the chat database's answers for a pair of users into message objects. Both queries share
 * one converter, which reads the answer's "info" array row by row and builds each object against
 * the own id.
 */
#include "sections/chat/ChatInfoSetModel.h"

#include "fnd/log.h"
#include "service/chat/chet_info_db.h"

namespace zorvan {

std::shared_ptr<ChatInfoSetModel> ChatInfoSetModel::sharedInfoSetModel() {
    // A function-local static, built on the first call and returned on every later one.
    static const auto shared = fnd::make<ChatInfoSetModel>();
    return shared;
}

namespace {

std::vector<std::shared_ptr<GRMessageObject>> recordsOf(const nlohmann::json& answer,
                                                        const std::string& ownId, bool logRows) {
    std::vector<std::shared_ptr<GRMessageObject>> records;
    const auto info = answer.find("info");
    // An answer without an "info" array gives an empty list instead of an error.
    if (info == answer.end() || !info->is_array()) return records;
    for (const auto& row : *info) {
        if (logRows)
            fnd::log::debug("%@",
                            row.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        records.push_back(GRMessageObject::fromRow(row, ownId));
    }
    return records;
}

}  // namespace

std::vector<std::shared_ptr<GRMessageObject>> ChatInfoSetModel::cardRecordsWithMyUserId_toUserId(
    const std::string& ownId, const std::string& partnerId) {
    return recordsOf(chet_info_db::cardRecordsWithMyUserId_toUserId_date(ownId, partnerId), ownId,
                     false);
}

std::vector<std::shared_ptr<GRMessageObject>> ChatInfoSetModel::chatRecordsWithMyUserId_toUserId(
    const std::string& ownId, const std::string& partnerId) {
    return recordsOf(chet_info_db::chet_db_info_with_send_id_rec_id_with_date(ownId, partnerId),
                     ownId, true);
}

}  // namespace zorvan
