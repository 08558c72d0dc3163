#pragma once

#include <functional>
#include <string>

#include "demo/demo_store.h"
#include "support/service_stub.h"

namespace zorvan::demo {

// Evaluations of each person from the store: the list of a person's evaluations, newest first,
// ten to a page, and a person page's new evaluation, taken only from the signed-in owner of the
// token it carries and about another person of the store.
class DemoEvaluations {
  public:
    static constexpr int kLongestPage = 50;
    static constexpr std::size_t kLongestComment = 140;  // characters (UTF-16 units)

    // `ownerOf` names the user of an access token ("" for none).
    DemoEvaluations(DemoStore& store, std::function<std::string(const std::string&)> ownerOf);
    void install(testing::ServiceStub& stub);

  private:
    testing::StubAnswer list(const testing::ServiceCall& call);
    testing::Reply evaluate(const testing::RecordedRequest& request);

    DemoStore& store_;
    std::function<std::string(const std::string&)> ownerOf_;
};

}  // namespace zorvan::demo
