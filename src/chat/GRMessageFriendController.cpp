/*
 * Stores the data object and the user id that the messages section screen works with.
 */
#include "chat/GRMessageFriendController.h"

namespace zorvan {

void GRMessageFriendController::initWithData_qiv_id(std::shared_ptr<GRMessageFriendData> data,
                                                    const std::string& qivId) {
    data_ = std::move(data);
    qivId_ = qivId;
}

}  // namespace zorvan
