/*
 * Maps the page name to a navigation code and navigates with the command's info. An unknown name
 * does nothing.
 */
#include "sections/web/web_get_switch.h"

namespace zorvan {

void web_get_switch::execute() {
    static const std::pair<const char*, int> kPages[] = {
        {"act", 0}, {"hot", 1}, {"msg", 2}, {"mine", 3}};
    std::string page = param("page");
    // Compares exactly, so "Hot" matches nothing.
    for (const auto& [name, code] : kPages)
        if (page == name) navigate(code, info());
}

}  // namespace zorvan
