/*
 * Checks text formatting by tables: a row gives a format, its arguments and the exact text, or a
 * format that must fail with a message. Dates go through a separate formatter, tested on one fixed
 * time, along with the round trip through a time point and the day of the year.
 */
#include "engine/core/TextFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::CivilTime;
using engine::FormatArg;
using engine::FormatDateTime;
using engine::FormatText;
using engine::FormatTextOf;

struct FormatCase {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

// Placeholders with and without a number format, as the client's texts use them.
TEST(TextFormatTest, FillsPlaceholders) {
  // Some rows pin rounding and width: 00 is a least width, so 125 stays whole; -0.001 rounds to
  // zero and drops its sign; 1234.5 under N0 gives 1,234, not 1,235. Doubled braces stand for one
  // literal brace.
  const std::vector<FormatCase> cases = {
      {"Url[{0}] v[{1}],Channel[{2}]", {std::string("u"), int64_t(7), int64_t(-3)}, "Url[u] v[7],Channel[-3]"},
      {"{0:00}h{1:00}m", {int64_t(1), int64_t(125)}, "01h125m"},
      {"{0:0.00}MB", {3.14159}, "3.14MB"},
      {"{0:0.00}MB", {int64_t(12)}, "12.00MB"},
      {"{0:0.00}", {2.5}, "2.50"},
      {"{0:0.##}", {2.5}, "2.5"},
      {"{0:#,##0}", {int64_t(1234567)}, "1,234,567"},
      {"{0:00}", {-5.0}, "-05"},
      {"{0:0.00}", {-0.001}, "0.00"},
      {"{0:D3} {0:X} {0:F1}", {int64_t(10)}, "010 A 10.0"},
      {"{0:N0}", {1234.5}, "1,234"},
      {"{1}{0}{1}", {std::string("a"), std::string("b")}, "bab"},
      {"{{{0}}}", {true}, "{True}"},
      {"[{0,4}][{0,-4}]", {int64_t(7)}, "[   7][7   ]"},
      {"{0:0.00}", {std::string("text")}, "text"},  // a text ignores a number format
      {"{0}|{1}", {FormatArg(), 0.1}, "|0.1"},
      {"{0}", {1e20}, "1E+20"},
      {"no placeholders", {}, "no placeholders"},
  };
  for (const FormatCase& c : cases) {
    std::string error;
    auto out = FormatText(c.format, c.args, &error);
    ASSERT_TRUE(out.has_value()) << c.format << ": " << error;
    EXPECT_EQ(*out, c.expected) << c.format;
  }
}

// A format naming an argument that was not given (or a broken format) must be an error, never a crash.
TEST(TextFormatTest, ReportsMissingArgumentsAndBadFormats) {
  for (const char* format : {"{0} and {1}", "{2}", "open {0", "close }", "{x}", "{}", "{0,abc}", "{0:D2}"}) {
    std::string error;
    // Only argument 0 exists and it is a floating value, so {1} and {2} point past the list, and
    // D2 fails where D3 took the integer 10.
    std::vector<FormatArg> args = {1.5};
    EXPECT_FALSE(FormatText(format, args, &error).has_value()) << format;
    EXPECT_FALSE(error.empty()) << format;
  }
  EXPECT_EQ(FormatTextOf("{0}-{1}", 3, "x"), "3-x");
}

TEST(TextFormatTest, FormatsDateTimes) {
  // Single-digit fields tell padded patterns from plain ones; the 12 ms print as .012.
  CivilTime t{2026, 3, 7, 9, 5, 4, 12};
  EXPECT_EQ(FormatDateTime(t, "yyyy-MM-dd HH:mm:ss"), "2026-03-07 09:05:04");
  EXPECT_EQ(FormatDateTime(t, "HH:mm"), "09:05");
  EXPECT_EQ(FormatDateTime(t, "yy/M/d h:m:s.fff tt"), "26/3/7 9:5:4.012 AM");
  EXPECT_EQ(FormatDateTime(t, "'at' HH'h'"), "at 09h");
  EXPECT_EQ(CivilTime::FromTimePoint(t.ToTimePoint()), t);
  EXPECT_EQ((CivilTime{2024, 12, 31}).DayOfYear(), 366);
  // 31 + 28 + 1 = 60, as 2025 has no leap day.
  EXPECT_EQ((CivilTime{2025, 3, 1}).DayOfYear(), 60);
}

}  // namespace
