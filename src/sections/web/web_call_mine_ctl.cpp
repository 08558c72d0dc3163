/*
 * Sends the signed-in user's "mid" as a statistics template id, then opens the mine tab.
 */
#include "sections/web/web_call_mine_ctl.h"

#include "base/QVStatisticsObjectBase.h"
#include "kit/QVStatisticsDataCenter.h"
#include "kit/QVStatisticsViewBase.h"
#include "service/GRRequestUtility.h"
#include "service/net_work_fun.h"

namespace zorvan {

void web_call_mine_ctl::execute() {
    auto session = net_work_fun::net_fun_instance();
    // With no signed-in id, the lookup runs with "".
    auto mine = session->get_my_info_by_id(session->_send_client_id().value_or(""));
    auto record = fnd::make<QVStatisticsObjectBase>();
    // A non-object answer or one without "mid" passes null to filter_null.
    record->setTemplateId(GRRequestUtility::filter_null(
        mine.is_object() && mine.contains("mid") ? mine["mid"] : nlohmann::json()));
    QVStatisticsViewBase::setStatisticsInfoWithObj(record);
    QVStatisticsDataCenter::postStatistics();
    // Code 3 opens the mine tab, only after the statistics are posted.
    navigate(3, info());
}

}  // namespace zorvan
