/*
 * Moves an item's statistics ids between three forms: the short keys of a service answer, the
 * object, and an archive that uses the member names as keys. decode builds a base object from the
 * archive, while decodeStatistics is the reading step that derived records can reuse.
 */
#include "base/QVStatisticsObjectBase.h"

#include "fnd/json.h"

namespace zorvan {

namespace {

// An archived id; a missing key or a value that is not text gives "".
std::string archivedText(const nlohmann::json& fields, const std::string& key) {
    const auto& value = fnd::json::member(fields, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

void QVStatisticsObjectBase::setStatisticsObject_withDic(
    const std::shared_ptr<QVStatisticsObjectBase>& object, const nlohmann::json& dic) {
    if (!object) return;
    object->setDmId(fnd::json::text(dic, "dmid"));
    object->setJigouId(fnd::json::text(dic, "jid"));
    object->setVId(fnd::json::text(dic, "vid"));
    object->setRmStr(fnd::json::text(dic, "rm"));
    object->setTemplateId(fnd::json::text(dic, "mid"));
    object->setPageId(fnd::json::text(dic, "pid"));
}

nlohmann::json QVStatisticsObjectBase::encode() const {
    // The archive keys differ from the answer keys ("mid" here is "templateId", "rm" is "rmStr"),
    // so the two formats cannot be swapped for each other.
    return {{"templateId", templateId_}, {"dmId", dmId_},    {"jigouId", jigouId_}, {"vId", vId_},
            {"rmStr", rmStr_},           {"pageId", pageId_}};
}

std::shared_ptr<QVStatisticsObjectBase> QVStatisticsObjectBase::decode(
    const nlohmann::json& fields) {
    // Anything but a JSON object gives nullptr instead of an empty record.
    if (!fields.is_object()) return nullptr;
    auto object = fnd::make<QVStatisticsObjectBase>();
    object->decodeStatistics(fields);
    return object;
}

void QVStatisticsObjectBase::decodeStatistics(const nlohmann::json& fields) {
    // A key that holds a number or another non-text value also reads as "".
    templateId_ = archivedText(fields, "templateId");
    dmId_ = archivedText(fields, "dmId");
    jigouId_ = archivedText(fields, "jigouId");
    vId_ = archivedText(fields, "vId");
    rmStr_ = archivedText(fields, "rmStr");
    pageId_ = archivedText(fields, "pageId");
}

}  // namespace zorvan
