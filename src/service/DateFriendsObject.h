#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/GRUserObject.h"

namespace zorvan {

// The people who booked shoots with a card's owner.
class DateFriendsObject : public fnd::Object {
  public:
    using Users = std::vector<std::shared_ptr<GRUserObject>>;

    const std::optional<std::string>& titleStr() const { return titleStr_; }
    void setTitleStr(std::optional<std::string> value) { titleStr_ = std::move(value); }
    // Each user carries only userId, userHeadImageName, creditStr and, in gradeValueStr, the
    // person's name (which the history icons show).
    const Users& userObjectArray() const { return userObjectArray_; }
    Users& userObjectArray() { return userObjectArray_; }
    void setUserObjectArray(Users value) { userObjectArray_ = std::move(value); }

    // A new record from the card answer's "history"; "user_list" counts only when it is an
    // array. Every element gives one user, in order (an element that is not an object gives
    // an empty user).
    static std::shared_ptr<DateFriendsObject> fromAnswer(const nlohmann::json& object);

  private:
    std::optional<std::string> titleStr_;
    Users userObjectArray_;
};

}  // namespace zorvan
