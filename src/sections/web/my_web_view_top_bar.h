#pragma once

#include <memory>
#include <string>

#include "kit/kitrel_top_bar.h"

namespace zorvan {

// The web page screen's title bar: back on the left, close on the right, the page's title.
class my_web_view_top_bar : public kitrel_top_bar {
  public:
    static std::shared_ptr<my_web_view_top_bar> create(const gfx::Rect& frame,
                                                       const std::string& title);
    void setTitle(const std::string& title);
};

}  // namespace zorvan
