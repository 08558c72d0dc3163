/*
 * Opens the people result list. It picks the keyword list when the record's type is kKeywordList;
 * otherwise, and for a null record, it picks the found list. It then gives the list the record,
 * sets this navigation's requests as both its delegates, and pushes it.
 */
#include "UtilityTableControl/qiv_hot_navigation.h"

#include "UtilityTableControl/FoundSearchSortController.h"
#include "UtilityTableControl/KeySearchSortController.h"

namespace zorvan {

void qiv_hot_navigation::open_search_view_by_data(const std::shared_ptr<GRSearchSortData>& data) {
    std::shared_ptr<SearchSortControllerBase> screen;
    if (data && data->searchSortCtlType() == GRSearchSortData::kKeywordList)
        screen = std::make_shared<KeySearchSortController>();
    else
        screen = std::make_shared<FoundSearchSortController>();
    screen->initWithData(data);
    screen->setNav_delegate(requests());
    screen->setWeb_delegate(requests());
    push(screen);
}

}  // namespace zorvan
