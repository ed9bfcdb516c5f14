/*
 * Runs short Lua chunks against the bound service classes and checks the outcome from both sides
 * of the binding. The fixture binds the services into the script state; a test then prepares
 * native state such as files, table loaders or screen size, runs its chunk with Run, and reads the
 * chunk's globals back through Number and String. Booleans are checked by a second chunk that
 * calls assert. The language service and the config loaders are static, so the destructor drops
 * them between tests.
 */
#include "services/bind/ServicesBind.h"

#include "engine/device/Device.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "services/ConfigSource.h"
#include "services/FTPTool.h"
#include "services/KZProfiler.h"
#include "services/LanguageService.h"
#include "tests/engine/script/ScriptFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class ServicesBindTest : public testing_support::ScriptFixture {
 protected:
  ServicesBindTest() : storage_(dir_.Path(), dir_.Path(), dir_.File("device")) { BindServices(L()); }
  ~ServicesBindTest() override {
    LanguageService::Clear();
    ConfigSource::SetLoaders(nullptr, nullptr);
  }
  // Declared before storage_ because members are built in this order and storage_ takes its paths
  // from here; at the end the storage goes first, while the directory object is still alive.
  testing_support::TempDir dir_;
  engine::Storage storage_;
};

// Scripts reach the debug switches through the singleton, with the defaults and the button state's results.
TEST_F(ServicesBindTest, DebugSwitchesFromScripts) {
  engine::Files::WriteText(dir_.File("debug.json"), R"({"gm_view_flag":1,"Res_loading_show_button_type":2})");
  Run("ok = DebugConfig.Instance:Load('" + dir_.File("debug.json") +
      "')\n"
      "gm = DebugConfig.Instance:GMViewFlag()\n"
      "level = DebugConfig.Instance:GetOVPayOpenLevel()\n"
      "present, kind, url1 = DebugConfig.Instance:GetResLoadingShowBtnState()\n"
      "price = DebugConfig.Instance:GetPayDebugValue()");
  EXPECT_EQ(Number("gm"), 1);
  // The file names neither this level nor a price, so both come back as defaults: the largest
  // 32-bit int here and the text "1" below.
  EXPECT_EQ(Number("level"), 2147483647);
  EXPECT_EQ(Number("kind"), 2);
  EXPECT_EQ(String("url1"), "");
  EXPECT_EQ(String("price"), "1");
  Run("assert(ok == true and present == true)");
}

// A script's FTP call with an address that is no FTP address fails in the script, at once.
TEST_F(ServicesBindTest, FtpCallsRefuseOtherAddresses) {
  // pcall turns a raised error into false, so the chunk runs on and all three results can be
  // checked together.
  Run("up = pcall(FTPTool.UploadStr, 'http://127.0.0.1/x', 'text')\n"
      "down = pcall(FTPTool.Download, 'file:///etc/passwd')\n"
      "set = pcall(FTPTool.SetUsrPwd, 'u', 'p')");
  // The login is static and the script has just replaced it, so the defaults go back before
  // anything else can use it.
  FTPTool::SetUsrPwd(FTPTool::kDefaultUser, FTPTool::kDefaultPassword);
  Run("assert(up == false and down == false and set == true)");
}

// JSON-valued preferences round-trip script values: texts, numbers, tables.
TEST_F(ServicesBindTest, PreferencesFromScripts) {
  Run("PlayerPrefsX.Set('GameSetting', '{\"GraphicLevel\":1}')\n"
      "PlayerPrefsX.Set('list', {1, 2, 'x'})\n"
      "PlayerPrefsX.Set('map', {a = 1, b = {c = true}})\n"
      "setting = PlayerPrefsX.Get('GameSetting')\n"
      "list = PlayerPrefsX.Get('list')\n"
      "map = PlayerPrefsX.Get('map')\n"
      "count = #list .. list[3] .. tostring(map.b.c)\n"
      "missing = PlayerPrefsX.Get('none') == nil and not PlayerPrefsX.HasKey('none')\n"
      "PlayerPrefsX.SaveNowTickByKey('t')\n"
      "newday = PlayerPrefsX.ChecIsNewDayByKey('t')\n"
      "DailyFlag.SetFlag('gift')\n"
      "flag = DailyFlag.HasFlag('gift')");
  EXPECT_EQ(String("setting"), "{\"GraphicLevel\":1}");
  // Keys 1 to 3 without a gap make the table a JSON array; the table with text keys becomes an
  // object.
  EXPECT_EQ(storage_.Prefs().GetString("list"), "[1,2,\"x\"]");
  EXPECT_EQ(storage_.Prefs().GetString("map"), "{\"a\":1,\"b\":{\"c\":true}}");
  // Joins the length 3, the third element "x" and the nested true, which shows that the order and
  // the inner table survived the round trip.
  EXPECT_EQ(String("count"), "3xtrue");
  Run("assert(missing and not newday and flag)");
}

// Text tables and the text kinds from scripts; the language assignment reloads.
TEST_F(ServicesBindTest, TextTablesFromScripts) {
  ConfigSource::SetLoaders(nullptr,
                           ConfigSource::FromMemory({
                               {"string/StringConfig_Hint", R"({"id":[1,2],"string":["hello","{0} has {1}"]})"},
                           }));
  // HINT has a table here and DESC has none, so the third call yields the error text whatever its
  // extra argument.
  Run("a = LanguageService.Instance:GetFromFile(TextType.HINT, 1)\n"
      "b = LanguageService.Instance:GetFromFileWithParam(TextType.HINT, 2, {'Rex', 3})\n"
      "c = LanguageService.Instance:GetFromFile(TextType.DESC, 1, 'unused')\n"
      "LanguageService.Instance.Language = 'English'\n"
      "d = LanguageService.Default .. LanguageService.Instance.Language");
  EXPECT_EQ(String("a"), "hello");
  EXPECT_EQ(String("b"), "Rex has 3");
  EXPECT_EQ(String("c"), "ERROR_TEXT");
  // The assignment changes the default as well as the current language, hence the same word twice.
  EXPECT_EQ(String("d"), "EnglishEnglish");
}

// Device level and the profiler component from scripts.
TEST_F(ServicesBindTest, DeviceAndProfilerFromScripts) {
  engine::Device::Info().systemMemorySize = 4096;
  E().App().screenWidth = 1920;
  E().App().screenHeight = 1080;
  auto* profiler = E().CreateObject("p")->AddComponent<KZProfiler>();
  engine::script::Push(L(), profiler);
  lua_setglobal(L(), "profiler");
  Run("DeviceTool.ApplyGraphicLevel(3)\n"
      "level = DeviceTool.MemoryLevel == DeviceLevel.High\n"
      "w = DeviceTool.RealWidth\n"
      "aa = DeviceTool.eAALevel\n"
      "refreshed = 0\n"
      "profiler.RefreshInterval = 0.5\n"
      "profiler.RefreshAction = function() refreshed = refreshed + 1 end");
  // Two frames of 0.25 s add up to the 0.5 s interval once: one refresh, and 2 frames / 0.5 s = 4
  // FPS.
  Steps(2, 0.25);
  Run("assert(level and profiler.FPS == 4 and refreshed == 1 and profiler.TotalAllocMemory > 0)");
  EXPECT_EQ(Number("w"), 800);
  EXPECT_EQ(Number("aa"), 0);
}

}  // namespace
