#include "web/my_web_view_controller.h"

namespace zorvan {

// Only stores the address and the title flag; nothing is loaded here.
void my_web_view_controller::initWithNibName_bundle_with_url_withTitle(const std::string& baseUrl,
                                                                       bool showsTitle) {
    baseUrl_ = baseUrl;
    showsTitle_ = showsTitle;
}

}  // namespace zorvan
