#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/GRTableViewHandler.h"

namespace zorvan {

// The full-screen browser a tapped picture bubble opens over a chat screen: the conversation's
// pictures paged from the tapped one. The screen is the browser's delegate and hands its stop
// back here. Main thread only.
class chat_picture_browser {
  public:
    // Lays the browser over the whole view at the tapped picture, or at `otherwise` when the
    // list does not hold it. Nothing opens for an empty list.
    void open(ui::View& over, std::weak_ptr<GRTableViewHandlerDelegate> delegate,
              std::vector<std::string> pictures, const std::string& tapped, int otherwise = 0);
    // Takes the stopped browser off the screen; it is released once its own call has returned.
    void stop(GRTableViewHandler& handler);

    const std::shared_ptr<GRTableViewHandler>& shown() const { return browser_; }

  private:
    std::shared_ptr<GRTableViewHandler> browser_;
};

}  // namespace zorvan
