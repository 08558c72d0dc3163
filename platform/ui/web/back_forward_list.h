#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "net/request.h"

namespace ui {

// One visited document: the request that loaded it, or the HTML text it was given as.
struct HistoryItem {
    net::Request request;
    std::optional<std::string> html;  // for a page loaded from text
    std::string title;

    const std::string& url() const { return request.url; }
    bool wasPosted() const { return request.method == "POST"; }
};

// The web view's back history: visited documents and the current position. Going to a new
// document drops the ones ahead of the current position.
class BackForwardList {
  public:
    void push(HistoryItem item);
    void replaceCurrent(HistoryItem item);
    // Moves the position; false (and no move) when out of range.
    bool move(int delta);

    const HistoryItem* current() const;
    HistoryItem* current();
    const HistoryItem* itemAt(int delta) const;  // relative to the current position
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < items_.size(); }
    std::size_t size() const { return items_.size(); }
    std::size_t index() const { return index_; }

  private:
    std::vector<HistoryItem> items_;
    std::size_t index_ = 0;
};

}  // namespace ui
