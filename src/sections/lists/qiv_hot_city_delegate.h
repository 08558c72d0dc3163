#pragma once

#include <memory>
#include <nlohmann/json.hpp>

namespace zorvan {

class qiv_hot_choose_city_delegate;

// Opens the city choice; the choice goes to `delegate`.
class qiv_hot_city_delegate {
  public:
    virtual ~qiv_hot_city_delegate() = default;
    virtual void open_hot_city_by_data_delegate(
        const nlohmann::json& data, std::weak_ptr<qiv_hot_choose_city_delegate> delegate) = 0;
};

}  // namespace zorvan
