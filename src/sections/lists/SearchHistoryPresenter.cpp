/*
 * Keeps the search history list in step with the stored words, the keyboard and the search field.
 * fetchAndRefresh reads the store on a global queue and applies the result on the main queue;
 * deleteWord and deleteAll write to the store and read it back directly. Every path that shows the
 * list goes through words_, and the list is hidden whenever that is empty. isClearAllText_, set by
 * fieldWillClear, makes the next fetch end editing instead of showing the list.
 */
#include "sections/lists/SearchHistoryPresenter.h"

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "sections/lists/GRDataAccessUtility.h"
#include "sections/lists/SearchHistoryWordView.h"
#include "ui/keyboard.h"

namespace zorvan {

void SearchHistoryPresenter::attach(const std::shared_ptr<SearchHistoryWordView>& list,
                                    const std::shared_ptr<ui::View>& page, float listTop) {
    list_ = list;
    page_ = page;
    listTop_ = listTop;
    // A new attachment starts without a pending clear.
    isClearAllText_ = false;
}

void SearchHistoryPresenter::fetchAndRefresh() {
    std::weak_ptr<SearchHistoryPresenter> weak = self<SearchHistoryPresenter>();
    fnd::dispatch::async_global([weak] {
        auto words = GRDataAccessUtility::fetchSearchHistoryWord();
        fnd::dispatch::async_main([weak, words = std::move(words)] {
            auto me = weak.lock();
            // The presenter may be gone by the time the read finishes, and the result is then
            // dropped.
            if (!me) return;
            me->words_ = words;
            // The stored words are kept even here and only the showing is skipped. The flag is
            // consumed, so one clear suppresses one fetch.
            if (me->isClearAllText_) {
                me->isClearAllText_ = false;
                if (auto page = me->page_.lock()) page->endEditing(true);
                return;
            }
            me->showOrHide();
        });
    });
}

void SearchHistoryPresenter::keyboardWillShow(const fnd::Notification& notification) {
    // Stays 0 when the notification carries no usable end-frame height, so the list then fills the
    // page below listTop_.
    float keyboard = 0;
    const auto& info = notification.userInfo;
    if (info.is_object() && info.contains(ui::kKeyboardFrameEndUserInfoKey)) {
        const auto& end = info[ui::kKeyboardFrameEndUserInfoKey];
        if (end.is_object() && end.contains("height") && end["height"].is_number())
            keyboard = end["height"].get<float>();
    }
    auto list = list_.lock();
    auto page = page_.lock();
    if (!list || !page) return;
    // For example, a page 1136 tall with listTop_ 176 and a keyboard 432 tall leaves 528 for the
    // list.
    list->resetFrameWithHeight(page->frame().size.height - listTop_ - keyboard);
    list->setHidden(words_.empty());
}

void SearchHistoryPresenter::keyboardWillHide() {
    hide();
}

void SearchHistoryPresenter::hide() {
    if (auto list = list_.lock()) list->setHidden(true);
}

void SearchHistoryPresenter::fieldWillClear() {
    isClearAllText_ = true;
    hide();
    if (auto page = page_.lock()) page->endEditing(true);
}

void SearchHistoryPresenter::fieldChanged(bool fieldHasText) {
    if (!fieldHasText) return;
    if (auto list = list_.lock()) list->setHidden(words_.empty());
}

void SearchHistoryPresenter::deleteWord(const std::string& word) {
    GRDataAccessUtility::deleteSearchHistoryWord(word);
    words_ = GRDataAccessUtility::fetchSearchHistoryWord();
    showOrHide();
}

void SearchHistoryPresenter::deleteAll() {
    if (auto page = page_.lock()) page->endEditing(true);
    GRDataAccessUtility::deleteAllSearchHistoryWord();
    words_ = GRDataAccessUtility::fetchSearchHistoryWord();
    showOrHide();
}

void SearchHistoryPresenter::showOrHide() {
    auto list = list_.lock();
    if (!list) return;
    // An empty result keeps the old rows loaded but hidden.
    if (!words_.empty()) list->reloadDataWithArray(words_);
    list->setHidden(words_.empty());
}

}  // namespace zorvan
