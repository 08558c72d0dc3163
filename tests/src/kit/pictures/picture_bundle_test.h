#pragma once

#include <string>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "gfx/image.h"
#include "support/app_test.h"

namespace zorvan::testing {

// A fresh, empty bundle (with its images/ folder) for every test; the named-picture cache is
// emptied before and after.
class PictureBundleTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        previous_ = fnd::Bundle::main().path();
        fnd::file::createDirectories(bundle_.file("images"));
        fnd::Bundle::setPath(bundle_.path());
        gfx::Image::clearNamedCache();
    }
    void TearDown() override {
        fnd::Bundle::setPath(previous_);
        gfx::Image::clearNamedCache();
        AppTest::TearDown();
    }

    std::string previous_;
    TempDir bundle_;
};

}  // namespace zorvan::testing
