#include "delivery/DeliveryComponentTypes.h"
#include "delivery/launch/LogoManager.h"
#include "delivery/launch/UI_Logo_Panel.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/storage/Preferences.h"
#include "frame/PanelManager.h"
#include "services/PlayerPrefsX.h"
#include "tests/delivery/DeliveryFixture.h"

#include <gtest/gtest.h>

namespace {

using delivery_test::DeliveryFixture;
using engine::Files;

// The launcher scene's start: the logo manager with its inactive update object (a plain object here, so no
// launch runs), over the package's logo template.
class LogoStartTest : public DeliveryFixture {
 protected:
  void SetUp() override {
    InstallMessageBox();
    RegisterDeliveryComponentTypes();
    Files::WriteText(dir_.File("res/UIPrefab/UI_Logo_Panel.prefab"),
                     R"({"name": "UI_Logo_Panel", "components": [{"type": "RectTransform"}, {"type": "UI_Logo_Panel"}],
                         "children": [{"name": "Logo", "components": [{"type": "RectTransform"}]}]})");
    update_ = E().CreateObject("ResourceUpdate");
    update_->SetActive(false);
  }
  void TearDown() override {
    DeliveryFixture::TearDown();
    PanelManager::Clear();
  }
  LogoManager* Start() {
    auto* logo = E().CreateObject("LogoManager")->AddComponent<LogoManager>();
    logo->m_ResourceUpdate = update_;
    Step();
    return logo;
  }

  engine::GameObject* update_ = nullptr;
};

// Guards the first start: no saved settings apply no level, the logo screen opens with its children hidden,
// and the update object wakes 1 s after the logo exists, not before.
TEST_F(LogoStartTest, FirstStartShowsTheLogoThenWakesTheUpdateObject) {
  Start();
  EXPECT_FALSE(log_.Contains("[LogoManager] graphic level"));
  UI_Logo_Panel* logo = UI_Logo_Panel::GetInst();
  ASSERT_NE(logo, nullptr);
  Step();
  EXPECT_FALSE(logo->GetGameObject().GetChild(0)->ActiveSelf());
  Steps(58);
  EXPECT_FALSE(update_->ActiveSelf());
  Steps(2);
  EXPECT_TRUE(update_->ActiveSelf());
  EXPECT_FALSE(LogoManager::isFirst);
}

// Guards a return to the launcher scene in the same process: no logo, the update object wakes at once.
TEST_F(LogoStartTest, SecondStartWakesTheUpdateObjectAtOnce) {
  LogoManager::isFirst = false;
  Start();
  EXPECT_TRUE(update_->ActiveSelf());
  EXPECT_EQ(UI_Logo_Panel::GetInst(), nullptr);
}

// Guards the saved graphics level: the saved "GraphicLevel", 2 without the key, and settings that do not read
// apply none while the logo and the wake-up still happen.
TEST_F(LogoStartTest, SavedGraphicLevel) {
  struct Case {
    nlohmann::json saved;
    const char* logged;
  };
  const Case cases[] = {
      {{{"GraphicLevel", 3}}, "[LogoManager] graphic level 3"},
      {{{"Music", 1}}, "[LogoManager] graphic level 2"},
      {nlohmann::json(R"({"GraphicLevel":1})"), "[LogoManager] graphic level 1"},
      {nlohmann::json("no settings"), "[LogoManager] GameSetting cannot be read"},
  };
  for (const Case& c : cases) {
    log_.Clear();
    LogoManager::isFirst = false;
    update_->SetActive(false);
    PlayerPrefsX::Set("GameSetting", c.saved);
    Start();
    EXPECT_TRUE(log_.Contains(c.logged)) << c.saved.dump();
    EXPECT_TRUE(update_->ActiveSelf()) << c.saved.dump();
  }
}

// Guards the mend of the cache reset: while the cache's client.json is in use, the clear-cache OK wipes the
// cache and takes the package's client.json and manifest again, so the launch that follows never asks for
// the wiped cache's manifest (or a bundle of it).
TEST_F(DeliveryFixture, CacheResetTakesThePackageCopyAgain) {
  InstallMessageBox();
  WriteStandardTree();
  Pack();
  const std::string cache = ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant();
  for (const char* file : {"Android", "files.txt", "files.md5"}) {
    auto bytes = Files::ReadBytes(dir_.File("pkg/Android/") + file);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(Files::WriteBytes(cache + file, bytes->data(), bytes->size()));
  }
  ASSERT_TRUE(Files::WriteText(cache + "client.json", R"({"id":[1],"version":["1.2.3.0"],"urls":["http://c/"]})"));
  auto* m = E().CreateObject("ResourceUpdate")->AddComponent<delivery_test::UpdateModuleAtRest>();
  m->ReadLocalVersinFile();
  m->CheckIsSPathAB();
  ASSERT_EQ(m->ClientVersionType(), ResourceUpdateModule::ClientVersionNewType::DPathNew);

  m->DeleteLocalCacheDialog(false);
  PressOk();
  EXPECT_TRUE(m->IsResetting);
  EXPECT_FALSE(Files::Exists(cache + "client.json"));
  EXPECT_EQ(m->ClientVersionType(), ResourceUpdateModule::ClientVersionNewType::SPathNew);
  EXPECT_NE(m->GetMainBundleManifest(), nullptr);
  m->PreloadLocalManifest();
  Steps(3);
  EXPECT_FALSE(log_.Contains("DPath LocalManifestFile"));
  EXPECT_FALSE(log_.Contains("DPathNew Set AssetBundleManifestObject Error"));
}

}  // namespace
