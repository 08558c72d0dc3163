#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"

namespace fnd {
struct Notification;
}
namespace ui {
class View;
}

namespace zorvan {

class SearchHistoryWordView;

// The history list a search field shows while it is edited, shared by the search page and the
// keyword result list: it reads the stored words off the main thread, shows the list only while
// there are words, sizes it to the keyboard, and keeps it closed after the field's clear button.
// The list and the page are held weakly. Main thread only, except the read.
class SearchHistoryPresenter : public fnd::Object {
  public:
    // The list shown and hidden, the page whose editing ends and whose height the list fills,
    // and the top of the list on the page.
    void attach(const std::shared_ptr<SearchHistoryWordView>& list,
                const std::shared_ptr<ui::View>& page, float listTop);

    const std::vector<std::string>& words() const { return words_; }
    // The field was just emptied with its clear button: the next editing shows no history.
    bool isClearAllText() const { return isClearAllText_; }

    // Editing began: reads the history and shows the list when it has words.
    void fetchAndRefresh();
    void keyboardWillShow(const fnd::Notification& notification);
    void keyboardWillHide();
    // The clear button: closes the list and the keyboard.
    void fieldWillClear();
    // Typing into a field that holds text shows the list again when there are words.
    void fieldChanged(bool fieldHasText);
    void hide();
    // A row's clear button and the last row: the store changes and the list follows.
    void deleteWord(const std::string& word);
    void deleteAll();

  private:
    void showOrHide();

    std::weak_ptr<SearchHistoryWordView> list_;
    std::weak_ptr<ui::View> page_;
    float listTop_ = 0;
    std::vector<std::string> words_;
    bool isClearAllText_ = false;
};

}  // namespace zorvan
