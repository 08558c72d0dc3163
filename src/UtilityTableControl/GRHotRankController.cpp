/*
 * Keeps the rank record and, only when it is not null, sets its query limit to "0,20".
 */
#include "UtilityTableControl/GRHotRankController.h"

namespace zorvan {

void GRHotRankController::initWithData(std::shared_ptr<GRHotRankData> data) {
    data_ = std::move(data);
    if (data_) data_->setQueryLimitStr("0,20");
}

}  // namespace zorvan
