#pragma once

namespace zorvan {

// Opens the search page.
class qiv_search_view_delegate {
  public:
    virtual ~qiv_search_view_delegate() = default;
    virtual void open_search_view() = 0;
};

}  // namespace zorvan
