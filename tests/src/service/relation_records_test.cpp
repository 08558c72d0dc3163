/*
 * Checks two relation records: a new chat permission refuses with an empty tip, and a friend list
 * holds its controller only weakly while keeping its own reference to the group totals.
 */
#include <gtest/gtest.h>

#include "service/GRChatPermissionObject.h"
#include "service/GRFriendListData.h"

namespace zorvan::testing {
namespace {

TEST(RelationRecordsTest, PermissionStartsRefused) {
    auto permission = fnd::make<GRChatPermissionObject>();
    EXPECT_FALSE(permission->isAllow());
    EXPECT_EQ(permission->tipMessage(), "");
}

TEST(RelationRecordsTest, FriendListDoesNotKeepItsControllerAlive) {
    auto list = fnd::make<GRFriendListData>();
    auto controller = fnd::make<fnd::Object>();
    auto totals = fnd::make<GRGroupDataObject>();
    totals->setLastTimeRequest("1700000000");
    list->setController(controller);
    list->setGroupDataObject(totals);
    list->setGroupTypeStr("date");
    // The weak watch shows the list added no strong owner: once the local is reset, the controller
    // is gone.
    std::weak_ptr<fnd::Object> watch = controller;
    controller.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(list->controller().expired());
    // The totals are the record's own.
    totals.reset();
    // The totals outlive the local reset because the list still owns them.
    ASSERT_TRUE(list->groupDataObject());
    EXPECT_EQ(list->groupDataObject()->lastTimeRequest(), "1700000000");
}

}  // namespace
}  // namespace zorvan::testing
