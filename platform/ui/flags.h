#pragma once

#include <type_traits>

// Bit operators for a scoped enum used as a set of flags:
//   enum class ControlEvent : std::uint32_t { ... };  UI_FLAGS(ControlEvent)
//   if (ui::any(events & ControlEvent::TouchDown)) ...
#define UI_FLAGS(E)                                                   \
    constexpr E operator|(E a, E b) {                                 \
        using U = std::underlying_type_t<E>;                          \
        return static_cast<E>(static_cast<U>(a) | static_cast<U>(b)); \
    }                                                                 \
    constexpr E operator&(E a, E b) {                                 \
        using U = std::underlying_type_t<E>;                          \
        return static_cast<E>(static_cast<U>(a) & static_cast<U>(b)); \
    }                                                                 \
    constexpr E operator~(E a) {                                      \
        using U = std::underlying_type_t<E>;                          \
        return static_cast<E>(~static_cast<U>(a));                    \
    }                                                                 \
    constexpr E& operator|=(E& a, E b) {                              \
        return a = a | b;                                             \
    }                                                                 \
    constexpr E& operator&=(E& a, E b) {                              \
        return a = a & b;                                             \
    }                                                                 \
    constexpr bool any(E a) {                                         \
        return static_cast<std::underlying_type_t<E>>(a) != 0;        \
    }                                                                 \
    constexpr bool has(E set, E flag) {                               \
        return (set & flag) == flag && any(flag);                     \
    }
