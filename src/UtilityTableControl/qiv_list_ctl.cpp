/*
 * Stores the user id and optional keyword as given, without checks; nullopt stays nullopt.
 */
#include "UtilityTableControl/qiv_list_ctl.h"

namespace zorvan {

void qiv_list_ctl::init_with_id_keyword(const std::string& userId,
                                        const std::optional<std::string>& keyword) {
    userId_ = userId;
    keyword_ = keyword;
}

}  // namespace zorvan
