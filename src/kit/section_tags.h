#pragma once

namespace zorvan {

// The sections of the container, by tag.
inline constexpr int kSectionList = 10001;
inline constexpr int kSectionHome = 10002;
inline constexpr int kSectionMessages = 10003;
inline constexpr int kSectionMine = 10004;

}  // namespace zorvan
