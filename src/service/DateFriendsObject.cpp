/*
 * Builds the booking-history record: a title from "name" and one user per "user_list" element.
 * Each user is filled from the "u_" members.
 */
#include "service/DateFriendsObject.h"

#include "fnd/json.h"
#include "service/record_fields.h"

namespace zorvan {

std::shared_ptr<DateFriendsObject> DateFriendsObject::fromAnswer(const nlohmann::json& object) {
    auto block = fnd::make<DateFriendsObject>();
    block->titleStr_ = record::answerText(object, "name");
    const auto& list = fnd::json::member(object, "user_list");
    // If "user_list" is not an array, the record keeps its title and has an empty list.
    if (!list.is_array()) return block;
    for (const auto& element : list) {
        auto user = fnd::make<GRUserObject>();
        user->setUserId(fnd::json::text(element, "u_id"));
        user->setUserHeadImageName(fnd::json::text(element, "u_icon"));
        // The person's name is stored in `gradeValueStr`.
        user->setGradeValueStr(fnd::json::text(element, "u_name"));
        user->setCreditStr(fnd::json::text(element, "u_rating"));
        block->userObjectArray_.push_back(std::move(user));
    }
    return block;
}

}  // namespace zorvan
