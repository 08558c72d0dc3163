/*
 * Builds the keyword result screen's top bar, with a search field inside a stretched box, and a
 * hidden history list below it, and registers for keyboard show and hide notices. Field, keyboard
 * and history-list events are forwarded to history_, the presenter that shows, hides, loads and
 * deletes history words. A search, from the Return key or a picked history word, ends editing,
 * sets the keyword on the search conditions and requests a fresh list.
 */
#include "sections/lists/KeySearchSortController.h"

#include <cmath>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "kit/create_active_factory.h"
#include "sections/lists/GRDataAccessUtility.h"
#include "ui/application.h"
#include "ui/image_view.h"
#include "ui/keyboard.h"

namespace zorvan {

namespace {}  // namespace

void KeySearchSortController::initTopBar() {
    // Registers the keyboard observers so they are in place before the field can raise the
    // keyboard.
    initData();
    const auto& bar = addTopBarWithBackButton();
    bar->setBackgroundColor(gfx::Color::whiteColor());

    auto box = fnd::make<ui::ImageView>(create_active_factory::set_sub_frame({100, 8, 510, 64}));
    // If the picture is missing, the box is left without an image.
    if (auto picture = gfx::Image::named("search_bg.png"))
        box->setImage(picture->stretchable(std::floor(design_units(200)), 0));
    // Lets touches reach the field placed inside the box.
    box->setUserInteractionEnabled(true);
    bar->addSubview(box);

    searchTextField_ =
        fnd::make<ui::TextField>(create_active_factory::set_sub_frame({68, 0, 432, 64}));
    searchTextField_->setBackgroundColor(gfx::Color::clearColor());
    searchTextField_->setTag(kFieldTag);
    searchTextField_->setPlaceholder("昵称/ID/风格关键词");
    // Starts with the keyword this screen was opened with.
    searchTextField_->setText(data()->keyWord());
    searchTextField_->setAdjustsFontSizeToFitWidth(true);
    searchTextField_->setFont(gfx::Font::systemFont(design_units(28)));
    searchTextField_->setTextColor(gfx::Color::rgb255(170, 170, 170));
    searchTextField_->setReturnKeyType(ui::ReturnKeyType::Search);
    searchTextField_->setClearButtonMode(ui::TextFieldViewMode::Always);
    searchTextField_->setDelegate(self<KeySearchSortController>());
    box->addSubview(searchTextField_);
    initHistoryWordView();
}

void KeySearchSortController::initData() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.observe(self<KeySearchSortController>(), ui::kKeyboardWillShowNotification,
                   &KeySearchSortController::willShowKeyBoard);
    center.observe(self<KeySearchSortController>(), ui::kKeyboardWillHideNotification,
                   &KeySearchSortController::willHideKeyBoard);
}

void KeySearchSortController::initHistoryWordView() {
    // The list starts under the status bar and the 88-unit top bar and fills the rest of the view.
    const float top = statusBarHeight() + design_units(88);
    const gfx::Size size = view()->bounds().size;
    historyWordView_ = SearchHistoryWordView::create({0, top, size.width, size.height - top});
    historyWordView_->setHidden(true);
    historyWordView_->delegate = self<KeySearchSortController>();
    view()->addSubview(historyWordView_);
    // Gives the presenter the list, its parent view and its top edge.
    history_->attach(historyWordView_, view(), top);
}

void KeySearchSortController::searchWithKeyword(const std::string& word) {
    view()->endEditing(true);
    // The keyword goes into the search conditions before the new list is requested.
    searchConditionData()->setKeyStr(word);
    requestFreshList();
}

void KeySearchSortController::fetchHistoryWordAndRefreshUI() {
    history_->fetchAndRefresh();
}

void KeySearchSortController::close_view() {
    fnd::withDelegate(nav_delegate(), [](auto& d) { d.close_view(); });
}

void KeySearchSortController::willShowKeyBoard(const fnd::Notification& notification) {
    history_->keyboardWillShow(notification);
}

void KeySearchSortController::willHideKeyBoard() {
    history_->keyboardWillHide();
}

void KeySearchSortController::textFieldDidBeginEditing(ui::TextField&) {
    fetchHistoryWordAndRefreshUI();
}

std::optional<bool> KeySearchSortController::textFieldShouldClear(ui::TextField&) {
    history_->fieldWillClear();
    return true;
}

std::optional<bool>
KeySearchSortController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& field, ui::TextRange, const std::string& replacement) {
    // Return arrives as a newline replacement, and returning false keeps it out of the field. An
    // empty field only drops the keyboard; otherwise the word is saved to history before the
    // search.
    if (replacement == "\n") {
        view()->endEditing(true);
        const std::string word = field.text();
        if (word.empty()) return false;
        history_->hide();
        GRDataAccessUtility::storeSearchHistoryWord(word);
        searchWithKeyword(word);
        return false;
    }
    // Any other edit tells the presenter whether the field currently holds text.
    history_->fieldChanged(!field.text().empty());
    return true;
}

void KeySearchSortController::searchHistoryWordView_selectCellHistoryWordStr(
    SearchHistoryWordView&, const std::string& word) {
    view()->endEditing(true);
    history_->hide();
    searchWithKeyword(word);
    // The field is set after the search so that it shows the picked word.
    searchTextField_->setText(word);
}

void KeySearchSortController::searchHistoryWordView_deleteCellHistoryWordStr(
    SearchHistoryWordView&, const std::string& word) {
    history_->deleteWord(word);
}

void KeySearchSortController::searchHistoryWordViewDeleteAllCell(SearchHistoryWordView&) {
    history_->deleteAll();
}

}  // namespace zorvan
