#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/GRGroupDataObject.h"
#include "service/GRUserObject.h"

namespace zorvan {

// One friend group handed from the friend groups to the friend list: its totals, members,
// section letters and the time stamp of the totals it was made from.
//
// The class functions section members by the pinyin of their names (ChineseString): letters
// in order, the trimmed names of each letter, and the members of each letter. They keep no
// state and run on any thread.
class GRFriendListData : public fnd::Object {
  public:
    using Users = std::vector<std::shared_ptr<GRUserObject>>;
    using Texts = std::vector<std::string>;

    // Section letters and name groups of a list of names.
    static Texts firstLetterIndexArrayWithUserArr(const Texts& names);
    static std::vector<Texts> sortNameLetterArrayWithUserArr(const Texts& names);
    // The same for the users' names.
    static Texts sortFirstLetterArrayWithDateFriendArr(const Users& users);
    static std::vector<Texts> sortNameArrayWithDateFriendArr(const Users& users);
    // The users of each name group, in the group's order. Each name takes the first user not
    // yet placed whose trimmed name equals it, so two users of one name both appear; users no
    // group names are left out.
    static std::vector<Users> sortUserObjectArrayWithUserObjectArr_sortNameLetterArr(
        const Users& users, const std::vector<Texts>& groups);

    // The three results above for one list of users, each name's sort key made once: what
    // sortFirstLetterArrayWithDateFriendArr, sortNameArrayWithDateFriendArr and then
    // sortUserObjectArrayWithUserObjectArr_sortNameLetterArr give, in a fraction of the time.
    struct Sections {
        Texts letters;
        std::vector<Texts> names;
        std::vector<Users> users;
    };
    static Sections sectionsOfUsers(const Users& users);

    // The screen that made the record; not kept alive by it.
    std::weak_ptr<fnd::Object> controller() const { return controller_; }
    void setController(std::weak_ptr<fnd::Object> value) { controller_ = std::move(value); }
    const std::shared_ptr<GRGroupDataObject>& groupDataObject() const { return groupDataObject_; }
    void setGroupDataObject(std::shared_ptr<GRGroupDataObject> value) {
        groupDataObject_ = std::move(value);
    }
    // "date" (shoot partners) or "follow" (followed users); the type the friend-list
    // request sends.
    const std::string& groupTypeStr() const { return groupTypeStr_; }
    void setGroupTypeStr(std::string value) { groupTypeStr_ = std::move(value); }
    // The group's members as stored.
    const Users& sortUserObjectArr() const { return sortUserObjectArr_; }
    Users& sortUserObjectArr() { return sortUserObjectArr_; }
    void setSortUserObjectArr(Users value) { sortUserObjectArr_ = std::move(value); }
    // The section letters, and the member names grouped by letter.
    const Texts& sortFirstLetterArr() const { return sortFirstLetterArr_; }
    void setSortFirstLetterArr(Texts value) { sortFirstLetterArr_ = std::move(value); }
    const std::vector<Texts>& sortNameArr() const { return sortNameArr_; }
    void setSortNameArr(std::vector<Texts> value) { sortNameArr_ = std::move(value); }
    // The totals' time stamp when the record was made.
    const std::string& lastTime() const { return lastTime_; }
    void setLastTime(std::string value) { lastTime_ = std::move(value); }

  private:
    std::weak_ptr<fnd::Object> controller_;
    std::shared_ptr<GRGroupDataObject> groupDataObject_;
    std::string groupTypeStr_;
    Users sortUserObjectArr_;
    Texts sortFirstLetterArr_;
    std::vector<Texts> sortNameArr_;
    std::string lastTime_;
};

}  // namespace zorvan
