#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace zorvan::testing {
class ServiceStub;
}

namespace zorvan::demo {

// The people list the demo's pages fetch, answered fresh from the store at every request.
inline constexpr const char* kWebPeoplePath = "/web-host/people.json";

// What the pages show that the store holds, asked when a page is served (on the server's
// threads); a fact left empty, or answering null, falls back to the demo data's files.
struct DemoPageFacts {
    // The people of a home tile's page ("tile0".."tile5"), as DemoPeople::webList.
    std::function<nlohmann::json(const std::string& tile)> people;
    // A person for their booking page, as DemoPeople::pageFacts.
    std::function<nlohmann::json(const std::string& userId)> person;
    // An event for its page, as DemoEvents::pageFacts.
    std::function<nlohmann::json(const std::string& eventId)> event;
};

// Serves the demo's service pages (resources/demo/web/) on the stand-in: every page address the
// demo answers name under "/web-host/" or "/mobile/app" gets the page of its kind, the booking
// and event pages filled with what the store holds when asked, the people list
// (kWebPeoplePath) the tile's people, and a page's picture upload is answered. A page address
// asked for without HTML (the scanner's lookup of a scanned code) gets the lookup's answer: the
// card for an address about a person, else the page itself to open in the application. (The
// sign-up, booking, evaluation, order and wallet answers are the store's: DemoEvents,
// DemoBookings, DemoEvaluations, DemoOrders.)
void add_demo_web_pages(testing::ServiceStub& stub, const std::string& dataFolder,
                        DemoPageFacts facts);

// One file the demo serves for its pages: the body and its content type.
struct DemoWebFile {
    std::string body;
    std::string type;
};
// Every page, script and style sheet the demo's pages load, by path on the server (the pages
// filled for their address with `facts` as they are now), as add_demo_web_pages serves them;
// the people list is not a file.
std::map<std::string, DemoWebFile> demo_web_files(const std::string& dataFolder,
                                                  const DemoPageFacts& facts = {});

}  // namespace zorvan::demo
