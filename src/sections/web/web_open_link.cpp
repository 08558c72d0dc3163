/*
 * Opens the page's link through navigation, but only when a "url" is given.
 */
#include "sections/web/web_open_link.h"

namespace zorvan {

void web_open_link::execute() {
    if (has("url")) navigate(5, info());
}

}  // namespace zorvan
