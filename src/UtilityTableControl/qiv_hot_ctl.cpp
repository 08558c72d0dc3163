/*
 * init is empty: the screen does no setup here.
 */
#include "UtilityTableControl/qiv_hot_ctl.h"

namespace zorvan {

void qiv_hot_ctl::init() {}

}  // namespace zorvan
