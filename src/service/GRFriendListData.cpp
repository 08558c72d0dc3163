/*
 * Sections friend-list members by the pinyin sort key of their names. The separate functions pass
 * names through ChineseString for the letters and the name groups, then match users back to names
 * one by one. sectionsOfUsers does all three at once: one sort key per name, a stable sort, and a
 * new section each time the first letter changes. None keeps state between calls.
 */
#include "service/GRFriendListData.h"

#include <algorithm>

#include "base/ChineseString.h"
#include "fnd/text_transform.h"

namespace zorvan {

namespace {

GRFriendListData::Texts namesOf(const GRFriendListData::Users& users) {
    GRFriendListData::Texts names;
    names.reserve(users.size());
    // A null user becomes an empty name, so the names line up index for index with the users.
    for (const auto& user : users)
        names.push_back(user ? user->userName() : std::string());
    return names;
}

}  // namespace

GRFriendListData::Texts GRFriendListData::firstLetterIndexArrayWithUserArr(const Texts& names) {
    return ChineseString::firstLetterIndexArrayWithArr(names);
}

std::vector<GRFriendListData::Texts> GRFriendListData::sortNameLetterArrayWithUserArr(
    const Texts& names) {
    return ChineseString::sortNameLetterArrayWithArr(names);
}

GRFriendListData::Texts GRFriendListData::sortFirstLetterArrayWithDateFriendArr(
    const Users& users) {
    return firstLetterIndexArrayWithUserArr(namesOf(users));
}

std::vector<GRFriendListData::Texts> GRFriendListData::sortNameArrayWithDateFriendArr(
    const Users& users) {
    return sortNameLetterArrayWithUserArr(namesOf(users));
}

std::vector<GRFriendListData::Users>
GRFriendListData::sortUserObjectArrayWithUserObjectArr_sortNameLetterArr(
    const Users& users, const std::vector<Texts>& groups) {
    // Names are compared trimmed, as the groups hold them.
    struct Left {
        std::shared_ptr<GRUserObject> user;
        std::string name;
    };
    std::vector<Left> left;
    left.reserve(users.size());
    // Null users are dropped here, so they are never placed in any section.
    for (const auto& user : users)
        if (user) left.push_back({user, fnd::text_transform::trimWhitespace(user->userName())});
    std::vector<Users> sections;
    sections.reserve(groups.size());
    for (const auto& group : groups) {
        Users section;
        for (const auto& name : group) {
            // Each name scans the users not yet placed, and erasing the match stops one user from
            // filling two slots. For example, two users named "Li" fill a group's two "Li" entries
            // in input order.
            for (auto it = left.begin(); it != left.end(); ++it) {
                if (it->name != name) continue;
                section.push_back(std::move(it->user));
                left.erase(it);
                break;
            }
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

GRFriendListData::Sections GRFriendListData::sectionsOfUsers(const Users& users) {
    struct Entry {
        std::string key;
        std::string name;
        const std::shared_ptr<GRUserObject>* user;
    };
    std::vector<Entry> entries;
    entries.reserve(users.size());
    for (const auto& user : users) {
        // A null user still gets an entry under an empty name: the name appears in its section,
        // but the user is skipped when the users are filled.
        std::string name = fnd::text_transform::trimWhitespace(user ? user->userName() : "");
        std::string key = ChineseString::sortKey(name);
        entries.push_back({std::move(key), std::move(name), &user});
    }
    // Stable: members of one name keep their order, as the name-by-name matching would place
    // them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    Sections out;
    for (const auto& entry : entries) {
        std::string letter = ChineseString::firstLetter(entry.key);
        // A new section opens whenever the first letter differs from the previous entry's.
        // Letters, names and users always gain a slot together, so the three stay the same length.
        if (out.letters.empty() || out.letters.back() != letter) {
            out.letters.push_back(std::move(letter));
            out.names.emplace_back();
            out.users.emplace_back();
        }
        out.names.back().push_back(entry.name);
        if (*entry.user) out.users.back().push_back(*entry.user);
    }
    return out;
}

}  // namespace zorvan
