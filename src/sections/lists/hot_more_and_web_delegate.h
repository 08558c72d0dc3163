#pragma once

#include <memory>

namespace zorvan {

class GRHotRankData;
class nav_request_delegate;

// Opens the whole of a ranked list from its "more" link. Only the home navigation answers it;
// a screen holding another navigation finds it missing (dynamic_pointer_cast gives null) and
// hands the record's address to that navigation's router instead.
class hot_more_and_web_delegate {
  public:
    virtual ~hot_more_and_web_delegate() = default;
    virtual void open_hot_more_view_by_data(const std::shared_ptr<GRHotRankData>& data) = 0;
};

// Hands the record to the navigation when it answers open_hot_more_view_by_data; false when it
// does not.
bool open_hot_more_view(const std::shared_ptr<nav_request_delegate>& navigation,
                        const std::shared_ptr<GRHotRankData>& data);

}  // namespace zorvan
