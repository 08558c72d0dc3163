#pragma once

#include <string>

namespace zorvan {

// Hears the city the user chose on the city choice screen (its display name).
class qiv_hot_choose_city_delegate {
  public:
    virtual ~qiv_hot_choose_city_delegate() = default;
    virtual void select_city(const std::string& /*name*/) {}
};

}  // namespace zorvan
