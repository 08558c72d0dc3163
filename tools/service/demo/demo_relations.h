#pragma once

#include <string>

#include "demo/demo_store.h"
#include "support/service_stub.h"

namespace zorvan::demo {

// Follows and what they give, per signed-in user: following and unfollowing, the follow and fan
// lists of a person, the friend groups (partners are mutual follows) and the balance. A call
// that changes anything acts for the owner of its access token only.
class DemoRelations {
  public:
    DemoRelations(DemoStore& store, std::string base);
    void install(testing::ServiceStub& stub);

  private:
    testing::StubAnswer follow(const testing::ServiceCall& call);
    testing::StubAnswer followList(const testing::ServiceCall& call, bool fans);
    testing::StubAnswer friendTotals(const testing::ServiceCall& call);
    testing::StubAnswer friendList(const testing::ServiceCall& call);
    testing::StubAnswer balance(const testing::ServiceCall& call);

    DemoStore& store_;
    std::string base_;
};

}  // namespace zorvan::demo
