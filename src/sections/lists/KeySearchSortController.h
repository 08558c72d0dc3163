#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sections/lists/SearchHistoryPresenter.h"
#include "sections/lists/SearchHistoryWordView.h"
#include "sections/lists/SearchSortControllerBase.h"
#include "ui/text_field.h"

namespace zorvan {

// The people found for a keyword: the result list under a bar with its own search field. A new
// keyword (typed, or picked from the history list shown while the field is edited) searches
// again from the first window and keeps the price, hours and order chosen.
class KeySearchSortController : public SearchSortControllerBase,
                                public ui::TextFieldDelegate,
                                public SearchHistoryWordViewDelegate {
  public:
    static constexpr int kFieldTag = 10001;

    void searchWithKeyword(const std::string& word);
    void fetchHistoryWordAndRefreshUI();
    void close_view() override;
    void willShowKeyBoard(const fnd::Notification& notification);
    void willHideKeyBoard();

    void textFieldDidBeginEditing(ui::TextField&) override;
    std::optional<bool> textFieldShouldClear(ui::TextField&) override;
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

    void searchHistoryWordView_selectCellHistoryWordStr(SearchHistoryWordView&,
                                                        const std::string& word) override;
    void searchHistoryWordView_deleteCellHistoryWordStr(SearchHistoryWordView&,
                                                        const std::string& word) override;
    void searchHistoryWordViewDeleteAllCell(SearchHistoryWordView&) override;

    const std::shared_ptr<ui::TextField>& searchTextField() const { return searchTextField_; }
    const std::shared_ptr<SearchHistoryWordView>& historyWordView() const {
        return historyWordView_;
    }
    const std::vector<std::string>& historyWordArray() const { return history_->words(); }
    bool isClearAllText() const { return history_->isClearAllText(); }

  protected:
    void initTopBar() override;

  private:
    void initData();
    void initHistoryWordView();

    std::shared_ptr<ui::TextField> searchTextField_;
    std::shared_ptr<SearchHistoryWordView> historyWordView_;
    std::shared_ptr<SearchHistoryPresenter> history_ = fnd::make<SearchHistoryPresenter>();
};

}  // namespace zorvan
