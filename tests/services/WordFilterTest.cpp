#include "services/ConfigSource.h"
#include "services/WordFilter.h"
#include "services/bind/WordFilterBind.h"

#include "engine/core/Log.h"
#include "engine/script/LuaState.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Tables = std::map<std::string, std::string, std::less<>>;

const char* kWords = R"({"id":[1,2,3],"string":["ab","坏词",""]})";
const char* kRanges = R"({"id":[1,2,3],"from":["30","0x4E00","61"],"to":["39","9FA5","0x7A"]})";

class WordFilterTest : public ::testing::Test {
 protected:
  WordFilterTest() { engine::Logger::SetConsole(false); }
  ~WordFilterTest() override {
    WordFilter::Instance().Release();
    ConfigSource::SetLoaders(nullptr, nullptr);
  }

  bool Init(Tables tables) {
    ConfigSource::SetLoaders(ConfigSource::FromMemory(std::move(tables)), nullptr);
    return WordFilter::Instance().Initialize();
  }

  WordFilter& filter_ = WordFilter::Instance();
  engine::LogCapture log_;
};

// Guards the name rule over both configs: range edges, Chinese, surrogates, forbidden words inside allowed
// characters, and the empty name.
TEST_F(WordFilterTest, NameChecksAgainstRangesAndWords) {
  ASSERT_TRUE(Init({{"normal/BadWords", kWords}, {"normal/CodeRanges", kRanges}}));
  struct Case {
    std::u16string text;
    bool nontext;
    bool valid;
  };
  const Case cases[] = {
      {u"", false, true},        {u"0129", false, true},  // 0x30 and 0x39 are the range's own ends
      {u"/", true, false},                                // 0x2F, just below
      {u":", true, false},                                // 0x3A, just above
      {u"一龥", false, true},                             // 0x4E00 and 0x9FA5
      {u"\u4DFF", true, false},  {u"\u9FA6", true, false},
      {u"name", false, true},    {u"Name", true, false},         // upper case is outside a..z
      {u"名字123", false, true}, {u"xaby", false, false},        // forbidden word
      {u"好坏词", false, false}, {u"a\U0001F600", true, false},  // an emoji's surrogates are outside every range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(filter_.HasNontext(c.text), c.nontext);
    EXPECT_EQ(filter_.IsValidName(c.text), c.valid);
  }
  EXPECT_EQ(filter_.Filter(u"你ab坏词!", u'*'), u"你****!");
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// Guards what a failed config leaves behind: a failed word list keeps the words before the failure and
// still reads the ranges; a failed range list keeps the ranges before the failing row; empty or missing
// lists find nothing.
TEST_F(WordFilterTest, FailuresKeepWhatWasRead) {
  struct Case {
    const char* name;
    Tables tables;
    bool ok;
    const char* error;
    size_t ranges;
    bool abFound;
  };
  const std::string seventeen = "abcdefghijklmnopq";
  const Case cases[] = {
      {"over-long word",
       {{"normal/BadWords", R"({"id":[1,2,3],"string":["ab",")" + seventeen + R"(","cd"]})"},
        {"normal/CodeRanges", kRanges}},
       false,
       "参数最大16个字符",
       3,
       true},
      {"missing word list", {{"normal/CodeRanges", kRanges}}, false, "normal/BadWords", 3, false},
      {"word list not JSON",
       {{"normal/BadWords", "{"}, {"normal/CodeRanges", kRanges}},
       false,
       "normal/BadWords",
       3,
       false},
      {"empty word list",
       {{"normal/BadWords", R"({"id":[]})"}, {"normal/CodeRanges", kRanges}},
       true,
       nullptr,
       3,
       false},
      {"bad hex in row 2",
       {{"normal/BadWords", kWords}, {"normal/CodeRanges", R"({"id":[1,2],"from":["30","4G"],"to":["39","50"]})"}},
       false,
       "4G",
       1,
       true},
      {"over 32 bits",
       {{"normal/BadWords", kWords}, {"normal/CodeRanges", R"({"id":[1],"from":["100000000"],"to":["100000001"]})"}},
       false,
       "100000000",
       0,
       true},
      {"bare 0x",
       {{"normal/BadWords", kWords}, {"normal/CodeRanges", R"({"id":[1],"from":["0x"],"to":["1"]})"}},
       false,
       "0x",
       0,
       true},
      {"missing ranges", {{"normal/BadWords", kWords}}, false, "normal/CodeRanges", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    EXPECT_EQ(Init(c.tables), c.ok);
    if (c.error) {
      EXPECT_EQ(log_.Count(engine::LogLevel::Error, c.error), 1);
    } else {
      EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
    }
    EXPECT_EQ(filter_.CodeRanges().size(), c.ranges);
    EXPECT_EQ(filter_.HasFilterWord(u"xab"), c.abFound);
    EXPECT_EQ(filter_.Filter(u"xab", u'*'), c.abFound ? u"x**" : u"xab");
    filter_.Release();
  }
}

// Guards the lifecycle: Release drops the words but keeps the ranges, and the next Initialize re-reads both
// configs, so words removed from the list are no longer found.
TEST_F(WordFilterTest, ReleaseThenInitializeRereads) {
  ASSERT_TRUE(Init({{"normal/BadWords", kWords}, {"normal/CodeRanges", kRanges}}));
  EXPECT_TRUE(filter_.HasFilterWord(u"ab"));
  filter_.Release();
  EXPECT_FALSE(filter_.HasFilterWord(u"ab"));
  EXPECT_EQ(filter_.Filter(u"ab", u'*'), u"ab");
  EXPECT_TRUE(filter_.HasNontext(u"A"));
  EXPECT_FALSE(filter_.HasNontext(u"a"));

  ASSERT_TRUE(Init({{"normal/BadWords", R"({"id":[1],"string":["cd"]})"},
                    {"normal/CodeRanges", R"({"id":[1],"from":["41"],"to":["5A"]})"}}));
  EXPECT_FALSE(filter_.HasFilterWord(u"ab"));
  EXPECT_TRUE(filter_.HasFilterWord(u"cd"));
  EXPECT_TRUE(filter_.HasNontext(u"a"));
  EXPECT_FALSE(filter_.HasNontext(u"A"));
}

// Guards the script faces of the filter on Lumbra.LuaHelper: UTF-8 texts in and out, the mask as a
// character or a code unit, the name rule.
TEST_F(WordFilterTest, ScriptMembersOnLuaHelper) {
  ASSERT_TRUE(Init({{"normal/BadWords", kWords}, {"normal/CodeRanges", kRanges}}));
  engine::LuaState lua;
  lua.Start();
  BindWordFilter(lua.L());
  lua.DoString(R"(
    local H = Lumbra.LuaHelper
    assert(H.HasFilterWord("说坏词了"))
    assert(not H.HasFilterWord("好词"))
    assert(H.FilterWord("说坏词了ab", "*") == "说**了**")
    assert(H.FilterWord("xab", 35) == "x##")
    assert(H.FilterWord("好", "★") == "好")
    assert(H.IsValidName("名字123"))
    assert(not H.IsValidName("坏词"))
    assert(not H.IsValidName("Name"))
    assert(H.IsValidName(""))
    assert(not pcall(H.FilterWord, "ab", ""))
  )",
               "wordfilter");
}

}  // namespace
