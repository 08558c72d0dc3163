#pragma once

#include <memory>

namespace zorvan {

class GRHotRankData;
class nav_request_delegate;

// A navigation that opens a whole ranked list from its query record. The home section's
// navigation answers it; the others do not, and the hot lists screen then opens the list's link
// through the navigation's router instead.
class hot_more_and_web_delegate {
  public:
    virtual ~hot_more_and_web_delegate() = default;
    virtual void open_hot_more_view_by_data(const std::shared_ptr<GRHotRankData>& data) = 0;
};

// Hands the record to the navigation when it answers open_hot_more_view_by_data, through this
// interface or the home navigation's own method; false when it answers neither.
bool open_hot_more_view(const std::shared_ptr<nav_request_delegate>& navigation,
                        const std::shared_ptr<GRHotRankData>& data);

}  // namespace zorvan
