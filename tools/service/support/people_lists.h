#pragma once

#include <functional>
#include <string>

#include "support/service_stub.h"

namespace zorvan::testing {

// Paged people for the search result lists and the ranking lists, answered by the rules below
// rather than from one fixed file, so a list can be paged, emptied and told apart by condition.
//
// "/mobile_app/event/search.php": the key (else the style) "nobody" finds no one and recommends
// four people; "nobody-alone" finds no one and recommends no one; anything else matches
// kSearchTotal people, answered by the window of "limit" ("offset,count"). Each person's nickname
// is a family name followed by the searched key (searchName), or a model's name for a style
// search, and the price is the condition's price range when one was chosen, so rows
// of two conditions can be told apart.
//
// "/mobile_app/event/get_hot_list.php": the query "plain" gives a plain list (template
// "122LT01002") of kPlainTotal people; any other query a ranking (template "122LT01003") of
// kRankTotal people; both paged by "limit".
struct PeopleLists {
    static constexpr int kSearchTotal = 45;
    static constexpr int kRecommended = 4;
    static constexpr int kRankTotal = 23;
    static constexpr int kPlainTotal = 8;
    static constexpr const char* kRankTemplate = "122LT01003";
    static constexpr const char* kPlainTemplate = "122LT01002";

    // The head picture address of the person numbered n (from 1); empty for none.
    using PictureFor = std::function<std::string(int n)>;
    // The page of the person numbered n; "https://m.zorvan.example/u/<n>" when not given. Odd
    // numbers also have a Wi-Fi address ("/w/" in place of "/u/"), even ones none.
    using LinkFor = std::function<std::string(int n)>;

    static StubAnswer search(const ServiceCall& call, const PictureFor& picture,
                             const LinkFor& link = {});
    static StubAnswer rankList(const ServiceCall& call, const PictureFor& picture,
                               const LinkFor& link = {});
    // The nickname of the person numbered n found by the key, and of the n-th of a ranking
    // (plain: the photographers' list).
    static std::string searchName(const std::string& key, int n);
    static std::string rankName(bool plain, int n);
    // Answers both endpoints of the stub by these rules.
    static void install(ServiceStub& stub, PictureFor picture, LinkFor link = {});
};

}  // namespace zorvan::testing
