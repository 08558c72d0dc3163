#pragma once

namespace ui {

// The look of navigation bars, search bars and toolbars; numbered as on the phone platform.
enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };
enum class BarMetrics { Default = 0, LandscapePhone = 1 };

}  // namespace ui
