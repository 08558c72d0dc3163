#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace fnd {

// One argument of fnd::format: a number, a text, or a missing value ("%@" prints "(null)").
class FormatArg {
public:
    enum class Kind { Null, Int, UInt, Double, Text };
    FormatArg(std::nullptr_t) : kind_(Kind::Null) {}
    FormatArg(std::nullopt_t) : kind_(Kind::Null) {}
    FormatArg(bool v) : kind_(Kind::Int), i_(v ? 1 : 0) {}
    FormatArg(char v) : kind_(Kind::Int), i_(v) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : kind_(Kind::Int), i_(v) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T>, int> = 0>
    FormatArg(T v) : kind_(Kind::UInt), u_(v) {}
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(float v) : kind_(Kind::Double), d_(v) {}
    FormatArg(const char* v) : kind_(v ? Kind::Text : Kind::Null), s_(v ? v : "") {}
    FormatArg(std::string v) : kind_(Kind::Text), s_(std::move(v)) {}
    FormatArg(std::string_view v) : kind_(Kind::Text), s_(v) {}
    FormatArg(const std::optional<std::string>& v) : kind_(v ? Kind::Text : Kind::Null), s_(v.value_or("")) {}

    Kind kind() const { return kind_; }
    std::int64_t asInt() const;
    std::uint64_t asUInt() const;
    double asDouble() const;
    std::string asText() const;  // "(null)" for a missing value

private:
    Kind kind_;
    std::int64_t i_ = 0;
    std::uint64_t u_ = 0;
    double d_ = 0;
    std::string s_;
};

// printf-style formatting with "%@" for texts: %@ %d %i %u %ld %lld %lu %x %X %02x %f %0.2f %.1f
// %s %c %% with flags, width and precision. A missing argument prints as nothing; never throws.
std::string formatArgs(const std::string& pattern, const std::vector<FormatArg>& args);

template <class... Args>
std::string format(const std::string& pattern, Args&&... args) {
    return formatArgs(pattern, std::vector<FormatArg>{FormatArg(std::forward<Args>(args))...});
}

}  // namespace fnd
