/*
 * Declares the keyword search page, its field, tag board and history list, and the callbacks it
 * takes from each of them. The history's state lives in a SearchHistoryPresenter created with the
 * page, and the accessors for its words and clear flag read through to it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/base_nav_swipe_view_controller.h"
#include "kit/nav_request_delegate.h"
#include "sections/lists/SearchHistoryPresenter.h"
#include "sections/lists/SearchHistoryWordView.h"
#include "sections/lists/SearchStyleKeyBoard.h"
#include "service/GRSearchTagRequestObject.h"
#include "ui/text_field.h"

namespace fnd {
struct Notification;
}
namespace ui {
class ImageView;
}

namespace zorvan {

// The keyword search page: a field with its history list while the keyboard is up, and the
// board of recommended style tags. Every search ends in a keyword hand-over record given to
// the navigation's open_search_view_by_data.
class SearchKeyController : public base_nav_swipe_view_controller,
                            public ui::TextFieldDelegate,
                            public SearchStyleKeyBoardDelegate,
                            public SearchHistoryWordViewDelegate {
  public:
    // Tag of the search field inside its background image.
    static constexpr int kFieldTag = 10001;

    ~SearchKeyController() override;
    void viewDidLoad() override;

    // Asked to close the page when the back button is used.
    nav_request_ref clostNavDelegate;
    // Receives every search as a record through open_search_view_by_data.
    nav_request_ref search_delegate;

    const std::shared_ptr<ui::TextField>& searchTextField() const { return searchTextField_; }
    const std::shared_ptr<SearchStyleKeyBoard>& styleKeyBoard() const { return styleKeyBoard_; }
    const std::shared_ptr<SearchHistoryWordView>& historyWordView() const {
        return historyWordView_;
    }
    const std::vector<std::string>& historyWordArray() const { return history_->words(); }
    const std::shared_ptr<GRSearchTagRequestObject>& searchTagReqObj() const {
        return searchTagReqObj_;
    }
    int recommendTagPage() const { return recommendTagPage_; }
    // The field was just emptied with its clear button: the next editing shows no history.
    bool isClearAllText() const { return history_->isClearAllText(); }

    // Asks for the tag batch numbered recommendTagPage_ and applies the answer on the main queue.
    void requestRecommendTagData();
    void fetchHistoryWordAndRefreshUI();
    // Stores the field's word in the history before searching with it.
    void clickSearch();
    void searchWithKeyword(const std::string& keyword);
    // Handed on to clostNavDelegate; nothing happens once it is gone.
    void close_view() override;
    void willShowKeyBoard(const fnd::Notification& notification);
    void willHideKeyBoard();

    // Text field.
    void textFieldDidBeginEditing(ui::TextField&) override;
    std::optional<bool> textFieldShouldClear(ui::TextField&) override;
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

    // Tag board.
    void tapSearchStyleKeyIcon(const std::string& styleName) override;
    void changeRecommendTag() override;

    // History list.
    void searchHistoryWordView_selectCellHistoryWordStr(SearchHistoryWordView&,
                                                        const std::string& word) override;
    void searchHistoryWordView_deleteCellHistoryWordStr(SearchHistoryWordView&,
                                                        const std::string& word) override;
    void searchHistoryWordViewDeleteAllCell(SearchHistoryWordView&) override;

  private:
    void initTopBar(float statusBar);
    void show_progress();

    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::TextField> searchTextField_;
    std::shared_ptr<SearchStyleKeyBoard> styleKeyBoard_;
    std::shared_ptr<SearchHistoryWordView> historyWordView_;
    // Made with the page so viewDidLoad can attach the list to it.
    std::shared_ptr<SearchHistoryPresenter> history_ = fnd::make<SearchHistoryPresenter>();
    // The last applied tag answer; it is kept when a request brings no answer.
    std::shared_ptr<GRSearchTagRequestObject> searchTagReqObj_;
    // Number of the current tag batch; answers for any other number are dropped.
    int recommendTagPage_ = 0;
    // Status bar height, read in viewDidLoad.
    float statusBar_ = 0;
};

}  // namespace zorvan
