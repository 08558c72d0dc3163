/*
 * Holds the event rows, the paging cursor, the three filter labels and mid for the list screen.
 * Creation loads rows and mid from an archive on disk. refresh_data then posts one page request at
 * a time, and each answer appends its rows and moves the cursor by kPageSize. The first page with
 * every filter at kAll replaces the cached rows and is archived again. Results reach the screen
 * through a weakly held delegate, and generation_ makes an answer to a superseded request do
 * nothing.
 */
#include "sections/lists/qiv_list_ctl_model.h"

#include <map>

#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/json.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "net/http_client.h"
#include "net/response.h"
#include "service/net_word_img_down_load.h"
#include "service/request_envelope.h"
#include "service/service_answer.h"
#include "service/service_host.h"

namespace zorvan {

namespace {

// Whether a first page of each kind was archived since the newest model was created. Read and
// written on the main thread only.
bool listPageSaved = false;
bool keywordListPageSaved = false;

// One table serves all three filters.
const std::map<std::string, std::string>& eventFilterValues() {
    // Maps each shown filter label to the value sent in the request; the labels match time_array_,
    // money_array_ and start_array_.
    static const std::map<std::string, std::string> values = {
        {"全部", ""},
        {"今天", "today"},
        {"周末", "weekend"},
        {"活动回顾", "history"},
        {"0-100元", "budget_0-100"},
        {"101-200元", "budget_101-200"},
        {"201-500元", "budget_201-500"},
        {"501-1000元", "budget_501-1000"},
        {"官方", "start_by_authority"},
        {"网友", "start_by_net_friends"},
    };
    return values;
}

}  // namespace

qiv_list_ctl_model::~qiv_list_ctl_model() {
    free_asi_req();
}

void qiv_list_ctl_model::init_with_qiv_id(const std::optional<std::string>& qivId) {
    can_fetch_ = true;
    qiv_id_ = qivId.value_or("");
    // Creating a model clears both flags, so start_refresh_data on a fresh model requests unless a
    // page is archived first.
    listPageSaved = false;
    keywordListPageSaved = false;
    time_array_ = {"全部", "今天", "周末", "活动回顾"};
    money_array_ = {"全部", "0-100元", "101-200元", "201-500元", "501-1000元"};
    start_array_ = {"全部", "官方", "网友"};
    time_ = money_ = start_ = kAll;
    // Rows and mid start from the plain list archive, so the screen has something to show before
    // the first answer.
    readCache(kListFile);
}

void qiv_list_ctl_model::init_with_qiv_id_keyword(const std::optional<std::string>& qivId,
                                                  const std::optional<std::string>& keyword) {
    init_with_qiv_id(qivId);
    if (!keyword) return;
    keyword_query_ = keyword;
    // With a keyword the plain list rows are dropped so only the keyword archive can fill them;
    // mid from the plain archive stays if the keyword archive is missing.
    active_array_ = nlohmann::json::array();
    readCache(kKeywordListFile);
}

std::shared_ptr<qiv_list_ctl_model> qiv_list_ctl_model::create(
    const std::optional<std::string>& qivId, const std::optional<std::string>& keyword) {
    auto model = fnd::make<qiv_list_ctl_model>();
    model->init_with_qiv_id_keyword(qivId, keyword);
    return model;
}

std::string qiv_list_ctl_model::cacheFolder() {
    return fnd::file::join(fnd::Sandbox::documentsPath("near_collision_doc_support_dir"),
                           "QIV_LIST_DIR");
}

std::string qiv_list_ctl_model::cachePath(bool keyword) {
    return fnd::file::join(cacheFolder(), keyword ? kKeywordListFile : kListFile);
}

bool qiv_list_ctl_model::firstPageSaved(bool keyword) {
    return keyword ? keywordListPageSaved : listPageSaved;
}

void qiv_list_ctl_model::readCache(const char* file) {
    auto archived = fnd::plist::unarchive(fnd::file::join(cacheFolder(), file));
    // A missing or non-object archive leaves rows and mid untouched; stored rows that are not an
    // array keep the current ones.
    if (!archived || !archived->is_object()) return;
    const auto& rows = fnd::json::member(*archived, kDataKey);
    if (rows.is_array()) active_array_ = rows;
    mid_ = fnd::json::text(*archived, kMidKey);
}

std::string qiv_list_ctl_model::valueForLabel(const std::string& label) {
    const auto& values = eventFilterValues();
    auto it = values.find(label);
    // A label not in the table gives an empty value.
    return it == values.end() ? std::string() : it->second;
}

void qiv_list_ctl_model::resetPaging() {
    current_idx_ = 0;
    can_fetch_ = true;
    active_array_ = nlohmann::json::array();
}

void qiv_list_ctl_model::change_time(const std::string& label) {
    time_ = label;
    resetPaging();
}

void qiv_list_ctl_model::change_money(const std::string& label) {
    money_ = label;
    resetPaging();
}

void qiv_list_ctl_model::change_start(const std::string& label) {
    start_ = label;
    resetPaging();
}

std::optional<nlohmann::json> qiv_list_ctl_model::get_list_data_by_idx(int index) const {
    // Out-of-range indexes give nullopt; a found row is returned as a copy.
    if (index < 0 || index >= get_list_count()) return std::nullopt;
    return active_array_[static_cast<std::size_t>(index)];
}

void qiv_list_ctl_model::start_refresh_data() {
    // Skips the request when a first page of the same kind, keyword or not, was archived since the
    // newest model was created.
    if (firstPageSaved(keyword_query_.has_value())) return;
    refresh_data();
}

void qiv_list_ctl_model::reset_data_and_refresh() {
    resetPaging();
    refresh_data();
}

void qiv_list_ctl_model::free_asi_req() {
    // A newer generation makes a late completion of the old request a no-op.
    ++generation_;
    if (req_) net::HttpClient::shared().cancel(*req_);
    req_.reset();
}

void qiv_list_ctl_model::refresh_data() {
    free_asi_req();
    // The window is "start,size": after two answered pages it is 2·kPageSize followed by
    // kPageSize.
    const std::string window = fnd::format("%d,%d", current_idx_, kPageSize);
    auto envelope = net_word_img_down_load::
        get_post_qiv_list_data_by_id_time_money_start_start_cnt_keyword_query(
            qiv_id_, valueForLabel(time_), valueForLabel(money_), valueForLabel(start_), window,
            keyword_query_);
    // No envelope means no request, and the failure is reported within this call.
    if (!envelope) {
        tellFail();
        return;
    }
    const std::string url =
        service_host::get_wifi_url_str_by_key(service_host::url(service_host::Role::Api, kPath));
    const std::uint64_t generation = generation_;
    // The callback holds the model weakly and checks the generation, so a destroyed or superseded
    // model ignores the answer.
    std::weak_ptr<qiv_list_ctl_model> weak = self<qiv_list_ctl_model>();
    req_ = net::HttpClient::shared().sendAsync(
        request_envelope::make_request(url, *envelope, request_envelope::Posting::Form, 10),
        [weak, generation](const net::Response& response) {
            auto model = weak.lock();
            if (!model || model->generation_ != generation) return;
            model->req_.reset();
            model->handleResponse(response);
        });
}

void qiv_list_ctl_model::handleResponse(const net::Response& response) {
    // A failed response.ok() or any status but 200 is a failure; a readable answer with another
    // code adds nothing yet still reports a change.
    if (!response.ok() || response.status != 200) {
        tellFail();
        return;
    }
    const service_answer answer = service_answer::read(response);
    if (answer.codeIs("200")) {
        const nlohmann::json& data = answer.data();
        const nlohmann::json& list = fnd::json::member(data, "list");
        const std::size_t count = list.is_array() ? list.size() : 0;
        if (list.is_array()) {
            for (const auto& row : list)
                active_array_.push_back(row);
        }
        // A page shorter than kPageSize, or no list at all, ends paging; the cursor still
        // advances.
        if (count != static_cast<std::size_t>(kPageSize)) can_fetch_ = false;
        current_idx_ += kPageSize;

        // Only the first page with all three filters at kAll replaces the rows and is archived,
        // since at opening the appended rows followed the cached ones.
        if (current_idx_ == kPageSize && time_ == kAll && money_ == kAll && start_ == kAll) {
            // The fresh first page replaces the cached rows shown at opening.
            active_array_ = list.is_array() ? list : nlohmann::json::array();
            if (data.is_object() && data.contains("mid")) mid_ = fnd::json::text(data, "mid");
            syn_info_data(nlohmann::json{{kDataKey, active_array_}, {kMidKey, mid_}});
        }
    }
    tellChange();
}

void qiv_list_ctl_model::syn_info_data(const std::optional<nlohmann::json>& info) {
    // The folder is created even when there is nothing to archive.
    fnd::file::createDirectories(cacheFolder());
    if (!info) return;
    const bool keyword = keyword_query_.has_value();
    (keyword ? keywordListPageSaved : listPageSaved) = true;
    fnd::plist::archive(*info, cachePath(keyword));
}

void qiv_list_ctl_model::tellChange() {
    if (auto delegate = list_delegate_.lock()) delegate->qiv_list_data_change();
}

void qiv_list_ctl_model::tellFail() {
    if (auto delegate = list_delegate_.lock()) delegate->qiv_list_data_fail();
}

}  // namespace zorvan
