/*
 * Turns numbers, texts and calendar times into text under format strings, with no state kept
 * between calls. FormatText walks a composite format and hands each placeholder's argument to
 * FormatValue, which gives plain text or picks between Standard (a letter with an optional
 * precision) and Custom (a pattern of digit places). Custom and the decimal kinds of Standard take
 * rounded digits and the sign from Digits, then lay them out. A format that does not apply travels
 * up as nullopt, and FormatText turns it into an error text. Dates go their own way: CivilTime
 * splits a time point into fields and FormatDateTime prints them.
 */
#include "engine/core/TextFormat.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>

namespace engine {
namespace {

using namespace std::chrono;

// Starts from the library's shortest text that reads back as the same double, then rewrites the
// exponent: 1e20 comes as "1e+20" and leaves as "1E+20".
std::string PlainDouble(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  std::string text = fmt::format("{}", v);
  // Exponents read "E+20" / "E-05" in the client's text forms.
  if (size_t e = text.find('e'); e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    // An exponent without a sign counts as positive; the sign is taken off first so that the
    // padding to two digits goes between it and the digits.
    char sign = '+';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      sign = exponent[0];
      exponent.erase(0, 1);
    }
    while (exponent.size() < 2) exponent.insert(0, "0");
    text = mantissa + "E" + sign + exponent;
  }
  return text;
}

// The text used when no numeric format applies. Null gives an empty text, so a null argument
// prints as nothing.
std::string PlainText(const FormatArg& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(uint64_t u) const { return std::to_string(u); }
    std::string operator()(double d) const { return PlainDouble(d); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, value);
}

// Expects bare digits without sign or fraction. A comma goes in wherever the count of digits left
// is a multiple of three: for "1234567" that is before index 1 and index 4, giving "1,234,567".
// Empty input stays empty.
std::string Group(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The absolute value as integer digits and fraction digits, rounded to `decimals` places.
void Digits(const FormatArg& value, int decimals, std::string& whole, std::string& fraction, bool& negative) {
  negative = false;
  fraction.clear();
  if (auto* i = std::get_if<int64_t>(&value)) {
    negative = *i < 0;
    // Negating in unsigned arithmetic keeps the smallest int64_t right, whose magnitude does not
    // fit in a signed value.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(*i) : static_cast<uint64_t>(*i);
    whole = std::to_string(magnitude);
    // Integers get a fraction of zeros, so 5 under two decimals prints as "5.00" just as a double
    // would.
    fraction.assign(decimals, '0');
    return;
  }
  if (auto* u = std::get_if<uint64_t>(&value)) {
    whole = std::to_string(*u);
    fraction.assign(decimals, '0');
    return;
  }
  // The value must be one of the three numeric kinds by now, since std::get throws for others;
  // FormatValue turns the rest away first.
  double d = std::get<double>(value);
  negative = std::signbit(d);
  std::string text = fmt::format("{:.{}f}", std::fabs(d), decimals);
  // With zero decimals the text has no dot: substr then takes all of it as the whole part and the
  // fraction stays empty.
  size_t dot = text.find('.');
  whole = text.substr(0, dot);
  if (dot != std::string::npos) fraction = text.substr(dot + 1);
  bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
  // The sign is dropped when rounding leaves only zeros, so -0.001 at two decimals reads "0.00"
  // and not "-0.00".
  if (zero) negative = false;
}

// A bool does not count as a number, so it prints as True or False whatever the format.
bool IsNumber(const FormatArg& v) {
  return std::holds_alternative<int64_t>(v) || std::holds_alternative<uint64_t>(v) || std::holds_alternative<double>(v);
}

bool IsIntegral(const FormatArg& v) {
  return std::holds_alternative<int64_t>(v) || std::holds_alternative<uint64_t>(v);
}

// `kind` is matched without regard to case, and a negative `precision` means none was given. D and
// X accept only integers; a double under them gives nullopt.
std::optional<std::string> Standard(const FormatArg& value, char kind, int precision) {
  bool negative;
  std::string whole, fraction;
  switch (std::toupper(static_cast<unsigned char>(kind))) {
    case 'D': {
      if (!IsIntegral(value)) return std::nullopt;
      Digits(value, 0, whole, fraction, negative);
      while (static_cast<int>(whole.size()) < precision) whole.insert(0, "0");
      // The zeros are added before the sign, so the precision counts digits only: -5 under D3 is
      // "-005".
      return (negative ? "-" : "") + whole;
    }
    case 'X': {
      if (!IsIntegral(value)) return std::nullopt;
      // Negative values are shown as their 64-bit two's complement pattern, so -1 gives sixteen F
      // digits.
      uint64_t bits = std::holds_alternative<int64_t>(value) ? static_cast<uint64_t>(std::get<int64_t>(value))
                                                             : std::get<uint64_t>(value);
      // The case of the format letter picks the case of the hex digits: 255 is "FF" under X and
      // "ff" under x.
      std::string hex =
          std::isupper(static_cast<unsigned char>(kind)) ? fmt::format("{:X}", bits) : fmt::format("{:x}", bits);
      while (static_cast<int>(hex.size()) < precision) hex.insert(0, "0");
      return hex;
    }
    case 'F':
    case 'N': {
      // Two decimals are the default for F and N; an explicit 0 drops the point as well.
      int decimals = precision < 0 ? 2 : precision;
      Digits(value, decimals, whole, fraction, negative);
      if (std::toupper(static_cast<unsigned char>(kind)) == 'N') whole = Group(whole);
      return (negative ? "-" : "") + whole + (decimals > 0 ? "." + fraction : "");
    }
    case 'G':
      return PlainText(value);
    default:
      return std::nullopt;
  }
}

// Everything from the first to the last 0 or # is the number pattern; text before and after it is
// copied as is. With "Lv0" the prefix is "Lv" and 7 gives "Lv7".
std::optional<std::string> Custom(const FormatArg& value, std::string_view format) {
  size_t first = format.find_first_of("0#");
  size_t last = format.find_last_of("0#");
  // Without a digit place the value has nowhere to go, and the format itself is the result.
  if (first == std::string_view::npos) return std::string(format);
  std::string_view prefix = format.substr(0, first);
  std::string_view body = format.substr(first, last - first + 1);
  std::string_view suffix = format.substr(last + 1);
  // Text between digit places is not supported, so such a format is refused.
  if (body.find_first_not_of("0#.,") != std::string_view::npos) return std::nullopt;
  size_t dot = body.find('.');
  std::string_view intPart = body.substr(0, dot);
  std::string_view decPart = dot == std::string_view::npos ? std::string_view() : body.substr(dot + 1);
  int minInt = 0;
  bool grouping = intPart.find(',') != std::string_view::npos;
  size_t firstZero = intPart.find('0');
  // From the first 0 on, each place demands a digit, a later # included; commas are not counted.
  // "#,##0" demands one digit and "0,000" four.
  if (firstZero != std::string_view::npos)
    for (char c : intPart.substr(firstZero)) minInt += c == '0' || c == '#';
  int minDec = 0, maxDec = 0;
  for (char c : decPart) {
    // A 0 makes every decimal place up to it mandatory, while a # only raises the maximum: "0#"
    // gives a minimum of 1 and a maximum of 2, so 1.5 under "0.0#" is "1.5" and 1.25 is "1.25".
    if (c == '0') minDec = ++maxDec;
    else if (c == '#') ++maxDec;
  }
  bool negative;
  std::string whole, fraction;
  Digits(value, maxDec, whole, fraction, negative);
  while (static_cast<int>(fraction.size()) > minDec && fraction.back() == '0') fraction.pop_back();
  // With no mandatory integer digit a lone zero disappears: 0.5 under "#.##" is ".5".
  if (whole == "0" && minInt == 0) whole.clear();
  while (static_cast<int>(whole.size()) < minInt) whole.insert(0, "0");
  // Grouping comes after the zero padding so that padded zeros are grouped too: 12 under "0,000"
  // is "0,012".
  if (grouping) whole = Group(whole);
  std::string out(prefix);
  if (negative) out += '-';
  out += whole;
  if (!fraction.empty()) out += "." + fraction;
  out += suffix;
  return out;
}

// A positive alignment puts the fill in front (text to the right), a negative one behind. Text
// already as wide as asked is left whole, never cut.
void Pad(std::string& text, int alignment) {
  size_t width = static_cast<size_t>(std::abs(alignment));
  // Counts code points so that Chinese texts align like Latin ones.
  size_t length = 0;
  // UTF-8 continuation bytes have the top bits 10; counting the other bytes counts each code point
  // once.
  for (unsigned char c : text) length += (c & 0xC0) != 0x80;
  if (length >= width) return;
  std::string fill(width - length, ' ');
  text = alignment > 0 ? fill + text : text + fill;
}

// The calendar type knows leap years, so February gives 29 days in 2024 and 28 in 2023.
int DaysInMonth(int year, int month) {
  return static_cast<int>(static_cast<unsigned>(
      year_month_day_last(std::chrono::year(year), month_day_last(std::chrono::month(month))).day()));
}

}  // namespace

CivilTime CivilTime::FromTimePoint(system_clock::time_point t) {
  // Rounds down, not toward zero, so a time before 1970 falls on its own day and the rest of the
  // day is never negative.
  auto day = floor<days>(t);
  year_month_day ymd{day};
  // What is finer than a millisecond is cut off, so a round trip through ToTimePoint can lose it.
  auto rest = duration_cast<milliseconds>(t - day);
  hh_mm_ss<milliseconds> hms{rest};
  CivilTime c;
  c.year = static_cast<int>(ymd.year());
  c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  c.hour = static_cast<int>(hms.hours().count());
  c.minute = static_cast<int>(hms.minutes().count());
  c.second = static_cast<int>(hms.seconds().count());
  c.millisecond = static_cast<int>(hms.subseconds().count());
  return c;
}

system_clock::time_point CivilTime::ToTimePoint() const {
  sys_days date{std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)};
  // The time fields are added as durations, so an hour of 24 lands on the next day.
  return date + hours(hour) + minutes(minute) + seconds(second) + milliseconds(millisecond);
}

// Adds the lengths of the months before this one: 1 March 2024 is 1 + 31 + 29 = 61.
int CivilTime::DayOfYear() const {
  int n = day;
  for (int m = 1; m < month; ++m) n += DaysInMonth(year, m);
  return n;
}

std::optional<std::string> FormatValue(const FormatArg& value, std::string_view format) {
  if (format.empty() || !IsNumber(value)) return PlainText(value);
  char kind = format[0];
  // A letter followed by at most two digits is a standard format. Anything longer, such as "Lv0",
  // falls through to Custom, where the letters are plain text.
  if (std::isalpha(static_cast<unsigned char>(kind))) {
    std::string_view digits = format.substr(1);
    if (digits.size() <= 2 && digits.find_first_not_of("0123456789") == std::string_view::npos) {
      // -1 marks a missing precision, which lets F and N tell "F" (two decimals) from "F0" (none).
      int precision = digits.empty() ? -1 : std::stoi(std::string(digits));
      if (std::toupper(static_cast<unsigned char>(kind)) == 'D' ||
          std::toupper(static_cast<unsigned char>(kind)) == 'X')
        precision = std::max(precision, 0);
      return Standard(value, kind, precision);
    }
  }
  return Custom(value, format);
}

std::optional<std::string> FormatText(std::string_view format, std::span<const FormatArg> args, std::string* error) {
  // `error` may be null and is written only on failure; text built so far is discarded.
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::string out;
  out.reserve(format.size() + 16);
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      return fail(fmt::format("unmatched '}}' at {}", i));
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // The placeholder ends at the first closing brace, so an item's format cannot contain one.
    size_t close = format.find('}', i);
    if (close == std::string_view::npos) return fail(fmt::format("unclosed '{{' at {}", i));
    std::string_view item = format.substr(i + 1, close - i - 1);
    std::string_view itemFormat;
    // The format is split off before the comma is looked for; otherwise the comma in "{0:#,##0}"
    // would be read as an alignment.
    if (size_t colon = item.find(':'); colon != std::string_view::npos) {
      itemFormat = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int alignment = 0;
    if (size_t comma = item.find(','); comma != std::string_view::npos) {
      std::string_view width = item.substr(comma + 1);
      item = item.substr(0, comma);
      while (!width.empty() && width.front() == ' ') width.remove_prefix(1);
      while (!width.empty() && width.back() == ' ') width.remove_suffix(1);
      bool minus = !width.empty() && width.front() == '-';
      if (minus) width.remove_prefix(1);
      // At most six digits keeps std::stoi within the range of int, so it cannot throw here or for
      // the index below.
      if (width.empty() || width.size() > 6 || width.find_first_not_of("0123456789") != std::string_view::npos)
        return fail(fmt::format("bad alignment in '{}'", format.substr(i, close - i + 1)));
      alignment = std::stoi(std::string(width)) * (minus ? -1 : 1);
    }
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item.empty() || item.size() > 6 || item.find_first_not_of("0123456789") != std::string_view::npos)
      return fail(fmt::format("bad placeholder '{}'", format.substr(i, close - i + 1)));
    size_t index = static_cast<size_t>(std::stoi(std::string(item)));
    if (index >= args.size())
      return fail(fmt::format("placeholder {{{}}} has no argument ({} given)", index, args.size()));
    std::optional<std::string> text = FormatValue(args[index], itemFormat);
    if (!text) return fail(fmt::format("format '{}' does not apply to argument {}", itemFormat, index));
    if (alignment != 0) Pad(*text, alignment);
    out += *text;
    i = close + 1;
  }
  return out;
}

// Works on runs of the same letter: the run length picks the width, and most fields stop at two
// digits, so "HHH" prints like "HH". Letters without a meaning are copied.
std::string FormatDateTime(const CivilTime& t, std::string_view format) {
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    auto num = [&](int v, size_t width) { out += fmt::format("{:0{}}", v, width); };
    switch (c) {
      case 'y':
        // One or two y give the year within its century, more give the full year padded to the
        // run: 2024 is "24" under "yy" and "2024" under "yyyy".
        if (run <= 2) num(t.year % 100, run);
        else num(t.year, run);
        break;
      case 'M':
        num(t.month, std::min<size_t>(run, 2));
        break;
      case 'd':
        num(t.day, std::min<size_t>(run, 2));
        break;
      case 'H':
        num(t.hour, std::min<size_t>(run, 2));
        break;
      case 'h':
        // The twelve-hour clock has no zero: hours 0 and 12 both print as 12.
        num(t.hour % 12 == 0 ? 12 : t.hour % 12, std::min<size_t>(run, 2));
        break;
      case 'm':
        num(t.minute, std::min<size_t>(run, 2));
        break;
      case 's':
        num(t.second, std::min<size_t>(run, 2));
        break;
      case 'f': {
        // Padding to three digits first makes the cut give leading digits of the fraction: 45 ms
        // is "045", so "f" prints 0 and "ff" prints 04.
        std::string ms = fmt::format("{:03}", t.millisecond);
        out += ms.substr(0, std::min<size_t>(run, 3));
        break;
      }
      case 't':
        out += run == 1 ? (t.hour < 12 ? "A" : "P") : (t.hour < 12 ? "AM" : "PM");
        break;
      case '\'':
      case '"': {
        size_t end = format.find(c, i + 1);
        // A quote left open takes the rest of the format as text.
        if (end == std::string_view::npos) end = format.size();
        out += format.substr(i + 1, end - i - 1);
        // Moves past the closing quote and skips the step by `run` below, which would count from
        // the opening quote.
        i = end + 1;
        continue;
      }
      case '\\':
        if (i + 1 < format.size()) out += format[i + 1];
        i += 2;
        continue;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

}  // namespace engine
