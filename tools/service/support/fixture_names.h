#pragma once

#include <string>

// Names that read as the service's real people, for answers made by rule (paged lists, rankings,
// recommendations). The demo's own people live in resources/demo/people.json; these extend them.
namespace zorvan::testing {

struct FixtureNames {
    // A family name, different for every n below 60.
    static std::string surname(int n);
    // A model's and a photographer's nickname, different for every n below 60.
    static std::string model(int n);
    static std::string photographer(int n);
};

}  // namespace zorvan::testing
