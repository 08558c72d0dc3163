#pragma once

#include <memory>

#include "kit/GRTableViewHandler.h"
#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.show_album_imgs": a full-screen browser of the "url"s of "img_arr"
// over the root screen, opening on "index" (as an unsigned number, modulo the count); a tap
// closes it.
class web_get_show_big_image_ctl : public web_get_obj_view_ctl_temp,
                                   public GRTableViewHandlerDelegate {
  public:
    void execute() override;
    void imagePreviewStop(GRTableViewHandler& browser) override;
    const std::shared_ptr<GRTableViewHandler>& browser() const { return browser_; }

  private:
    std::shared_ptr<GRTableViewHandler> browser_;
};

}  // namespace zorvan
