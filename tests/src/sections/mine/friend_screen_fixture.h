/*
 * Helpers for friend-screen tests built on the chat screen fixture. They name the service paths
 * the friend screens call and run pending background and main-queue work to rest. They build user
 * objects, seed and read the chat database's friend totals and per-type friend lists, and shape
 * the JSON array the friend-list service returns. Each cache helper wipes its table, or its type's
 * rows, before inserting, so a call replaces earlier test data rather than adding to it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/dispatch.h"
#include "kit/general_fun.h"
#include "service/GRGroupDataObject.h"
#include "service/GRUserObject.h"
#include "service/chat/chet_info_db.h"
#include "src/sections/chat/chat_screen_fixture.h"

namespace zorvan::testing {

// The friend screens against the loopback service: user "1" signed in, an empty chat
// database, a 320 × 568 window (see ChatScreenTest).
class FriendScreenTest : public ChatScreenTest {
  protected:
    // Request paths the tests script and count on the loopback stub; they must match the paths the
    // friend screens call character for character.
    static constexpr const char* kTotalsPath = "/mobile_app/user/get_fiend_total.php";
    static constexpr const char* kListPath = "/mobile_app/user/get_fiend_list.php";
    static constexpr const char* kPermissionPath = "/mobile_app/user/check_chat_pass.php";

    // Runs background work and the main queue until both are quiet.
    static void settle() {
        // Four rounds, because main-queue tasks drained in one round can start new background work
        // that only a later wait catches; a single wait-and-drain pass would leave that second
        // wave pending.
        for (int i = 0; i < 4; ++i) {
            fnd::dispatch::waitForBackgroundIdle(10);
            drain();
        }
    }
    // Role and icon default to empty strings, so a member built from an id and a name alone still
    // has every field set.
    static std::shared_ptr<GRUserObject> member(const std::string& id, const std::string& name,
                                                const std::string& role = "",
                                                const std::string& icon = "") {
        auto u = fnd::make<GRUserObject>();
        u->setUserId(id);
        u->setUserName(name);
        u->setRoleStr(role);
        u->setUserHeadImageName(icon);
        return u;
    }
    static void cacheTotals(const std::string& date, const std::string& follow,
                            const std::string& lastTime) {
        GRGroupDataObject totals;
        totals.setDateTotal(date);
        totals.setFollowTotal(follow);
        totals.setLastTimeRequest(lastTime);
        // Clearing the table first leaves exactly one totals row. ASSERT_TRUE in a void helper
        // only returns from the helper, so the calling test carries on after a failed insert.
        ASSERT_TRUE(chet_info_db::deleteGroupDataTable());
        ASSERT_TRUE(chet_info_db::insertFriendGroupTableWithGroupDataObject(totals));
    }
    static void cacheMembers(const std::string& type,
                             const std::vector<std::shared_ptr<GRUserObject>>& members) {
        // Only rows of the given type are removed; lists cached under other types stay as they
        // are.
        ASSERT_TRUE(chet_info_db::deleteAllFriendListTableWithType(type));
        for (const auto& m : members)
            ASSERT_TRUE(chet_info_db::insertFriendListTableWithUserObject_type(*m, type));
    }
    static std::vector<std::string> cachedNames(const std::string& type) {
        std::vector<std::string> names;
        // An empty optional from the select reads as no names rather than as a failure. Names come
        // back in the order the database returns them.
        for (const auto& u : chet_info_db::selectFriendListArrayWithType(type).value_or(
                 std::vector<std::shared_ptr<GRUserObject>>{}))
            names.push_back(u->userName());
        return names;
    }
    // The friend list answer of the service for these (id, name) pairs.
    static nlohmann::json listAnswer(
        const std::vector<std::pair<std::string, std::string>>& members) {
        // Every member gets the same fixed role and an empty icon. For example, {{"7","A"}}
        // becomes [{"id":"7","nickname":"A","role":…,"iconv":""}].
        auto data = nlohmann::json::array();
        for (const auto& [id, name] : members)
            data.push_back({{"id", id}, {"nickname", name}, {"role", "模特"}, {"iconv", ""}});
        return data;
    }
};

}  // namespace zorvan::testing
