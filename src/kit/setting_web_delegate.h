#pragma once

#include <string>

namespace zorvan {

// Opens a link: an application link, a page inside the application or an outside page. The
// navigations answer it; records and screens hold it weakly.
class setting_web_delegate {
  public:
    virtual ~setting_web_delegate() = default;
    virtual void open_web_from_set_with_url(const std::string& url) = 0;
};

}  // namespace zorvan
