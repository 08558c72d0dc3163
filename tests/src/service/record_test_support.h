#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/plist.h"
#include "support/app_test.h"

namespace zorvan::testing {

// Archives a record's fields as a property-list file, reads the file back and decodes it, as a
// screen does between two runs. nullptr when any step fails.
template <class T>
std::shared_ptr<T> archiveRoundTrip(const T& record, const std::string& path) {
    if (!fnd::plist::archive(record.encode(), path)) return nullptr;
    auto fields = fnd::plist::unarchive(path);
    return fields ? T::decode(*fields) : nullptr;
}

// A JSON fixture under tests/fixtures/service/records/.
inline nlohmann::json recordFixture(const std::string& name) {
    auto text = fnd::file::read(fixturePath("service/records/" + name));
    auto value = text ? fnd::json::parse(*text) : std::nullopt;
    EXPECT_TRUE(value && value->is_object()) << "fixture " << name;
    return value.value_or(nlohmann::json::object());
}

}  // namespace zorvan::testing
