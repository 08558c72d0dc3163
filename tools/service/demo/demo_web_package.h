#pragma once

#include <string>

#include "demo/demo_web_pages.h"

namespace zorvan::testing {
class ServiceStub;
}

namespace zorvan::demo {

// Offers the demo's pages as the offline web package: a zip built at start from what
// add_demo_web_pages serves (each page filled for its address with the store's facts then), its
// manifest listing every address under both names of the server, its version stamped with the time
// it was built. Both package check paths answer with it (in place of their answer files, which
// offer no package). Returns the version.
std::string add_demo_web_package(testing::ServiceStub& stub, const std::string& dataFolder,
                                 const DemoPageFacts& facts = {});

}  // namespace zorvan::demo
