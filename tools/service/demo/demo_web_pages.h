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
// list is built from the demo's lists, and an event's sign-up and a page's picture upload are
// answered. A sign-up is taken only from the signed-in owner of the token it carries
// (`tokenOwner` gives the user a token belongs to, "" for none).
void add_demo_web_pages(testing::ServiceStub& stub, const std::string& dataFolder,
                        std::function<std::string(const std::string&)> tokenOwner);

// One file the demo serves for its pages: the body and its content type.
struct DemoWebFile {
    std::string body;
    std::string type;
};
// Every page, script, style sheet and list the demo's pages load, by path on the server (the
// pages filled for their address), as add_demo_web_pages serves them.
std::map<std::string, DemoWebFile> demo_web_files(const std::string& dataFolder);

}  // namespace zorvan::demo
