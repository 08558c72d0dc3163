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

// Serves the demo's service pages (resources/demo/web/) on the stand-in: every page address the
// demo answers name under "/web-host/" or "/mobile/app" gets the page of its kind, the people
// list (kWebPeoplePath) is what `people` gives when asked, and a page's picture upload is
// answered. (An event's sign-up, a booking and an evaluation are the store's: DemoEvents,
// DemoBookings, DemoEvaluations.) `people` is called on the server's threads.
void add_demo_web_pages(testing::ServiceStub& stub, const std::string& dataFolder,
                        std::function<nlohmann::json()> people);

// One file the demo serves for its pages: the body and its content type.
struct DemoWebFile {
    std::string body;
    std::string type;
};
// Every page, script and style sheet the demo's pages load, by path on the server (the pages
// filled for their address), as add_demo_web_pages serves them; the people list is not a file.
std::map<std::string, DemoWebFile> demo_web_files(const std::string& dataFolder);

}  // namespace zorvan::demo
