#include "sections/mine/qiv_model_pj_model.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "service/net_word_img_down_load.h"

namespace zorvan {

void qiv_model_pj_model::init_with_id(const std::string& userId) {
    pj_id_ = userId;
    current_page_ = 0;
    is_fetching_ = false;
    model_pj_array_ = nlohmann::json::array();
}

std::shared_ptr<qiv_model_pj_model> qiv_model_pj_model::create(const std::string& userId) {
    auto model = fnd::make<qiv_model_pj_model>();
    model->init_with_id(userId);
    return model;
}

template <class F>
void qiv_model_pj_model::tell(F&& call) {
    if (auto delegate = model_delegate_.lock()) call(*delegate);
}

void qiv_model_pj_model::fetch_more_data() {
    if (is_fetching_) return;
    // Marked before the delegate hears of it: a table reload the news causes may scroll and
    // ask again, and must find this fetch running.
    is_fetching_ = true;
    tell([](qiv_model_pj_data_delegate& d) { d.fetch_pj_new_data_start(); });
    if (!model_delegate_.expired() && NetworkUnit::sharedInstance()->isNetworkDisable()) {
        is_fetching_ = false;
        tell([](qiv_model_pj_data_delegate& d) { d.fetch_network_disable(); });
        return;
    }
    auto queue = fnd::dispatch::serial("fetch_more_data");
    // The model's reference moves on to the main queue, so it never ends on this one.
    queue->async([model = self<qiv_model_pj_model>(), id = pj_id_, page = current_page_]() mutable {
        auto records = net_word_img_down_load::get_pj_data_by_id_page(id, page);
        fnd::dispatch::async_main([model = std::move(model), records = std::move(records)] {
            model->finishFetch(records);
        });
    });
}

void qiv_model_pj_model::finishFetch(const std::optional<nlohmann::json>& page) {
    is_fetching_ = false;
    if (!page) {
        tell([](qiv_model_pj_data_delegate& d) { d.fetch_pj_new_data_end_fail(); });
        return;
    }
    for (const auto& record : *page)
        model_pj_array_.push_back(record);
    ++current_page_;
    // Only a full page promises another one; a short or an overfull page ends the list.
    const bool end = page->size() != static_cast<std::size_t>(kPageSize);
    tell([end](qiv_model_pj_data_delegate& d) { d.fetch_pj_new_data_success(end); });
}

int qiv_model_pj_model::fetch_model_pj_count() const {
    return static_cast<int>(model_pj_array_.size());
}

std::optional<nlohmann::json> qiv_model_pj_model::fetct_model_info_at_index(int index) const {
    if (index < 0 || index >= fetch_model_pj_count()) return std::nullopt;
    return model_pj_array_[static_cast<std::size_t>(index)];
}

}  // namespace zorvan
