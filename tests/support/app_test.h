#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fnd/clock.h"
#include "support/fixtures.h"

namespace zorvan::testing {

// Base fixture: every test gets a fresh temporary application home (removed afterwards), fresh
// user defaults, an empty main run loop and notification center, and, when asked, a virtual
// clock that the test steps.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs a virtual clock for this test (restored to the system clock afterwards).
    fnd::VirtualClock& useVirtualClock(double start = 1.7e9);
    const std::string& home() const { return home_; }

private:
    std::string home_;
    std::shared_ptr<fnd::VirtualClock> clock_;
};

// A fresh temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace zorvan::testing
