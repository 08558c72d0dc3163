#pragma once

#include <memory>

#include "fnd/object.h"
#include "gfx/fixed_text_measurer.h"
#include "support/app_test.h"
#include "ui/application.h"
#include "ui/screen.h"
#include "ui/view.h"
#include "ui/window.h"

namespace zorvan::testing {

// A fresh application on a 320 × 568 screen with a visible key window, the fixed text metrics
// and a virtual clock.
class UiTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ui::Application::resetShared();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        ui::View::setAnimationsEnabled(true);
        clock_ = &useVirtualClock();
        window_ = fnd::make<ui::Window>();
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        window_.reset();
        ui::Application::resetShared();
        AppTest::TearDown();
    }

    fnd::VirtualClock& clock() { return *clock_; }
    ui::Window& window() { return *window_; }
    // A view added to the window.
    template <class T = ui::View, class... Args>
    std::shared_ptr<T> add(const gfx::Rect& frame, Args&&... args) {
        auto view = fnd::make<T>(std::forward<Args>(args)...);
        view->setFrame(frame);
        window_->addSubview(view);
        return view;
    }

    gfx::ScopedTextMeasurer fixedText_{std::make_shared<gfx::FixedTextMeasurer>()};
    fnd::VirtualClock* clock_ = nullptr;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace zorvan::testing
