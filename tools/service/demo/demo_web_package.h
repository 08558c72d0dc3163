#pragma once

#include <string>

namespace zorvan::testing {
class ServiceStub;
}

namespace zorvan::demo {

// Offers the demo's pages as the offline web package: a zip built at start from what
// add_demo_web_pages serves (each page filled for its address), its manifest listing every
// address under both names of the server, its version stamped with the time it was built.
// Both package check paths answer with it (in place of their answer files, which offer no
// package). Returns the version.
std::string add_demo_web_package(testing::ServiceStub& stub, const std::string& dataFolder);

}  // namespace zorvan::demo
