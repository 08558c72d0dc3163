/*
 * TestBundle points the main bundle at a temporary folder holding images/ and an Info.json with a
 * version string, and restores the previous path when destroyed. It clears the named image cache
 * both times, so images loaded from one bundle never show up under the other. Copies are deleted
 * because each copy would restore the path again.
 */
#pragma once

#include <string>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "gfx/image.h"
#include "support/app_test.h"

namespace zorvan::testing {

// A bundle folder of the test's own (Info.json, images/, any resource), in place of the
// application's until destroyed.
class TestBundle {
  public:
    TestBundle() : previous_(fnd::Bundle::main().path()) {
        fnd::file::createDirectories(dir_.file("images"));
        fnd::file::writeAtomic(dir_.file("Info.json"),
                               R"({"CFBundleShortVersionString": "2.3.4"})");
        fnd::Bundle::setPath(dir_.path());
        gfx::Image::clearNamedCache();
    }
    ~TestBundle() {
        fnd::Bundle::setPath(previous_);
        gfx::Image::clearNamedCache();
    }
    TestBundle(const TestBundle&) = delete;
    TestBundle& operator=(const TestBundle&) = delete;

    std::string file(const std::string& name) const { return dir_.file(name); }
    bool write(const std::string& name, const std::string& bytes) const {
        return fnd::file::writeAtomic(dir_.file(name), bytes);
    }

  private:
    std::string previous_;
    // Declared after previous_, so it is destroyed after the destructor body has already pointed
    // the bundle back.
    TempDir dir_;
};

}  // namespace zorvan::testing
