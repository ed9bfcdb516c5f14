#include "delivery/BundleLoadManager.h"
#include "delivery/bundles/AssetBundleModule.h"
#include "services/PlayerPrefsX.h"
#include "services/StringConst.h"

#include "tests/delivery/DeliveryFixture.h"

#include <gtest/gtest.h>

namespace {

using delivery_test::DeliveryFixture;
using engine::LogLevel;

class VariantsTest : public DeliveryFixture {
 protected:
  void SetUp() override {
    AssetBundleModule::Initialize();
    m_ = AssetBundleModule::GetInst();
  }
  void UseManifest(const char* json) { m_->SetAssetBundleManifestObject(engine::AssetBundleManifest::FromJson(json)); }

  AssetBundleModule* m_ = nullptr;
};

// Every case of the variant choice, in one table.
TEST_F(VariantsTest, RemapVariantNameRanksCandidates) {
  UseManifest(R"({"bundles":[{"name":"b.x"},{"name":"b.y"},{"name":"lua_config_ui.main"},
    {"name":"lua_config_ui.big"},{"name":"plain.q"},{"name":"plain.r"},{"name":"bx.y"}]})");
  struct Case {
    const char* config;
    const char* language;
    const char* name;
    const char* expected;
    bool error;
  } cases[] = {
      {"x", "y", "B", "b.x", false},                            // the config variant beats the language variant
      {"", "y", "b.x", "b.y", false},                           // a name given with a variant is mapped by its base
      {"z", "", "Lua_Config_UI", "lua_config_ui.main", false},  // a base with "ui" falls back to the default
      {"z", "", "plain", "plain.q", true},                      // no match and no "ui": the first candidate, logged
      {"x", "y", "Other.Thing", "other.thing", false},          // no candidates: lower-cased, dot and all
      {"x", "y", "bx", "bx.y", false},                          // a candidate's base must equal the name's base
  };
  for (const Case& c : cases) {
    log_.Clear();
    m_->SetConfigVariantName(c.config);
    m_->SetLanguageVariantName(c.language);
    EXPECT_EQ(m_->RemapVariantName(c.name), c.expected) << c.name;
    EXPECT_EQ(log_.Count(LogLevel::Error, "[RemapVariantName]Ambigious asset bundle variant chosen"), c.error ? 1 : 0)
        << c.name;
  }
}

// The language variant comes from the first matching row; the first row is the fallback.
TEST_F(VariantsTest, LanguageVariantFromTheTable) {
  WriteStandardTree();
  Write("config/ui/LanguageType.json",
        R"({"id":[1,2,3],"language_name":["Chinese","English","Korean"],"variant_name":["x","y",null]})");
  Pack();
  StartLoader();
  m_ = AssetBundleModule::GetInst();
  m_->LoadAssetBundle("lua_config_ui", "", LoadedABType::RESIDENT, nullptr);
  Step();
  struct Case {
    const char* language;
    const char* expected;
  } cases[] = {{"English", "y"}, {"Chinese", "x"}, {"ChineseTraditional", "x"}};
  for (const Case& c : cases) {
    StringConst::Reset();
    AssetBundleModule::SavedLanguageName.reset();
    PlayerPrefsX::Set("GameSetting", nlohmann::json(std::string(R"({"LanguageType":")") + c.language + "\"}"));
    m_->SetLanguageVariantName("");
    m_->GetLanguageGameSetting();
    EXPECT_EQ(m_->LanguageVariantName(), c.expected) << c.language;
  }
}

// The saved language is read from "GameSetting" once and cached until a reset.
TEST_F(VariantsTest, SavedLanguageIsReadOnce) {
  EXPECT_EQ(AssetBundleModule::GetSavedLanguageName(), std::nullopt);
  PlayerPrefsX::Set("GameSetting", nlohmann::json(R"({"GraphicLevel":2,"LanguageType":"Korean"})"));
  EXPECT_EQ(AssetBundleModule::GetSavedLanguageName(), "Korean");
  PlayerPrefsX::Set("GameSetting", nlohmann::json(R"({"LanguageType":"English"})"));
  EXPECT_EQ(AssetBundleModule::GetSavedLanguageName(), "Korean");
  m_->AssetBundleModuleReset();
  EXPECT_EQ(AssetBundleModule::GetSavedLanguageName(), "English");
  AssetBundleModule::SavedLanguageName.reset();
  PlayerPrefsX::Set("GameSetting", nlohmann::json(R"({"LanguageType":5})"));
  EXPECT_EQ(AssetBundleModule::GetSavedLanguageName(), std::nullopt) << "a language that is no text is none";
}

class PreloadTest : public DeliveryFixture {};

// The preload loads the resident bundles, the string bundle in the chosen language last.
TEST_F(PreloadTest, ResidentBundlesInTheirOrder) {
  WriteStandardTree();
  Pack();
  Step();
  AssetBundleModule& m = StartLoader();
  StringConst::Reset();
  PlayerPrefsX::Set("GameSetting", nlohmann::json(R"({"LanguageType":"Chinese"})"));
  // The common bundle, loaded as a dependency first, stays of its type when the preload reaches it.
  m.LoadAssetBundle("common", "k", LoadedABType::UNLOAD_BY_DEPENDENCES, nullptr);
  Step();
  bool done = false;
  m.StartRoutine(m.PreloadOnStart([&] { done = true; }));
  for (int i = 0; i < 20 && !done; ++i) Step();
  ASSERT_TRUE(done);
  for (const char* name : {"lua", "lua_base", "shaders", "audiose", "lua_config_client", "lua_config_normal",
                           "lua_config_ui", "lua_config_string.zh"}) {
    LoadedAB* lab = m.GetLoadedAssetBundle(name, "");
    ASSERT_TRUE(lab) << name;
    EXPECT_EQ(lab->Type, LoadedABType::RESIDENT) << name;
  }
  EXPECT_FALSE(m.GetLoadedAssetBundle("lua_config_string.en", ""));
  EXPECT_EQ(m.LanguageVariantName(), "zh");
  auto hint = m.LoadConfigString("string/Hint", ".json");
  ASSERT_TRUE(hint);
  EXPECT_NE(hint->find("zh"), std::string::npos);
  EXPECT_TRUE(m.LoadLua("Base/Game_C"));
  EXPECT_EQ(m.GetLoadedAssetBundle("common", "")->Type, LoadedABType::UNLOAD_BY_DEPENDENCES);
}

// A manifest without script bundles ends the script part at its first check.
TEST_F(PreloadTest, NoScriptBundles) {
  Write("bundles/shaders/Standard.shader", "x");
  Write("config/client/client.json", R"({"id":[1],"version":["1.0.0"]})");
  Pack();
  AssetBundleModule& m = StartLoader();
  bool done = false;
  m.StartRoutine(m.PreloadLua([&] { done = true; }));
  EXPECT_TRUE(done);
}

}  // namespace

namespace {

// The development start serves the source tree unpacked with the names the packed bundles give.
TEST_F(PreloadTest, LooseContentServesThePackedNames) {
  WriteStandardTree();
  AssetBundleModule::SetLooseContent(dir_.File("src"));
  bool ready = false;
  BundleLoadManager::GetInst()->ABLoadMgrInit([&] { ready = true; });
  for (int i = 0; i < 20 && !ready; ++i) Step();
  AssetBundleModule::SetLooseContent("");
  ASSERT_TRUE(ready);
  EXPECT_TRUE(BundleLoadManager::IsBundleInitOk());
  AssetBundleModule& m = *AssetBundleModule::GetInst();
  auto script = m.LoadLua("Base/Game_C");
  ASSERT_TRUE(script);
  EXPECT_EQ(std::string(script->begin(), script->end()), "Game = {}");
  EXPECT_TRUE(m.LoadConfigBytes("normal/Numbers", ".json"));
  EXPECT_EQ(m.LanguageVariantName(), "en");
  bool got = false;
  m.LoadPrefabAsync(
      "UI_A", [&](engine::GameObjectTemplate* t) { got = t != nullptr; }, "");
  Steps(4);
  EXPECT_TRUE(got) << "templates with their dependencies, from the loose folders";
}

}  // namespace
