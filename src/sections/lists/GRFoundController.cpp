/*
 * Fills the discover page from a found request. runPass touches no controller state: it calls the
 * service, archives a successful answer under kCacheKey in Caches and downloads the pictures that
 * will be shown. It then returns an Apply closure that updates the screen. take asserts the main
 * thread, so that closure must run there. take rebuilds sections_ from whichever arrays the answer
 * carries, and every table data source method maps table sections through sections_. showCache
 * fills the table from the archive alone.
 */
#include "sections/lists/GRFoundController.h"

#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/thread_check.h"
#include "kit/create_active_factory.h"
#include "sections/lists/GRSearchSortData.h"
#include "sections/lists/GRStyleCategoryData.h"
#include "service/GRAdRequestObject.h"
#include "service/GRFoundRequestObject.h"
#include "service/GRRequestUtility.h"
#include "service/GRStyleRequestObject.h"
#include "service/GRTopicRequestObject.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

std::string foundCachePath() {
    return fnd::Sandbox::cachesPath(GRFoundController::kCacheFile);
}

std::shared_ptr<GRFoundRequestObject> foundCache() {
    auto cache = fnd::plist::unarchive(foundCachePath());
    // A missing file, a non-object or a missing key gives nullptr.
    if (!cache || !cache->is_object() || !cache->contains(GRFoundController::kCacheKey))
        return nullptr;
    return GRFoundRequestObject::decode((*cache)[GRFoundController::kCacheKey]);
}

}  // namespace

// One pass: the call, the cache only when it answered, and the pictures of what will be shown.
hot_found_list_base::Apply GRFoundController::runPass() {
    auto answer = GRRequestUtility::requestFoundObject();
    if (answer) {
        // The answer is wrapped under kCacheKey, the same key foundCache reads.
        Json cache = Json::object();
        cache[GRFoundController::kCacheKey] = answer->encode();
        fnd::plist::archive(cache, foundCachePath());
    }
    // Pictures come from the fresh answer, or, when the call failed, from the cached one that is
    // still on screen.
    const auto shown = answer ? answer : foundCache();
    if (shown) {
        // Missing arrays count as empty and null entries are skipped.
        for (const auto& ad : shown->adReqObjectArr().value_or(GRFoundRequestObject::Ads{}))
            if (ad) downloadImageWithUrl(ad->adImageStr());
        for (const auto& topic :
             shown->topicReqObjectArr().value_or(GRFoundRequestObject::Topics{}))
            if (topic) downloadImageWithUrl(topic->topicImageStr());
    }
    // The answer moves into the closure. On failure the notice is shown and the refresh is flagged
    // as failed.
    return [answer = std::move(answer)](hot_found_list_base& screen) {
        auto& found = static_cast<GRFoundController&>(screen);
        found.setRefreshSuccess(answer != nullptr);
        found.setNoticeShown(!answer);
        // A failed call keeps the earlier answer and its cells.
        if (!answer) return;
        // Old cell contents are cleared before take, so reused cells do not keep views from the
        // previous answer.
        found.removeAllCellViewBeforeRefresh();
        found.take(answer);
    };
}

std::function<hot_found_list_base::Apply()> GRFoundController::passWork() const {
    // Returning runPass works because it captures no this.
    return runPass;
}

bool GRFoundController::showCache() {
    auto cached = foundCache();
    if (!cached) return false;
    // take only rebuilds the section lists, so the table is reloaded explicitly here.
    take(std::move(cached));
    reloadTable();
    return true;
}

void GRFoundController::take(std::shared_ptr<GRFoundRequestObject> found) {
    FND_ASSERT_MAIN_THREAD();
    found_ = std::move(found);
    // sections_ and sectionTitles_ stay parallel: the same index gives a section's kind and its
    // title.
    sections_.clear();
    sectionTitles_.clear();
    if (!found_) return;
    // An empty list still makes its section; a missing one does not.
    if (found_->styleReqObjectArr()) {
        // The order is Styles, Ads, Topics. For example, with only ads and topics, table section 0
        // is Ads.
        sections_.push_back(Section::Styles);
        sectionTitles_.push_back("风格显示");
    }
    if (found_->adReqObjectArr()) {
        sections_.push_back(Section::Ads);
        sectionTitles_.push_back("广告位");
    }
    if (found_->topicReqObjectArr()) {
        sections_.push_back(Section::Topics);
        sectionTitles_.push_back("火热专题");
    }
}

void GRFoundController::removeAllCellViewBeforeRefresh() {
    auto table = tableView();
    if (!table) return;
    // The cell's content is stripped of subviews, tag and gesture recognizers, so the fill methods
    // rebuild it from scratch.
    auto empty = [](ui::TableViewCell& cell) {
        auto content = cell.contentView();
        while (!content->subviews().empty())
            content->subviews().back()->removeFromSuperview();
        content->setTag(0);
        while (!content->gestureRecognizers().empty())
            content->removeGestureRecognizer(content->gestureRecognizers().back().get());
    };
    for (const auto& cell : table->visibleCells())
        if (cell) empty(*cell);
    for (Section kind : {Section::Styles, Section::Ads, Section::Topics}) {
        // Cells waiting for reuse are dropped; new ones are made on demand.
        while (table->dequeueReusableCellWithIdentifier(identifierFor(kind))) {
        }
    }
}

std::string GRFoundController::identifierFor(Section kind) const {
    // For example, a kind whose value is 2 gives "found_2".
    return "found_" + std::to_string(static_cast<int>(kind));
}

std::optional<int> GRFoundController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(sections_.size());
}

int GRFoundController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    if (sections_[section] != Section::Topics) return 1;
    // Dereferencing is sound here because Topics enters sections_ only when topicReqObjectArr is
    // present.
    return static_cast<int>(found_->topicReqObjectArr()->size());
}

std::optional<float> GRFoundController::tableView_heightForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    if (path.section < 0 || path.section >= static_cast<int>(sections_.size()))
        return design_units(324);
    switch (sections_[path.section]) {
        case Section::Ads:
            return design_units(342);
        case Section::Topics: {
            // Worked: with three topics, the rows are 400, 300 and 300 + 90 = 390. A single topic
            // gets 400 + 90 = 490.
            const bool last = path.row == tableView_numberOfRowsInSection(table, path.section) - 1;
            return design_units((path.row == 0 ? 400 : 300) + (last ? 90 : 0));
        }
        case Section::Styles:
            break;
    }
    return design_units(324);
}

std::shared_ptr<ui::TableViewCell> GRFoundController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    const bool known = path.section >= 0 && path.section < static_cast<int>(sections_.size());
    // An unknown section borrows the Styles identifier and gets back an unfilled cell.
    const Section kind = known ? sections_[path.section] : Section::Styles;
    const std::string identifier = identifierFor(kind);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
        cell->setBackgroundColor(gfx::Color::clearColor());
    }
    // The selection style is set on every call, reused cells included.
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // With no found_, the cell is returned blank.
    if (!known || !found_) return cell;
    switch (kind) {
        case Section::Styles:
            fillStyles(*cell);
            break;
        case Section::Ads:
            fillAds(*cell);
            break;
        case Section::Topics:
            fillTopic(*cell, path.row);
            break;
    }
    return cell;
}

}  // namespace zorvan
