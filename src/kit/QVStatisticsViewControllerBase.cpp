/*
 * Ties a screen's appearing and disappearing to the data centre. On appearing it reports a page
 * event for its pid, turns the click that led here into the referrer id, and clears the pending
 * click and page id. On disappearing, a non-root screen posts a record through the same path a
 * tapped view uses, and the page id stays in the centre for the next screen.
 */
#include "kit/QVStatisticsViewControllerBase.h"

#include "base/QVStatisticsObjectBase.h"
#include "fnd/str.h"
#include "kit/GRStatisticsUtility.h"
#include "kit/QVStatisticsDataCenter.h"
#include "kit/QVStatisticsViewBase.h"

namespace zorvan {

namespace {

// A missing value and an empty string both count as unset.
bool nonEmpty(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

std::optional<std::string> QVStatisticsViewControllerBase::getPid() const {
    if (nonEmpty(pid_)) return pid_;
    auto entry = QVStatisticsDataCenter::pidForUIViewControllerClassName(className());
    if (nonEmpty(entry)) return entry;
    return std::nullopt;
}

std::optional<std::string> QVStatisticsViewControllerBase::getMid() const {
    if (nonEmpty(mid_)) return mid_;
    return QVStatisticsDataCenter::midForUIViewControllerClassName(className());
}

void QVStatisticsViewControllerBase::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The page id is sent as a number: "1220002" becomes 1220002.
    if (auto pid = getPid(); nonEmpty(pid))
        GRStatisticsUtility::postStatisticsWithUIEvent_withInfoDic(fnd::str::intValue(*pid),
                                                                   nullptr);
    // The click that led here becomes the referrer module id.
    QVStatisticsDataCenter::saveRmid();
    QVStatisticsDataCenter::clearInfoExceptDmidAndRmid();
    auto center = QVStatisticsDataCenter::shareInstance();
    // A section root clears the referrer. Any other screen with its own dmid makes it the centre's
    // dmid.
    if (isFirstLevel_)
        center->setRmid("");
    else if (dmid_)
        center->setDmid(*dmid_);
}

void QVStatisticsViewControllerBase::viewDidDisappear(bool animated) {
    auto center = QVStatisticsDataCenter::shareInstance();
    if (!isFirstLevel_)
        postWithPid_mid_dmid_vid_jid_rm(getPid(), getMid(), center->dmid(), vid_, jid_, rm_);
    // A non-root screen has already set the page id at the end of posting. This branch mostly
    // serves section roots, and does nothing when no pid is known.
    if (center->pageId().empty()) {
        if (auto pid = getPid(); nonEmpty(pid)) center->setPageId(*pid);
    }
    ui::ViewController::viewDidDisappear(animated);
}

void QVStatisticsViewControllerBase::postWithPid_mid_dmid_vid_jid_rm(
    const std::optional<std::string>& pid, const std::optional<std::string>& mid,
    const std::optional<std::string>& dmid, const std::optional<std::string>& vid,
    const std::optional<std::string>& jid, const std::optional<std::string>& rm) {
    auto record = fnd::make<QVStatisticsObjectBase>();
    record->setPageId(pid.value_or(""));
    record->setTemplateId(mid.value_or(""));
    record->setDmId(dmid.value_or(""));
    record->setVId(vid.value_or(""));
    record->setJigouId(jid.value_or(""));
    record->setRmStr(rm.value_or(""));
    // This sets the page id and builds the click; the click exists only if mid, vid, jid or rm is
    // non-empty.
    QVStatisticsViewBase::setStatisticsInfoWithObj(record);
    QVStatisticsDataCenter::postStatistics();
    // postStatistics clears the page id, so it is restored here for the next screen to report
    // against.
    QVStatisticsDataCenter::shareInstance()->setPageId(pid.value_or(""));
}

}  // namespace zorvan
