/*
 * Checks the two sources of displayed text: StringConst, which picks a launcher language and
 * serves its texts, and LanguageService, which reads tables by kind and id through ConfigSource.
 * Launcher prepares a fresh start for the first; in-memory or counting loaders feed the second.
 * Both services are static, so state from one case would reach the next unless it is reset. Much
 * of the fallback behaviour is visible only in the log, which is why the tests check log lines
 * beside the returned texts.
 */
#include "services/ConfigSource.h"
#include "services/LanguageService.h"
#include "services/StringConst.h"

#include "engine/assets/Resources.h"
#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class TextsTest : public testing_support::EngineFixture {
 protected:
  ~TextsTest() override {
    StringConst::SetHooks({});
    StringConst::Reset();
    LanguageService::Clear();
    // A loader may refer to a local of the finished test, as the counting one below does, so it
    // must be gone before anything loads again.
    ConfigSource::SetLoaders(nullptr, nullptr);
    // Loaded resources are objects: they go before the engine's object table does at exit.
    engine::Resources::UnloadAll();
  }
  // Prepares a launcher start without choosing a language yet; the choice is made by the first
  // GetNowLanguage after it. For `languages`, nullopt means that the list file is absent, while an
  // empty text means that it exists with nothing in it.
  void Launcher(std::string saved, std::optional<std::string> languages, std::string system) {
    StringConst::Reset();
    E().App().systemLanguage = std::move(system);
    StringConst::Hooks hooks;
    // Captured by copy, because the hook is called after this function has returned.
    hooks.savedLanguage = [saved] { return saved; };
    StringConst::SetHooks(hooks);
    // Deleted first, so that a case without a list does not find the file of the case before it.
    engine::Files::Delete(dir_.File("CSLangType.txt"));
    if (languages) engine::Files::WriteText(dir_.File("CSLangType.txt"), *languages);
    // Drops the resources loaded by the previous case, so that the list is read again from the
    // file just written.
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot(dir_.Path());
  }
  testing_support::TempDir dir_;
};

// The launcher language: saved one first, then the device's, confirmed against the build's list.
TEST_F(TextsTest, ChoosesTheLauncherLanguageOnce) {
  struct Case {
    const char* saved;
    std::optional<std::string> list;
    const char* system;
    const char* language;
    const char* error;  // a part of the logged error, or null
  };
  // A saved language in the list wins over the device's, as in the first row. One that is not in
  // the list gives way to the first entry, even when the device's language is listed: French with
  // "Korean;English" on an English device gives Korean. Spaces and line breaks around the list do
  // not spoil a match. With no list file the saved language is kept unconfirmed, and without a
  // saved one the result is empty.
  const Case cases[] = {
      {"Korean", "English;Korean", "English", "Korean", nullptr},
      {"", " English;Chinese\n", "Chinese", "Chinese", nullptr},
      {"", "English;Korean", "Chinese", "English",
       "[StringConst] systemLanguage[Chinese] can't find in m_CSLanguageTypeList,set m_CSLanguageTypeList[0] to "
       "NowLanguage->[English]"},
      {"French", "Korean;English", "English", "Korean",
       "[StringConst] m_NowLanguage[French] can't find in m_CSLanguageTypeList,set m_CSLanguageTypeList[0] to "
       "NowLanguage->[Korean]"},
      {"", "Japanese;English", "Japanese", "Japanese", nullptr},
      {"Korean", std::nullopt, "English", "Korean", "CSLangType"},
      {"", std::nullopt, "English", "", "CSLangType"},
      {"", "", "English", "", "ReadCSLanguageType Error : m_CSLanguageTypeList[] = 0"},
  };
  for (const Case& c : cases) {
    // Cleared per case, since the counts below are exact and would otherwise include earlier
    // errors.
    log_.Clear();
    Launcher(c.saved, c.list, c.system);
    EXPECT_EQ(StringConst::GetNowLanguage(), c.language) << c.saved << "/" << c.system;
    if (c.error) EXPECT_EQ(log_.Count(engine::LogLevel::Error, c.error), 1) << c.error;
    else EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0) << c.saved << "/" << c.system;
  }
  // Kept until Reset: a new device language changes nothing before it.
  Launcher("", "English;Korean", "Korean");
  EXPECT_EQ(StringConst::GetNowLanguage(), "Korean");
  E().App().systemLanguage = "English";
  EXPECT_EQ(StringConst::GetNowLanguage(), "Korean");
  ASSERT_NE(StringConst::CSLanguageTypeList(), nullptr);
  EXPECT_EQ(*StringConst::CSLanguageTypeList(), (std::vector<std::string>{"English", "Korean"}));
  StringConst::Reset();
  // Reset drops the list as well as the choice; the next GetNowLanguage reads both anew and now
  // sees the English device.
  EXPECT_EQ(StringConst::CSLanguageTypeList(), nullptr);
  EXPECT_EQ(StringConst::GetNowLanguage(), "English");
}

TEST_F(TextsTest, LauncherTextsFallBackToEnglish) {
  Launcher("Korean", "English;Korean", "English");
  EXPECT_EQ(StringConst::GetText(106), "확인");
  EXPECT_EQ(StringConst::GetText(209), "페이스북");
  // An id without a text gives an empty result, not a placeholder text.
  EXPECT_FALSE(StringConst::GetText(999));
  // Japanese is in the list and is therefore chosen, but there are no texts for it, so the English
  // ones are used and the log says so.
  Launcher("", "Japanese;English", "Japanese");
  EXPECT_EQ(StringConst::GetText(205), "Loading...");
  EXPECT_TRUE(log_.Contains("找不到语言配置：Japanese,使用默认语言配置:English"));
  // The device's English is not in this one-entry list, so the choice falls to that entry; the
  // Chinese case below works the same way. The texts keep their {0} placeholders for the caller to
  // fill.
  Launcher("", "ChineseTraditional", "English");
  EXPECT_EQ(StringConst::GetText(301), "檢測到 {0:0.00}MB 補丁更新\n請在WIFI環境下載!");
  Launcher("", "Chinese", "English");
  EXPECT_EQ(StringConst::GetText(209), "Facebook");
  EXPECT_EQ(StringConst::GetText(101),
            "客户端版本号不匹配或者找不到渠道号:\n Url[{0}]\nClient.version[{1}],Channel[{2}]");
}

// Text tables by kind and id; "ERROR_TEXT" for what is missing; a bad row stops its file only.
TEST_F(TextsTest, TextTablesResolveByKindAndId) {
  ConfigSource::SetLoaders(nullptr,
                           ConfigSource::FromMemory({
                               {"string/StringConfig_Hint", R"({"id":[1,2],"string":["hint one","{0} and {1}"]})"},
                               {"string/StringConfig_Interface", R"({"id":[1,2,2,3],"string":["a","b","c","d"]})"},
                               {"string/StringConfig_Item", R"({"id":[1,2],"string":["sword",5]})"},
                               {"string/StringConfig_Task", "{oops"},
                               {"string/StringConfig_Skill", R"({"id":[1,2,3],"string":["fire","ice"],"note":["x"]})"},
                               {"string/StringConfig_Unit", ""},
                           }));
  // The first Instance call loads the tables, so the loaders must be set before it; the format
  // errors checked below are logged during this call.
  LanguageService& texts = LanguageService::Instance();
  EXPECT_EQ(texts.Language(), "Chinese");
  EXPECT_EQ(texts.GetFromFile(TextType::HINT, 1), "hint one");
  // Id 2 occurs twice: the first row stays, the repeat is the format error, and id 3 behind it is
  // never taken in.
  EXPECT_EQ(texts.GetFromFile(TextType::INTERFACE, 2), "b");
  EXPECT_EQ(texts.GetFromFile(TextType::INTERFACE, 3), "ERROR_TEXT");
  EXPECT_TRUE(log_.Contains("[ReadTextAsset]string/StringConfig_Interface format error,id:2"));
  // The second row holds the number 5 instead of a text; the row before it is kept.
  EXPECT_EQ(texts.GetFromFile(TextType::ITEM, 1), "sword");
  EXPECT_TRUE(log_.Contains("[ReadTextAsset]string/StringConfig_Item format error,id:2"));
  EXPECT_TRUE(log_.Contains("[ReadTextAsset]string/StringConfig_Task format error,id:"));
  // A short column loses only the rows past its end; a short column the reader never reads loses nothing.
  EXPECT_EQ(texts.GetFromFile(TextType::SKILL, 2), "ice");
  EXPECT_EQ(texts.GetFromFile(TextType::SKILL, 3), "ERROR_TEXT");
  EXPECT_TRUE(log_.Contains("the column string ends before this row"));
  EXPECT_TRUE(log_.Contains("[ReadTextAsset]string/StringConfig_Skill format error,id:3"));
  // A file with empty text is reported in the same way as StringConfig_Name, which the loader does
  // not have at all.
  EXPECT_TRUE(log_.Contains("Localization Files Not Found :string/StringConfig_Unit"));
  EXPECT_TRUE(log_.Contains("Localization Files Not Found :string/StringConfig_Name"));
  EXPECT_EQ(texts.GetFromFile(TextType::DESC, 1), "ERROR_TEXT");
  EXPECT_TRUE(log_.Contains("Localization Type Not Found : DESC"));
  // The kind has a table but the id is not in it, which logs a different line from a kind without
  // a table.
  EXPECT_EQ(texts.GetFromFile(TextType::HINT, 9), "ERROR_TEXT");
  EXPECT_TRUE(log_.Contains("HINT Localization ID Not Found : 9"));

  const engine::FormatArg two[] = {std::string("x"), int64_t(2)};
  EXPECT_EQ(texts.GetFromFileWithParam(TextType::HINT, 2, two), "x and 2");
  log_.Clear();
  // Only one argument is passed while the text also needs {1}; the failure comes back as a visible
  // marker text instead of an exception.
  EXPECT_EQ(texts.GetFromFileWithParam(TextType::HINT, 2, std::span(two, 1)),
            "<color=red>GetFromFileWithParam Error:HINT,2</color>");
  EXPECT_TRUE(log_.Contains("GetFromFileWithParam Error:HINT,2 ["));
}

// An unknown language is logged but taken, reloads the tables, and becomes the default of the next instance.
TEST_F(TextsTest, LanguageAssignmentReloadsAndSetsDefault) {
  int loads = 0;
  ConfigSource::SetLoaders(nullptr, [&](std::string_view) -> std::optional<Bytes> {
    // Counts the requests and finds nothing, so the numbers below show how often the tables are
    // asked for: 9 files per load, hence 9 for the first instance, 18 after the assignment and 27
    // after the instance is dropped and made again.
    ++loads;
    return std::nullopt;
  });
  LanguageService::Instance();
  EXPECT_EQ(loads, 9);
  LanguageService::Instance().SetLanguage("English");
  EXPECT_EQ(loads, 18);
  EXPECT_TRUE(log_.Contains("Invalid Language English"));
  EXPECT_EQ(LanguageService::Default(), "English");
  LanguageService::Clear();
  EXPECT_EQ(LanguageService::Instance().Language(), "English");
  EXPECT_EQ(loads, 27);
}

}  // namespace
