#pragma once

#include <string>

namespace zorvan {

// The service's answer to a lookup of a scanned web address ("result_data" with "code" "1"
// when it knows the address and has a link to open in its place).
struct scan_lookup_answer {
    bool answered = false;  // the answer has its "result_data" object
    bool known = false;
    std::string url;
    std::string wifi_url;

    // Any text; what is not a known address's answer reads as not known.
    static scan_lookup_answer read(const std::string& body);
};

}  // namespace zorvan
