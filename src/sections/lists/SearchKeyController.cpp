/*
 * Runs the keyword search page. A grey page has a top bar holding the back button, the search
 * field and the search button, with a board of recommended style tags below it and the history
 * list laid over the board while the field is edited. Keyboard notifications and field events go
 * to the SearchHistoryPresenter, which decides when the list shows and how tall it is. Tags are
 * fetched batch by batch off the main thread, and only the answer for the latest batch number is
 * applied. A typed word, a picked history word or a tapped tag all end in searchWithKeyword.
 */
#include "sections/lists/SearchKeyController.h"

#include <map>

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "gfx/image.h"
#include "kit/QVStatisticsViewBase.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/lists/GRDataAccessUtility.h"
#include "sections/lists/GRSearchSortData.h"
#include "service/GRRequestUtility.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/keyboard.h"

namespace zorvan {
namespace {

gfx::Color searchPageGrey(float level) {
    // All three channels are equal, so level 0 is black and 255 is white.
    return gfx::Color::rgb255(level, level, level);
}

}  // namespace

SearchKeyController::~SearchKeyController() {
    // Drops the keyboard observers registered in viewDidLoad.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void SearchKeyController::viewDidLoad() {
    base_nav_swipe_view_controller::viewDidLoad();
    view()->setBackgroundColor(searchPageGrey(234));
    // The status bar height offsets every piece of the page laid out below it.
    statusBar_ = ui::Application::shared().statusBarFrame().size.height;
    initTopBar(statusBar_);

    const float height = view()->frame().size.height;
    // The board starts 108 design units under the status bar and takes the rest of the page
    // height.
    const float boardTop = statusBar_ + design_units(108);
    styleKeyBoard_ = SearchStyleKeyBoard::create(
        {design_units(20), boardTop, design_units(600), height - boardTop});
    styleKeyBoard_->layer().setCornerRadius(design_units(5));
    styleKeyBoard_->delegate = self<SearchKeyController>();
    view()->addSubview(styleKeyBoard_);

    // The list starts right under the 88-unit top bar, 20 units above the board, so it covers the
    // board while shown.
    const float listTop = statusBar_ + design_units(88);
    historyWordView_ =
        SearchHistoryWordView::create({0, listTop, design_units(640), height - listTop});
    // Hidden until the presenter finds words to show.
    historyWordView_->setHidden(true);
    historyWordView_->delegate = self<SearchKeyController>();
    view()->addSubview(historyWordView_);
    // The presenter needs the list's top to size the list against the keyboard.
    history_->attach(historyWordView_, view(), listTop);

    recommendTagPage_ = 0;
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<SearchKeyController> weak = self<SearchKeyController>();
    center.observe(self<SearchKeyController>(), ui::kKeyboardWillShowNotification,
                   &SearchKeyController::willShowKeyBoard);
    center.observe(self<SearchKeyController>(), ui::kKeyboardWillHideNotification,
                   &SearchKeyController::willHideKeyBoard);
    // The first request is batch 0, set just above.
    requestRecommendTagData();
}

void SearchKeyController::initTopBar(float statusBar) {
    // Fills the status bar strip above the top bar.
    auto filler = fnd::make<ui::View>(gfx::Rect{0, 0, view()->frame().size.width, statusBar});
    filler->setBackgroundColor(searchPageGrey(250));
    view()->addSubview(filler);

    topBarView_ =
        fnd::make<ui::ImageView>(gfx::Rect{0, statusBar, design_units(640), design_units(88)});
    topBarView_->setBackgroundColor(gfx::Color::whiteColor());
    topBarView_->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    topBarView_->setUserInteractionEnabled(true);
    view()->addSubview(topBarView_);

    auto fieldBg =
        fnd::make<ui::ImageView>(create_active_factory::set_sub_frame({100, 8, 420, 64}));
    fieldBg->setImage(gfx::Image::named("search_bg.png"));
    fieldBg->setUserInteractionEnabled(true);
    topBarView_->addSubview(fieldBg);

    searchTextField_ =
        fnd::make<ui::TextField>(create_active_factory::set_sub_frame({68, 0, 352, 64}));
    searchTextField_->setBackgroundColor(gfx::Color::clearColor());
    searchTextField_->setTag(kFieldTag);
    searchTextField_->setPlaceholder("昵称/ID/风格关键词");
    searchTextField_->setAdjustsFontSizeToFitWidth(true);
    searchTextField_->setFont(gfx::Font::systemFont(design_units(28)));
    searchTextField_->setTextColor(searchPageGrey(170));
    searchTextField_->setReturnKeyType(ui::ReturnKeyType::Search);
    searchTextField_->setClearButtonMode(ui::TextFieldViewMode::Always);
    searchTextField_->setDelegate(self<SearchKeyController>());
    fieldBg->addSubview(searchTextField_);

    // Buttons hold the page weakly, so they never keep it alive.
    std::weak_ptr<SearchKeyController> weak = self<SearchKeyController>();
    auto makeButton = [&](const gfx::Rect& frame, const char* normal, const char* pressed,
                          std::function<void(SearchKeyController&)> action) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(frame);
        button->setImage_forState(gfx::Image::named(normal), ui::ControlState::Normal);
        button->setImage_forState(gfx::Image::named(pressed), ui::ControlState::Highlighted);
        button->addTarget(weak, fnd::bindWeak(weak, std::move(action)),
                          ui::ControlEvent::TouchUpInside);
        topBarView_->addSubview(button);
        return button;
    };
    setBackButton(makeButton(create_active_factory::set_sub_frame({0, 0, 140, 88}),
                             "message_back.png", "message_back_over.png",
                             [](SearchKeyController& page) { page.close_view(); }));
    makeButton(create_active_factory::set_sub_frame({540, 0, 100, 88}), "search_default.png",
               "search_default_over.png", [](SearchKeyController& page) { page.clickSearch(); });
}

void SearchKeyController::show_progress() {
    general_fun::showProgressView_in_view(view());
}

void SearchKeyController::requestRecommendTagData() {
    std::weak_ptr<SearchKeyController> weak = self<SearchKeyController>();
    // The overlay is queued on the main queue rather than shown at once.
    fnd::dispatch::async_main(fnd::bindWeak(weak, &SearchKeyController::show_progress));
    // The batch number travels with the request so the answer can be matched against the latest
    // one.
    const int page = recommendTagPage_;
    // The worker holds the page weakly, so the page is only ever released on the main thread;
    // an answer arriving after the page went is dropped.
    fnd::dispatch::async_global([weak, page] {
        auto answer = GRRequestUtility::requestSearchRecommendTagWithPage(page);
        fnd::dispatch::async_main([weak, answer, page] {
            auto strong = weak.lock();
            // An older batch answering after a newer one was asked for is dropped, and the
            // overlay stays for the newer one.
            if (strong && page != strong->recommendTagPage_) return;
            // If the page is gone or there is no answer, nothing is applied, but the overlay is
            // still dismissed below.
            if (strong && answer) {
                strong->searchTagReqObj_ = answer;
                const auto& styles = answer->styleReqObjArray();
                if (!styles.empty()) {
                    // mid and dmid are taken from the first style only when they are still unset
                    // or empty.
                    if (!strong->mid() || strong->mid()->empty())
                        strong->setMid(styles.front()->templateId());
                    if (!strong->dmid() || strong->dmid()->empty())
                        strong->setDmid(styles.front()->dmId());
                }
                std::vector<std::string> names;
                // When styles share a name, the dictionary keeps the last one.
                std::map<std::string, std::shared_ptr<GRStyleRequestObject>> byName;
                for (const auto& style : styles) {
                    names.push_back(style->styleNameStr());
                    byName[style->styleNameStr()] = style;
                }
                strong->styleKeyBoard_->setStyleNameArray(names);
                // An empty batch clears the names but leaves the previous dictionary in place.
                if (!names.empty()) strong->styleKeyBoard_->setStyleReqObjDic(std::move(byName));
            }
            general_fun::dismissProgressionAlter();
        });
    });
}

void SearchKeyController::changeRecommendTag() {
    // Raising the batch number first means any answer still on its way for the old batch is
    // dropped.
    ++recommendTagPage_;
    requestRecommendTagData();
}

void SearchKeyController::tapSearchStyleKeyIcon(const std::string& styleName) {
    const auto& dic = styleKeyBoard_->styleReqObjDic();
    // Statistics are recorded only for names found in the dictionary; the search runs either way.
    if (auto it = dic.find(styleName); it != dic.end())
        QVStatisticsViewBase::setStatisticsInfoWithObj(it->second);
    searchWithKeyword(styleName);
}

void SearchKeyController::fetchHistoryWordAndRefreshUI() {
    history_->fetchAndRefresh();
}

void SearchKeyController::clickSearch() {
    view()->endEditing(true);
    const std::string word = searchTextField_->text();
    // An empty field only closes the keyboard; nothing is stored or searched.
    if (word.empty()) return;
    GRDataAccessUtility::storeSearchHistoryWord(word);
    searchWithKeyword(word);
}

// Builds a keyword-list record with an empty found style. Without a navigation delegate nothing
// opens.
void SearchKeyController::searchWithKeyword(const std::string& keyword) {
    view()->endEditing(true);
    auto data = fnd::make<GRSearchSortData>();
    data->setFoundStyleStr("");
    data->setKeyWord(keyword);
    data->setSearchSortCtlType(GRSearchSortData::kKeywordList);
    if (auto nav = search_delegate.lock()) nav->open_search_view_by_data(data);
}

void SearchKeyController::close_view() {
    if (auto nav = clostNavDelegate.lock()) nav->close_view();
}

void SearchKeyController::willShowKeyBoard(const fnd::Notification& notification) {
    history_->keyboardWillShow(notification);
}

void SearchKeyController::willHideKeyBoard() {
    history_->keyboardWillHide();
}

void SearchKeyController::textFieldDidBeginEditing(ui::TextField&) {
    fetchHistoryWordAndRefreshUI();
}

std::optional<bool> SearchKeyController::textFieldShouldClear(ui::TextField&) {
    // Returning true lets the field clear after the presenter has closed the list and the
    // keyboard.
    history_->fieldWillClear();
    return true;
}

std::optional<bool> SearchKeyController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& field, ui::TextRange, const std::string& replacement) {
    // The return key arrives as a newline. It triggers a search instead of being inserted, and
    // returning false keeps the newline out of the field.
    if (replacement == "\n") {
        view()->endEditing(true);
        const std::string word = field.text();
        if (word.empty()) return false;
        history_->hide();
        GRDataAccessUtility::storeSearchHistoryWord(word);
        searchWithKeyword(word);
        return false;
    }
    // Passes whether the field's text, as read here before returning, is non-empty; the presenter
    // ignores the empty case.
    history_->fieldChanged(!field.text().empty());
    return true;
}

void SearchKeyController::searchHistoryWordView_selectCellHistoryWordStr(SearchHistoryWordView&,
                                                                         const std::string& word) {
    view()->endEditing(true);
    history_->hide();
    // The field shows the picked word as if it had been typed.
    searchTextField_->setText(word);
    searchWithKeyword(word);
}

void SearchKeyController::searchHistoryWordView_deleteCellHistoryWordStr(SearchHistoryWordView&,
                                                                         const std::string& word) {
    // The presenter deletes from the store and refreshes the list itself.
    history_->deleteWord(word);
}

void SearchKeyController::searchHistoryWordViewDeleteAllCell(SearchHistoryWordView&) {
    history_->deleteAll();
}

}  // namespace zorvan
