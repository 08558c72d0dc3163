/*
 * Declares a table row for one stored search word, and the interface its owner implements to hear
 * that the row's delete button asked to remove a word.
 */
#pragma once

#include <memory>
#include <string>

#include "ui/table_view_cell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class SearchHistoryCell;

class SearchHistoryCellDelegate {
  public:
    virtual ~SearchHistoryCellDelegate() = default;
    // Called with the row and the word to delete; what gets removed is up to the owner.
    virtual void searchHistoryCell_deleteCellWordStr(SearchHistoryCell& cell,
                                                     const std::string& word) = 0;
};

// A row of the search history: a clock icon, the word and a button that deletes the word.
class SearchHistoryCell : public ui::TableViewCell {
  public:
    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;

    // Held weakly, so the row never keeps its owner alive.
    std::weak_ptr<SearchHistoryCellDelegate> delegate;

    const std::string& historyWordStr() const { return historyWordStr_; }
    void setHistoryWordStr(const std::string& word);
    const std::shared_ptr<ui::Button>& clearIconBtn() const { return clearIconBtn_; }
    const std::shared_ptr<ui::Label>& historyWordLabel() const { return historyWordLabel_; }

    void clearHistoryWord();

  private:
    std::shared_ptr<ui::ImageView> searchIconView_;
    std::shared_ptr<ui::Label> historyWordLabel_;
    std::shared_ptr<ui::Button> clearIconBtn_;
    std::string historyWordStr_;
};

}  // namespace zorvan
