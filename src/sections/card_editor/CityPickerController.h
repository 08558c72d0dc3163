#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/GRPickerViewController.h"

namespace zorvan {

// The province and city picker of the card editors: the first column holds the provinces, the
// second the cities of the province now selected, looked up in the bundle's tables.
class CityPickerController : public GRPickerViewController {
  public:
    // The picker's input for a location: every province, the location's province and city
    // selected. For a location the tables do not know, the first province is selected and its
    // cities fill the second column, so the picker still offers both columns.
    static std::shared_ptr<GRPickerViewData> dataForLocationId(const std::string& locationId);

    // The cities of the selected province. A province without cities empties the second
    // column, so a confirm then makes no choice instead of keeping another province's city.
    std::optional<std::vector<std::string>> cityArrayForProvince() override;
};

}  // namespace zorvan
