/*
 * Loads the hot lists screen's data and fills its table. runPass runs on the screen's queue: it
 * fetches the hot advertisements and the ranked lists, merges whatever arrived into a plist cache,
 * downloads the pictures of what will be shown, and returns a closure that hands the fresh results
 * to take on the main thread. showCache fills the table from that cache alone. take keeps the
 * lists and their names as two parallel vectors, and the table reads them row by row.
 */
#include "sections/lists/GRHotController.h"

#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/thread_check.h"
#include "gfx/color.h"
#include "kit/create_active_factory.h"
#include "sections/lists/GRCellHeaderView.h"
#include "sections/lists/GRHotIconView.h"
#include "sections/lists/hot_found_pictures.h"
#include "sections/lists/hot_more_and_web_delegate.h"
#include "service/GRAdRequestObject.h"
#include "service/GRHotRankData.h"
#include "service/GRRequestUserObject.h"
#include "service/GRRequestUtility.h"
#include "ui/table_view_cell.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

std::string hotCachePath() {
    return fnd::Sandbox::cachesPath(GRHotController::kCacheFile);
}

// A missing, unreadable or non-object cache reads as an empty object, which showCache treats as
// nothing to show.
Json hotCache() {
    auto cache = fnd::plist::unarchive(hotCachePath());
    return cache && cache->is_object() ? *cache : Json::object();
}

// Null records are dropped; every other record becomes its encoded fields.
template <class Record>
Json encodeHotRecords(const std::vector<std::shared_ptr<Record>>& records) {
    Json array = Json::array();
    for (const auto& record : records)
        if (record) array.push_back(record->encode());
    return array;
}

// Returns nullopt when the key is missing or is not an array, and an empty vector when the array
// is present but empty. Records that fail to decode are dropped.
template <class Record>
std::optional<std::vector<std::shared_ptr<Record>>> decodeHotRecords(const Json& cache,
                                                                     const char* key) {
    auto it = cache.find(key);
    if (it == cache.end() || !it->is_array()) return std::nullopt;
    std::vector<std::shared_ptr<Record>> records;
    for (const auto& fields : *it)
        if (auto record = Record::decode(fields)) records.push_back(std::move(record));
    return records;
}

}  // namespace

// One pass: both calls, the cache with the older member kept where a call failed, and the
// pictures of what will be shown.
hot_found_list_base::Apply GRHotController::runPass() {
    // The pass starts from the old cache, so a call that failed leaves its key as it was.
    Json cache = hotCache();
    auto ads = GRRequestUtility::requestHotAdDataArr();
    auto lists = GRRequestUtility::requestHotDataArr();
    if (ads) cache["ad_data"] = encodeHotRecords(*ads);
    if (lists) cache["request"] = encodeHotRecords(*lists);
    fnd::plist::archive(cache, hotCachePath());

    // Pictures are fetched for the fresh answer or, where a call failed, for the cached one, so
    // the rows on screen have their pictures either way.
    const auto shownAds = ads ? ads : decodeHotRecords<GRAdRequestObject>(cache, "ad_data");
    const auto shownLists = lists ? lists : decodeHotRecords<GRRequestUserObject>(cache, "request");
    for (const auto& ad : shownAds.value_or(GRHotController::Ads{}))
        if (ad) downloadImageWithUrl(ad->adImageStr());
    for (const auto& list : shownLists.value_or(GRHotController::Lists{}))
        if (list)
            for (const auto& person : list->userObjectArray())
                if (person) downloadImageWithUrl(person->userHeadImageName());

    // Only fresh results travel to the main thread: a failed call passes nullopt, and take then
    // keeps what the screen already holds. The pass counts as a success only when both calls
    // answered; otherwise the notice is shown.
    return [ads = std::move(ads), lists = std::move(lists)](hot_found_list_base& screen) {
        auto& hot = static_cast<GRHotController&>(screen);
        hot.setRefreshSuccess(ads && lists);
        hot.setNoticeShown(!(ads && lists));
        hot.take(ads, lists);
    };
}

std::function<hot_found_list_base::Apply()> GRHotController::passWork() const {
    return runPass;
}

bool GRHotController::showCache() {
    const Json cache = hotCache();
    // With nothing cached, the table is left untouched.
    if (cache.empty()) return false;
    take(decodeHotRecords<GRAdRequestObject>(cache, "ad_data"),
         decodeHotRecords<GRRequestUserObject>(cache, "request"));
    reloadTable();
    return true;
}

// The ads are replaced only when given. The lists and their names are rebuilt together, and only
// when given; null lists are skipped in both, so the two vectors keep the same length and index.
void GRHotController::take(std::optional<Ads> ads, std::optional<Lists> lists) {
    FND_ASSERT_MAIN_THREAD();
    if (ads) ads_ = std::move(*ads);
    if (!lists) return;
    lists_.clear();
    rankNames_.clear();
    for (auto& list : *lists) {
        if (!list) continue;
        rankNames_.push_back(list->rankName());
        lists_.push_back(std::move(list));
    }
}

// One row per ranked list; the section is ignored.
int GRHotController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(rankNames_.size());
}

std::optional<float> GRHotController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath&) {
    // Every row is the same height. The tiles start at y 110 and 577 and are 437 high, so the
    // second pair ends at 1014 and 1044 leaves 30 below it.
    return design_units(kRowHeight);
}

std::shared_ptr<ui::TableViewCell> GRHotController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    const std::string identifier = "hot_" + std::to_string(path.section);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
        cell->setBackgroundColor(gfx::Color::clearColor());
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A row with no list gets a blank, reused cell.
    if (path.row < 0 || path.row >= static_cast<int>(lists_.size())) return cell;
    const auto& list = lists_[path.row];

    auto header = std::dynamic_pointer_cast<GRCellHeaderView>(cell->viewWithTag(kHeaderTag));
    if (!header) {
        header = GRCellHeaderView::create(
            create_active_factory::set_sub_frame({0, 0, 640, 110}),
            fnd::bindWeak(weakSelf<GRHotController>(), &GRHotController::tapToMore));
        header->setTag(kHeaderTag);
        cell->contentView()->addSubview(header);
    }
    header->setTitleStr(rankNames_[path.row]);
    header->setRightTitleStr(list->queryIconName());
    header->setQueryStyleStr(list->moreListTapUrl());

    const auto& people = list->userObjectArray();
    for (int k = 0; k < kTiles; ++k) {
        auto tile = std::dynamic_pointer_cast<GRHotIconView>(cell->viewWithTag(kFirstTileTag + k));
        if (!tile) {
            // Tiles form a two-by-two grid in design units; tile 3, for example, sits at x 335, y
            // 577.
            const float x = 30 + 305 * (k % 2), y = 110 + 467 * (k / 2);
            tile = GRHotIconView::create(
                create_active_factory::set_sub_frame({x, y, 275, 437}),
                fnd::bindWeak(weakSelf<GRHotController>(), &GRHotController::tapHotIcon));
            tile->setTag(kFirstTileTag + k);
            cell->contentView()->addSubview(tile);
        }
        // A list of fewer than four leaves the rest of its tiles out.
        const bool filled = k < static_cast<int>(people.size()) && people[k];
        tile->setHidden(!filled);
        if (!filled) continue;
        const auto& person = people[k];
        tile->setPictureImage(pictures()->image(person->userHeadImageName(), pixelsFor(275, 367)));
        tile->setUrl(person->gprsUrl());
        tile->setWifi_url(person->wifiUrl());
        // A person the service sends without a name still shows who it is.
        tile->setNameStr(!person->userName().empty() ? person->userName()
                                                     : "用户" + person->userId());
        tile->setGradeValueStr(person->gradeValueStr());
        tile->setGradeUnitStr(person->gradeUnitStr());
        tile->setSkillStr(person->styleStr());
        tile->setTipsStr(person->tipsStr().empty() ? std::nullopt
                                                   : std::optional<std::string>(person->tipsStr()));
        tile->setPictureNameStr(person->userHeadImageName());

        // A person without a template id of its own counts under the list's.
        tile->setStatisticsDataWithObject(person);
        if (person->templateId().empty()) tile->setTemplateId(list->templateId());
        // A header without a template id takes the one of the tile just filled.
        if (header->templateId().empty()) header->setTemplateId(tile->templateId());
    }
    // A filled row turns white, while new and blank cells stay clear.
    cell->setBackgroundColor(gfx::Color::whiteColor());
    return cell;
}

// The tile records its statistics first. Its link then goes to the data's controller, which must
// also be a nav_request_delegate; an empty link or missing data ends the tap there.
void GRHotController::tapHotIcon(ui::TapGestureRecognizer& tap) {
    auto* tile = dynamic_cast<GRHotIconView*>(tap.view());
    if (!tile) return;
    tile->setStatisticsInfo();
    const std::string link = linkForNetwork(tile->url(), tile->wifi_url());
    if (link.empty() || !data()) return;
    auto router = std::dynamic_pointer_cast<nav_request_delegate>(data()->controller().lock());
    if (router) router->open_web_from_set_with_url(link);
}

// Builds rank data that carries the list's link and offers it to the navigation delegate.
void GRHotController::tapToMore(const std::string& query) {
    auto rank = fnd::make<GRHotRankData>();
    rank->setQueryStyleStr(query);
    auto navigation = data() ? data()->delegate().lock() : nullptr;
    if (!navigation) return;
    // A navigation that cannot open a rank list itself opens the list's link.
    if (!open_hot_more_view(navigation, rank) && !query.empty())
        navigation->open_web_from_set_with_url(query);
}

}  // namespace zorvan
