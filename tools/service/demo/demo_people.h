#pragma once

#include <string>

#include "demo/demo_store.h"
#include "support/service_stub.h"

namespace zorvan::demo {

// People and their cards from the store: the keyword, style, city and condition search with
// paging, the ranking lists, the home page's hot lists, and each person's card with the follow
// state of the user who asks (none when nobody is signed in) and the counts the follows give; the
// names and head pictures of chat partners. A result's link opens the card of that same person.
// Addresses are stored as
// "${base}" and answered with `base`.
class DemoPeople {
  public:
    static constexpr int kLongestPage = 100;
    static constexpr int kRecommended = 4;
    static constexpr std::size_t kMostContacts = 100;
    // The sender of the welcome message, named to the conversation list like anyone else.
    static constexpr const char* kAssistantId = "10002";
    static constexpr const char* kAssistantName = "Zorvan小助手";
    static constexpr const char* kRankTemplate = "122LT01003";

    static constexpr int kHotGroupSize = 4;

    // `data` is the demo data folder: the hot lists' groups come from it.
    DemoPeople(DemoStore& store, std::string base, const std::string& data);
    void install(testing::ServiceStub& stub);

    // The link the lists give a person: the application's own card address.
    static std::string cardLink(const std::string& userId);
    // The role as the service words it for people ("模特", "摄影师"), not the stored key.
    static std::string shownRole(const std::string& role);
    // A person's id as the requests carry it: digits only, at most 12.
    static bool isUserId(const std::string& text);
    // The address a card's QR code holds: the scanners open the card of its last component.
    static std::string shareCardAddress(const std::string& base, const std::string& userId);
    // The people a home tile's page lists ("tile0" to "tile5"; anything else is "tile0"), each
    // tile answering its own question: all models as they joined, everyone who takes bookings
    // by price, models by credit, photographers and models by followers, newcomers first:
    // [{"id", "name", "icon", "style", "tips", "role", "price", "hour", "credit", "fans"}],
    // pictures by their path on this server.
    nlohmann::json webList(const std::string& tile);
    // What the booking page shows of a person: {"name", "role" (as shown), "style", "price",
    // "hour"}; null for someone the store does not hold.
    nlohmann::json pageFacts(const std::string& userId);
    // The person's stars: the mean of their evaluations (1 to 5 stars), rounded; 0 when nobody
    // has evaluated them.
    int stars(const std::string& userId);

  private:
    testing::StubAnswer search(const testing::ServiceCall& call);
    testing::StubAnswer rankList(const testing::ServiceCall& call);
    testing::StubAnswer hotLists(const testing::ServiceCall& call);
    testing::StubAnswer card(const testing::ServiceCall& call);
    testing::StubAnswer contacts(const testing::ServiceCall& call);

    DemoStore& store_;
    std::string base_;
    nlohmann::json hotGroups_;  // the groups of the hot lists, without their people
};

}  // namespace zorvan::demo
