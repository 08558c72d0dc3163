#include <nlohmann/json.hpp>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "service/ModelCardEditorObject.h"

namespace zorvan {

namespace {

using nlohmann::json;

constexpr const char* kDefaultProvinceId = "101029";
constexpr const char* kDefaultLocationId = "101029001";

// A bundle table parsed, or null when it is missing or not JSON.
json readTable(const std::string& name) {
    auto path = fnd::Bundle::main().pathForResource(name);
    if (!path) return nullptr;
    auto bytes = fnd::file::read(*path);
    if (!bytes) return nullptr;
    return fnd::json::parse(*bytes).value_or(json());
}

// The elements of a list, or nothing when the value is not a list.
const json& entries(const json& value) {
    static const json empty = json::array();
    return value.is_array() ? value : empty;
}

// The cities listed under the province id in the city table.
const json& citiesOf(const json& cities, const std::string& provinceId) {
    if (!cities.is_object() || provinceId.empty()) return entries(nullptr);
    return entries(fnd::json::member(cities, provinceId));
}

std::string idOf(const json& entry) {
    return fnd::json::text(entry, "id");
}
std::string nameOf(const json& entry) {
    return fnd::json::text(entry, "value");
}

// The id of the first province of that name, "" when none.
std::string provinceIdFor(const json& provinces, const std::string& name) {
    for (const auto& entry : entries(provinces))
        if (nameOf(entry) == name) return idOf(entry);
    return "";
}

}  // namespace

std::shared_ptr<ProvinceCityObject> ModelCardEditorObject::provinceCityObjectForLocationId(
    const std::string& locationId) {
    auto result = fnd::make<ProvinceCityObject>();
    json provinces = readTable("Province.txt");
    json cities = readTable("City.txt");
    // A shorter id names no province: it would otherwise match a province id by its prefix.
    std::string provinceId = locationId.size() >= 6 ? locationId.substr(0, 6) : "";
    for (const auto& entry : entries(provinces)) {
        result->provinceArr().push_back(nameOf(entry));
        if (!provinceId.empty() && idOf(entry) == provinceId) result->setProvinceStr(nameOf(entry));
    }
    for (const auto& entry : citiesOf(cities, provinceId)) {
        result->cityArr().push_back(nameOf(entry));
        if (idOf(entry) == locationId) result->setCityStr(nameOf(entry));
    }
    return result;
}

ModelCardEditorObject::Texts ModelCardEditorObject::cityArrayForProvince(
    const std::string& province) {
    Texts names;
    std::string provinceId = provinceIdFor(readTable("Province.txt"), province);
    // Named, so the table outlives the loop over its list.
    json cities = readTable("City.txt");
    for (const auto& entry : citiesOf(cities, provinceId))
        names.push_back(nameOf(entry));
    return names;
}

std::string ModelCardEditorObject::locationIdForProvince_city(const std::string& province,
                                                              const std::string& city) {
    std::string provinceId = provinceIdFor(readTable("Province.txt"), province);
    if (provinceId.empty()) provinceId = kDefaultProvinceId;
    json cities = readTable("City.txt");
    for (const auto& entry : citiesOf(cities, provinceId))
        if (nameOf(entry) == city) return idOf(entry);
    return kDefaultLocationId;
}

}  // namespace zorvan
