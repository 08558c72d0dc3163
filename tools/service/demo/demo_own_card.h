#pragma once

#include <string>

#include "demo/demo_store.h"
#include "support/service_stub.h"

namespace zorvan::demo {

// The signed-in user's own card as the card editors read and save it: the editor's record is
// the demo's editor answer (styles, credit grades, upload addresses) with the user's own saved
// values laid over it; a save keeps the values (addresses of this service as "${base}") and
// brings the name, head picture, city and main style into the person's row, so lists and the
// card show them. The Mine page's record ("my.php") is the signed-in person's: their role, name,
// head picture, city and links.
class DemoOwnCard {
  public:
    static constexpr std::size_t kLongestText = 512;
    static constexpr std::size_t kMostWorks = 60;
    // The number of works the editor asks for ("pic_num"), whatever has been uploaded so far.
    static constexpr int kAskedWorks = 15;

    DemoOwnCard(DemoStore& store, std::string data, std::string base);
    void install(testing::ServiceStub& stub);

  private:
    testing::StubAnswer editor(const testing::ServiceCall& call);
    testing::StubAnswer save(const testing::ServiceCall& call);
    testing::StubAnswer mine(const testing::ServiceCall& call);

    DemoStore& store_;
    std::string data_;
    std::string base_;
};

}  // namespace zorvan::demo
