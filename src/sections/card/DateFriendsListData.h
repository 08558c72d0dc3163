#pragma once

#include <memory>

#include "fnd/object.h"
#include "service/DateFriendsObject.h"

namespace zorvan {

// What the booked-by list shows: the card kind (0 model, 1 photographer) and the people.
class DateFriendsListData : public fnd::Object {
  public:
    int type() const { return type_; }
    void setType(int value) { type_ = value; }
    const std::shared_ptr<DateFriendsObject>& dateFriendsObj() const { return dateFriendsObj_; }
    void setDateFriendsObj(std::shared_ptr<DateFriendsObject> value) {
        dateFriendsObj_ = std::move(value);
    }

  private:
    int type_ = 0;
    std::shared_ptr<DateFriendsObject> dateFriendsObj_;
};

}  // namespace zorvan
