/*
 * Keeps the app-wide statistics state in one lazily created, mutex-guarded shared instance, beside
 * three fixed tables: screen class name to page id, to module code, and page id back to screen
 * name. Tapped views set the pending click (dto). postStatistics turns that click into a record.
 * saveRmid then makes its template id the referrer id (rmid), and clearInfoExceptDmidAndRmid drops
 * the click and the page id. The static helpers always act on the shared instance, creating it if
 * needed.
 */
#include "kit/QVStatisticsDataCenter.h"

#include <map>

#include "base/GRStatisticsObject.h"
#include "kit/GRStatisticsUtility.h"

namespace zorvan {

namespace {

// Guards only the creation and reset of the shared instance; each instance's fields have their own
// mutex.
std::mutex sharedDataCenterMutex;
std::shared_ptr<QVStatisticsDataCenter> sharedDataCenter;

using Table = std::map<std::string, std::string>;

const Table& pageTable() {
    // Built once on first call. Several screens share a page id, such as 1220003, 1220041 and
    // 1220045.
    static const Table table = {
        {"GRHotFoundController", "1220002"},
        {"GRMessageFriendController", "1220003"},
        {"my_information", "1220004"},
        {"GRHotController", "1220005"},
        {"GRFoundController", "1220006"},
        {"createChatList_View_Controller", "1220003"},
        {"message_list_view_ctl", "1220003"},
        {"GRFriendGroupController", "1220022"},
        {"SearchKeyController", "1220023"},
        {"QRCodeScan", "1220041"},
        {"qrcode_ios_seven_scane", "1220041"},
        {"qiv_hot_city_ctl", "1220042"},
        {"my_setting_view_controller", "1220043"},
        {"GRFriendListController", "1220044"},
        {"GRHotRankController", "1220046"},
        {"KeySearchSortController", "1220045"},
        {"FoundSearchSortController", "1220045"},
        {"qiv_hot_ctl", "1220077"},
        {"qiv_list_3p_ctl", "1220076"},
        {"qiv_list_ctl", "1220001"},
        {"message_view_ctl_new", "1220021"},
    };
    return table;
}

// Codes here lack the "122" prefix that midForUIViewControllerClassName adds, so
// "ModelCardController" gives "122RO01001".
const Table& moduleTable() {
    // The card screen sets its own module id once its card has loaded; this entry only serves
    // before that.
    static const Table table = {
        {"createChatList_View_Controller", "LT03001"},
        {"message_list_view_ctl", "LT03001"},
        {"GRFriendListController", "LT05001"},
        {"GRFriendGroupController", "LT08001"},
        {"my_setting_view_controller", "LT08003"},
        {"qiv_hot_city_ctl", "OT01001"},
        {"QRCodeScan", "OT02001"},
        {"message_view_controller", "OT03001"},
        {"message_view_ctl_new", "OT03001"},
        {"ShareViewController", "OT04001"},
        {"ModelCardController", "RO01001"},
    };
    return table;
}

// Page ids absent here, such as 1220001, 1220076 and 1220077, make ctl_for_pid_key return nullopt.
const Table& reversePageTable() {
    // Where two screens share a page id, the first one listed answers.
    static const Table table = {
        {"1220002", "GRHotFoundController"},
        {"1220003", "GRMessageFriendController"},
        {"1220004", "my_information"},
        {"1220005", "GRHotController"},
        {"1220006", "GRFoundController"},
        {"1220021", "createChatList_View_Controller"},
        {"1220022", "GRFriendGroupController"},
        {"1220023", "SearchKeyController"},
        {"1220041", "QRCodeScan"},
        {"1220042", "qiv_hot_city_ctl"},
        {"1220043", "my_setting_view_controller"},
        {"1220044", "GRFriendListController"},
        {"1220046", "GRHotRankController"},
        {"1220045", "KeySearchSortController"},
    };
    return table;
}

// Returns a copy of the entry, or nullopt when the key is not listed.
std::optional<std::string> lookup(const Table& table, const std::string& key) {
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

}  // namespace

std::shared_ptr<QVStatisticsDataCenter> QVStatisticsDataCenter::shareInstance() {
    std::lock_guard lock(sharedDataCenterMutex);
    // After release_instance the next call makes a fresh instance with empty state; callers still
    // holding the old pointer keep using it.
    if (!sharedDataCenter) sharedDataCenter = fnd::make<QVStatisticsDataCenter>();
    return sharedDataCenter;
}

void QVStatisticsDataCenter::release_instance() {
    std::lock_guard lock(sharedDataCenterMutex);
    sharedDataCenter.reset();
}

std::string QVStatisticsDataCenter::pageId() const {
    // Each getter returns a copy under the lock, so no caller keeps a reference into guarded
    // state.
    std::lock_guard lock(mutex_);
    return pageId_;
}
void QVStatisticsDataCenter::setPageId(std::string pageId) {
    std::lock_guard lock(mutex_);
    pageId_ = std::move(pageId);
}
std::string QVStatisticsDataCenter::dmid() const {
    std::lock_guard lock(mutex_);
    return dmid_;
}
void QVStatisticsDataCenter::setDmid(std::string dmid) {
    std::lock_guard lock(mutex_);
    dmid_ = std::move(dmid);
}
std::string QVStatisticsDataCenter::rmid() const {
    std::lock_guard lock(mutex_);
    return rmid_;
}
void QVStatisticsDataCenter::setRmid(std::string rmid) {
    std::lock_guard lock(mutex_);
    rmid_ = std::move(rmid);
}
std::shared_ptr<QVStatisticsDTO> QVStatisticsDataCenter::dto() const {
    std::lock_guard lock(mutex_);
    return dto_;
}
void QVStatisticsDataCenter::setDto(std::shared_ptr<QVStatisticsDTO> dto) {
    std::lock_guard lock(mutex_);
    dto_ = std::move(dto);
}

void QVStatisticsDataCenter::saveRmid() {
    auto center = shareInstance();
    // The fields are read and written directly under one lock. Calling the locking getters or
    // setters here would relock the same non-recursive mutex.
    std::lock_guard lock(center->mutex_);
    // With no click or an empty template id, the earlier rmid is kept.
    if (center->dto_ && !center->dto_->templateId().empty())
        center->rmid_ = center->dto_->templateId();
}

void QVStatisticsDataCenter::clearInfoExceptDmidAndRmid() {
    auto center = shareInstance();
    std::lock_guard lock(center->mutex_);
    center->dto_.reset();
    center->pageId_.clear();
}

void QVStatisticsDataCenter::postStatistics() {
    auto center = shareInstance();
    // The getters lock one at a time, so the record is not read as one snapshot. The click's own
    // page id is ignored in favour of the centre's page id. With no pending click nothing is
    // posted, but the two steps below still run.
    if (auto click = center->dto()) {
        auto record = fnd::make<GRStatisticsObject>();
        record->setDmId(center->dmid());
        record->setPageId(center->pageId());
        record->setTemplateId(click->templateId());
        record->setVId(click->vId());
        record->setJigouId(click->jigouId());
        record->setRm(click->rm());
        GRStatisticsUtility::postStatisticsWithInfo(record);
    }
    // saveRmid must come before the clear, which drops the click whose template id it reads.
    saveRmid();
    clearInfoExceptDmidAndRmid();
}

std::optional<std::string> QVStatisticsDataCenter::pidForUIViewControllerClassName(
    const std::string& name) {
    return lookup(pageTable(), name);
}

std::optional<std::string> QVStatisticsDataCenter::midForUIViewControllerClassName(
    const std::string& name) {
    auto code = lookup(moduleTable(), name);
    if (!code) return std::nullopt;
    // Example: module code "LT05001" becomes "122LT05001".
    return "122" + *code;
}

std::optional<std::string> QVStatisticsDataCenter::ctl_for_pid_key(const std::string& pageId) {
    return lookup(reversePageTable(), pageId);
}

}  // namespace zorvan
