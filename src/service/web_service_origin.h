#pragma once

#include <string>
#include <vector>

namespace zorvan {

// The service's own web origins: scheme, host and port of the settings' web, API and account
// hosts, normal and Wi-Fi, HTTPS only. Only documents of these origins talk to the command
// bridge and see the signed-in user, and only their addresses are served from the offline web
// package, which is downloaded from them only. Read from the settings in force; any thread.
class web_service_origin {
  public:
    // "https://host:port", the port always written.
    static std::vector<std::string> origins();
    // The origin of an address in the same form; "" for anything but an absolute https address.
    static std::string origin_of(const std::string& url);
    static bool is_service_address(const std::string& url);
    // Address patterns of the origins' hosts for document-start scripts ("https://host/*").
    static std::vector<std::string> address_patterns();

  private:
    static std::vector<std::string> originsIn();
};

}  // namespace zorvan
