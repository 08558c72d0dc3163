#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "demo/demo_store.h"
#include "support/service_stub.h"

namespace zorvan::demo {

// The outdoor events from the store: the event list in pages, each event's count of sign-ups
// (the seeded count plus the users who signed up), and an event page's sign-up, which is kept
// once per user and taken only from the signed-in owner of the token it carries. An event whose
// start has passed is over: the list says so and it takes no sign-up.
class DemoEvents {
  public:
    static constexpr int kLongestPage = 50;
    static constexpr const char* kListTemplate = "12001";

    // `ownerOf` names the user of an access token ("" for none).
    DemoEvents(DemoStore& store, std::string base,
               std::function<std::string(const std::string& token)> ownerOf);
    void install(testing::ServiceStub& stub);

    // Whether an event starting at "yyyy-MM-dd HH:mm" (China time) has started by `now`; a
    // start that does not read as one is never over.
    static bool isOver(const std::string& startTime, double now);
    // What an event's page shows: {"title", "line", "host", "cover", "over"}; null for an
    // event the store does not hold.
    nlohmann::json pageFacts(const std::string& eventId);

  private:
    testing::StubAnswer list(const testing::ServiceCall& call);
    testing::Reply signUp(const testing::RecordedRequest& request);

    DemoStore& store_;
    std::string base_;
    std::function<std::string(const std::string&)> ownerOf_;
};

}  // namespace zorvan::demo
