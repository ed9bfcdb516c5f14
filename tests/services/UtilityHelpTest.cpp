/*
 * Pins the exact results of the UtilityHelp helpers, from duration texts and parsing to scene
 * search and file reading, and of StringJoiner with its in-place edits. Most checks pair an input
 * with its literal output. Bad input is covered too: depending on the helper it gives a fallback
 * value, a log line or an exception. Where a helper falls back to the current time or uses local
 * time, the test sets the wall clock or its offset first, so that the result is fixed.
 */
#include "services/UtilityHelp.h"

#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono;

class UtilityHelpTest : public testing_support::EngineFixture {};

// The duration texts of every form, from the same seconds.
TEST_F(UtilityHelpTest, DurationTexts) {
  struct Case {
    int sec;
    const char *colonWords, *colon, *plain, *chinese, *hms;
  };
  // 3725 is 1 h 2 min 5 s, and 90061 is one day, hour, minute and second. The colon forms pad all
  // but the day to two digits and show hours only when they are not zero. The Chinese form leaves
  // out zero parts, so 0 gives an empty text; the last form stops after the two largest units.
  // Negative input keeps its sign on the seconds in the first three forms and counts as nothing in
  // the other two.
  const Case cases[] = {
      {3725, "01h02m05s", "01:02:05", "1h2m5s", "1h2m5s", "1h2m"},
      {59, "00m59s", "00:59", "0m59s", "59s", "59s"},
      {90061, "1d01h01m01s", "1:01:01:01", "1d1h1m1s", "1d1h1m1s", "1d1h"},
      {86400, "1d00m00s", "1:00:00", "1d0m0s", "1d", "1d"},
      {3600, "01h00m00s", "01:00:00", "1h0m0s", "1h", "1h0m"},
      {125, "02m05s", "02:05", "2m5s", "2m5s", "2m5s"},
      {0, "00m00s", "00:00", "0m0s", "", "0"},
      {-5, "00m-05s", "00:-05", "0m-5s", "", "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithDHMS_colon(c.sec, true), c.colonWords) << c.sec;
    EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithDHMS_colon(c.sec, false), c.colon) << c.sec;
    EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithDHMS(c.sec), c.plain) << c.sec;
    EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithChineseDHMS(c.sec), c.chinese) << c.sec;
    EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithHMS(c.sec, true), c.hms) << c.sec;
  }
  // Without unit letters the two parts are joined by a colon and the minutes are padded.
  EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithHMS(3725, false), "1:02");
}

TEST_F(UtilityHelpTest, PeriodsPercentsAndTexts) {
  // The unit letter multiplies, in either case: 3D is 3 * 86400 = 259200. No letter means seconds,
  // but "s" is not accepted as a unit. 99999999 days do not fit an int and give 0.
  const std::pair<const char*, int> periods[] = {{"2h", 7200}, {"90", 90}, {"3D", 259200}, {"5m", 300},
                                                 {"--", 0},    {"30s", 0}, {"", 0},        {"99999999d", 0}};
  for (auto [text, seconds] : periods) EXPECT_EQ(UtilityHelp::GetPeriodSeconds(text), seconds) << text;
  // Four of the rows above give 0, yet only three of them log an error.
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "GetPeriodSeconds:"), 3);
  EXPECT_EQ(UtilityHelp::GetPercent(5, 0), 0);
  // 7 / 5 = 1.4 is cut to 1 and the negative ratio below to 0; a zero divisor gives 0 instead of a
  // division.
  EXPECT_EQ(UtilityHelp::GetPercent(7, 5), 1);
  EXPECT_EQ(UtilityHelp::GetPercent(1, 4), 0.25f);
  EXPECT_EQ(UtilityHelp::GetPercent(-1.f, 4.f), 0);
  std::string out;
  // A character costs 3 of the limit whether it is a Latin letter or a Chinese one: 12 leaves four
  // letters, 30 all ten, and 6 two Chinese characters.
  UtilityHelp::GetStringByteLenWithMaxLen("abcdefghij", 12, out);
  EXPECT_EQ(out, "abcd");
  UtilityHelp::GetStringByteLenWithMaxLen("abcdefghij", 30, out);
  EXPECT_EQ(out, "abcdefghij");
  UtilityHelp::GetStringByteLenWithMaxLen("确定取消", 6, out);
  EXPECT_EQ(out, "确定");
  // Counts characters, not bytes: two Chinese ones and two letters.
  EXPECT_EQ(UtilityHelp::GetStringByteLen("确定ab"), 4);
  EXPECT_EQ(UtilityHelp::RGB16Str(255, 0, 16), "FF010");
  EXPECT_EQ(UtilityHelp::RGBColor(255, 0, 51), (engine::Color{1.f, 0.f, 0.2f, 1.f}));
  EXPECT_EQ(UtilityHelp::GetMd5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(UtilityHelp::GetMaxValueFromList({3, 9, -1}), 9);
  EXPECT_EQ(UtilityHelp::GetMaxValueFromList({}), 0);
  EXPECT_TRUE(log_.Contains("GetMaxValueFromList Error: valueList == null or valueList.Count == 0"));
  EXPECT_THROW(UtilityHelp::Assert(false), std::logic_error);
}

TEST_F(UtilityHelpTest, DatesAndTimes) {
  EXPECT_EQ(UtilityHelp::ConvertDateTime("2026-3-7", "9:05:04"), (engine::CivilTime{2026, 3, 7, 9, 5, 4}));
  EXPECT_THROW(UtilityHelp::ConvertDateTime("2026-x-7", "9:05:04"), std::invalid_argument);
  // The numbers parse, but February has no day 30, so the date itself is refused.
  EXPECT_THROW(UtilityHelp::ConvertDateTime("2026-2-30", "9:05:04"), std::invalid_argument);
  // A date with too few parts does not throw; it logs and returns the current time, which is fixed
  // here to make that visible.
  wall_.Set(sys_days(year(2026) / 1 / 2) + hours(3));
  EXPECT_EQ(UtilityHelp::ConvertDateTime("2026-3", "9:05:04"), (engine::CivilTime{2026, 1, 2, 3, 0, 0}));
  EXPECT_TRUE(log_.Contains("ConvertDateTime : 2026-3  9:05:04"));
  engine::CivilTime now{2026, 5, 6, 7, 8, 9};
  EXPECT_EQ(UtilityHelp::ConvertDateTime(now, "23:59:00"), (engine::CivilTime{2026, 5, 6, 23, 59, 0}));
  // A time without seconds leaves the given date and time unchanged.
  EXPECT_EQ(UtilityHelp::ConvertDateTime(now, "23:59"), now);
  wall_.SetOffset(hours(8));
  // 86401.5 s after the epoch is 00:00:01.500 on 2 January, and the 8-hour offset moves it to
  // 08:00:01.500.
  EXPECT_EQ(UtilityHelp::GetLocalDTBySec(86400 + 1.5), (engine::CivilTime{1970, 1, 2, 8, 0, 1, 500}));
}

// The search goes down a branch before the next sibling.
TEST_F(UtilityHelpTest, SceneObjectHelpers) {
  engine::GameObject* root = E().CreateObject("root");
  engine::GameObject* first = E().CreateObject("first", root);
  engine::GameObject* deep = E().CreateObject("A", first);
  engine::GameObject* second = E().CreateObject("A", root);
  // Both objects are named "A"; the nested one is found because the branch of "first" is finished
  // before its sibling is looked at.
  EXPECT_EQ(UtilityHelp::FindObjectInChildren(root, "A"), deep);
  EXPECT_EQ(UtilityHelp::FindInChildren(root, "A"), &deep->GetTransform());
  // The search starts below the given object, so its own name does not match, whereas
  // ForeachChildDo below visits the root too.
  EXPECT_EQ(UtilityHelp::FindInChildren(root, "root"), nullptr);
  EXPECT_EQ(UtilityHelp::FindInChildren(nullptr, "A"), nullptr);
  std::vector<std::string> order;
  UtilityHelp::ForeachChildDo(root, [&](engine::GameObject& o) { order.push_back(o.Name()); });
  EXPECT_EQ(order, (std::vector<std::string>{"root", "first", "A", "A"}));
  UtilityHelp::SetChildrenActive(root, false);
  // Tests the object's own flag, so the grandchild itself was switched off, not merely hidden by
  // its parent.
  EXPECT_FALSE(deep->ActiveSelf());
  EXPECT_FALSE(second->ActiveSelf());
  UtilityHelp::ForeachChildDo(nullptr, nullptr);
  UtilityHelp::SetChildrenActive(nullptr, true);
  EXPECT_TRUE(log_.Contains("ForeachChildDo"));
  EXPECT_TRUE(log_.Contains("SetChildrenActive"));
  struct Marker : engine::Component {};
  Marker* marker = UtilityHelp::GetOrAddComponent<Marker>(root);
  // The second call finds the component added by the first instead of adding another.
  EXPECT_EQ(UtilityHelp::GetOrAddComponent<Marker>(root), marker);
  EXPECT_EQ(UtilityHelp::GetOrAddComponent<Marker>(nullptr), nullptr);
}

TEST_F(UtilityHelpTest, FilesAndJoiners) {
  testing_support::TempDir dir;
  engine::Files::WriteText(dir.File("a.txt"), "\xEF\xBB\xBFhi");
  // The file starts with the three-byte UTF-8 byte order mark. ReadAllBytes drops it, while
  // ReadAllBytes2 returns the file as it is: 3 + 2 = 5 bytes.
  EXPECT_EQ(UtilityHelp::ReadAllBytes(dir.File("a.txt")), (std::vector<uint8_t>{'h', 'i'}));
  EXPECT_EQ(UtilityHelp::ReadAllBytes2(dir.File("a.txt"))->size(), 5u);
  EXPECT_FALSE(UtilityHelp::ReadAllBytes(dir.File("none")));
  EXPECT_TRUE(UtilityHelp::CheckFileExists(dir.File("a.txt")));
  EXPECT_FALSE(UtilityHelp::CheckFileExists(dir.Path()));

  StringJoiner joiner = std::string("a");
  // Unlike the + of std::string, this one changes its left operand and returns it, so chains
  // append in place and the result may be ignored. ToLower, by contrast, leaves its source alone.
  StringJoiner& same = joiner + "b";
  EXPECT_EQ(&same, &joiner);
  EXPECT_EQ(joiner.ToString(), "ab");
  joiner + 5 + 1.5;
  EXPECT_EQ(joiner.ToString(), "ab51.5");
  StringJoiner upper = std::string("AB");
  StringJoiner lower = upper.ToLower();
  EXPECT_EQ(lower.ToString(), "ab");
  EXPECT_EQ(upper.ToString(), "AB");
  StringJoiner text = std::string("a.b.c.d");
  // The range is a start and a length: 0 and 3 cover "a.b", so the dot at index 3 stays.
  text.Replace('.', '/', 0, 3);
  EXPECT_EQ(text.ToString(), "a/b.c.d");
  text.Replace(".", "::");
  EXPECT_EQ(text.ToString(), "a/b::c::d");
  // Index 4 is the second colon of the first pair, so that pair is not whole within the range and
  // stays; the pair at 6 is replaced. The length 20 runs past the end of the text and is accepted.
  text.Replace("::", "-", 4, 20);
  EXPECT_EQ(text.ToString(), "a/b::c-d");
  EXPECT_EQ(text.Length(), 8u);
  std::string builder = "xyz";
  StringBuilderExtension::Clear(builder);
  EXPECT_TRUE(builder.empty());
}

}  // namespace
