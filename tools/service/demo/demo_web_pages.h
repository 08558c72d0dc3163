#pragma once

#include <functional>
#include <map>
#include <string>

namespace zorvan::testing {
class ServiceStub;
}

namespace zorvan::demo {

// Serves the demo's service pages (resources/demo/web/) on the stand-in: every page address the
// demo answers name under "/web-host/" or "/mobile/app" gets the page of its kind, the people
// list is built from the demo's lists, and a page's picture upload is answered. (An event's
// sign-up, a booking and an evaluation are the store's: DemoEvents, DemoBookings,
// DemoEvaluations.)
void add_demo_web_pages(testing::ServiceStub& stub, const std::string& dataFolder);

// One file the demo serves for its pages: the body and its content type.
struct DemoWebFile {
    std::string body;
    std::string type;
};
// Every page, script, style sheet and list the demo's pages load, by path on the server (the
// pages filled for their address), as add_demo_web_pages serves them.
std::map<std::string, DemoWebFile> demo_web_files(const std::string& dataFolder);

}  // namespace zorvan::demo
