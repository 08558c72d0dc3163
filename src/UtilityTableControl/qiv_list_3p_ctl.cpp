/*
 * Sets the fixed title, then runs the event list's own viewDidLoad.
 */
#include "UtilityTableControl/qiv_list_3p_ctl.h"

namespace zorvan {

void qiv_list_3p_ctl::viewDidLoad() {
    setTitle("三人小外拍");
    qiv_list_ctl::viewDidLoad();
}

}  // namespace zorvan
