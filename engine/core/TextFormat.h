#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

// One argument of a composite format: null, a flag, an integer, a number or a text.
using FormatArg = std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string>;

// A calendar date and time of day, without a zone.
struct CivilTime {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  // The time point (on the system clock's axis) read as a civil time; no zone is applied.
  static CivilTime FromTimePoint(std::chrono::system_clock::time_point t);
  std::chrono::system_clock::time_point ToTimePoint() const;
  // Day of the year, 1 to 366.
  int DayOfYear() const;
  bool operator==(const CivilTime&) const = default;
};

// Composite formats: "{0}", "{1,5}", "{0:00}", "{0:0.00}", "{0:D3}", "{0:F1}", "{0:X}"; "{{" and "}}" are braces.
// Nullopt when a placeholder names a missing argument or the format is malformed; `error` then says why.
std::optional<std::string> FormatText(std::string_view format, std::span<const FormatArg> args,
                                      std::string* error = nullptr);

// The argument kind of a C++ value: signed integers as int64_t, unsigned as uint64_t, floats as double.
template <class T>
FormatArg ToFormatArg(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return FormatArg(value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return FormatArg(static_cast<int64_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    return FormatArg(static_cast<uint64_t>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    return FormatArg(static_cast<double>(value));
  } else if constexpr (std::is_same_v<T, FormatArg>) {
    return value;
  } else {
    return FormatArg(std::string(std::string_view(value)));
  }
}

template <class... As>
std::optional<std::string> FormatTextOf(std::string_view format, const As&... as) {
  const FormatArg args[] = {ToFormatArg(as)..., FormatArg()};
  return FormatText(format, std::span<const FormatArg>(args, sizeof...(As)));
}

// One value under a numeric format ("00", "0.00", "#,##0", "D2", "F2", "N0", "X"); an empty format gives
// the value's plain text form. Nullopt for a format that does not apply to the value.
std::optional<std::string> FormatValue(const FormatArg& value, std::string_view format);

// Custom date and time formats: yyyy yy MM M dd d HH H hh h mm m ss s fff ff f tt, text in quotes taken as is.
std::string FormatDateTime(const CivilTime& time, std::string_view format);

}  // namespace engine
