/*
 * Moves a view's statistics ids into the shared data centre as the pending click.
 * setStatisticsDataWithObject loads a view's ids from a record, and setStatisticsInfo later
 * applies them. setStatisticsInfoWithObj sends a record straight to the centre, its page id going
 * to the centre rather than the click. Both paths end in applyClick, which builds or clears the
 * click and updates the dmid.
 */
#include "kit/QVStatisticsViewBase.h"

#include "base/QVStatisticsObjectBase.h"
#include "kit/QVStatisticsDataCenter.h"

namespace zorvan {

void QVStatisticsViewBase::setStatisticsDataWithObject(
    const std::shared_ptr<QVStatisticsObjectBase>& object) {
    // A default-built record is read in place of a null pointer, so a null object empties every
    // id.
    QVStatisticsObjectBase empty;
    const QVStatisticsObjectBase& record = object ? *object : empty;
    pageId_ = record.pageId();
    templateId_ = record.templateId();
    dmId_ = record.dmId();
    vId_ = record.vId();
    jigouId_ = record.jigouId();
    rm_ = record.rmStr();
}

void QVStatisticsViewBase::setStatisticsInfo() {
    applyClick({pageId_, templateId_, dmId_, vId_, jigouId_, rm_});
}

void QVStatisticsViewBase::setStatisticsInfoWithObj(
    const std::shared_ptr<QVStatisticsObjectBase>& object) {
    QVStatisticsObjectBase empty;
    const QVStatisticsObjectBase& record = object ? *object : empty;
    QVStatisticsDataCenter::shareInstance()->setPageId(record.pageId());
    // The click itself carries no page id.
    applyClick(
        {"", record.templateId(), record.dmId(), record.vId(), record.jigouId(), record.rmStr()});
}

void QVStatisticsViewBase::applyClick(const Ids& ids) {
    auto center = QVStatisticsDataCenter::shareInstance();
    std::shared_ptr<QVStatisticsDTO> click;
    // The dmid is left out of this test because it goes to the centre, not the click. When all the
    // others are empty, the click is null and the earlier pending click is dropped.
    if (!ids.pageId.empty() || !ids.templateId.empty() || !ids.vId.empty() ||
        !ids.jigouId.empty() || !ids.rm.empty()) {
        click = fnd::make<QVStatisticsDTO>();
        click->setPageId(ids.pageId);
        click->setTemplateId(ids.templateId);
        click->setVId(ids.vId);
        click->setJigouId(ids.jigouId);
        click->setRm(ids.rm);
    }
    center->setDto(std::move(click));
    // An empty dmid keeps the centre's earlier one.
    if (!ids.dmId.empty()) center->setDmid(ids.dmId);
}

}  // namespace zorvan
