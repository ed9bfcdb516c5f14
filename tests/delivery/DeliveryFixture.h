#pragma once

#include "delivery/scenes/SceneSchedulerNative.h"
#include "delivery/bundles/AssetBundleModule.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/device/Device.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"
#include "services/StringConst.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tools/packer/ContentPacker.h"
#include "ui/UIComponentTypes.h"
#include "ui/UI_MessageBox_Manager.h"

#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace delivery_test {

// The update module without its launch start (the login scene, the update screen, the launch driver):
// tests drive its parts themselves.
class UpdateModuleAtRest : public ResourceUpdateModule {
 protected:
  void Start() override {}
};

// A scheduler whose collecting scene switch the test switches on and off.
class TestScheduler : public SceneSchedulerNative {
 public:
  void SetCollecting(bool on) { Scheduler().GCFlag = on; }
};

// A packed fixture package: the engine on a manual clock, storage over a temporary folder, the content
// tree written by the test and packed by the packer into the package folder.
class DeliveryFixture : public testing_support::EngineFixture {
 protected:
  DeliveryFixture()
      : storage_(dir_.File("data"), dir_.File("pkg"), dir_.File("device"), [this](int fd) { return diskSync_(fd); }) {
    ApplySettings();
  }
  ~DeliveryFixture() override { engine::AsyncOperation::SetLatencyHook(nullptr); }

  // The process-wide settings of the fixture (again after a process-state reset).
  void ApplySettings() {
    ResourceUpdateModule::DataLoadMode = ResourceUpdateModule::DataLoadModeEnum::None;
    // A Medium device: bundles are released at once in collecting scene switches.
    engine::Device::Info().systemMemorySize = 1536;
    AssetBundleModule::ReleaseMode = AssetBundleReleaseMode::IMMEDIATELY;
    AssetBundleModule::SavedLanguageName.reset();
    StringConst::Reset();
    StringConst::Hooks hooks;
    hooks.savedLanguage = [] { return AssetBundleModule::GetSavedLanguageName().value_or(""); };
    StringConst::SetHooks(hooks);
    engine::Files::WriteText(dir_.File("res/CSLangType.txt"), "Chinese;English;ChineseTraditional;Korean");
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot(dir_.File("res"));
    engine::AsyncOperation::SetLatencyHook([this](const std::string& what) {
      ++opened_[what.substr(what.rfind('/') + 1)];
      auto it = latency_.find(what.substr(what.rfind('/') + 1));
      return it == latency_.end() ? 0 : it->second;
    });
  }

  void Write(const std::string& path, const std::string& text) {
    engine::Files::WriteText(dir_.File("src/" + path), text);
  }

  // The standard tree: leaf <- common <- ui_a; a scene bundle; scripts; config tables with language variants.
  void WriteStandardTree() {
    Write("bundles/leaf/leaf.txt", "leaf");
    Write("bundles/common/common.txt", "common");
    Write("bundles/common/deps.txt", "leaf\n");
    Write("bundles/ui_a/UI_A.prefab", R"({"name":"UI_A"})");
    Write("bundles/ui_a/deps.txt", "common\n");
    Write("bundles/solo/Solo.prefab", R"({"name":"Solo"})");
    Write("bundles/solo/notes.txt", "notes");
    Write("bundles/scenes_town/Scenes_Town.scene", R"({"objects":[{"name":"TownRoot"}]})");
    Write("bundles/shaders/Standard.shader", "opaque");
    Write("bundles/audiose/readme.txt", "no sounds here");
    Write("lua/Main.lua", "print('main')");
    Write("lua/Base/Game_C.lua", "Game = {}");
    Write("config/client/client.json", R"({"id":[1],"version":["1.2.3.0"],"urls":["http://127.0.0.1:8000/"]})");
    Write("config/ui/LanguageType.json",
          R"({"id":[1,2],"language_name":["Chinese","English"],"variant_name":["zh","en"]})");
    Write("config/normal/Numbers.json", R"({"id":[1]})");
    Write("config/string.zh/Hint.json", R"({"id":[1],"text":["zh"]})");
    Write("config/string.en/Hint.json", R"({"id":[1],"text":["en"]})");
  }

  void Pack(bool zipMode = false) {
    PackOptions options;
    options.content = dir_.File("src");
    options.out = dir_.File("pkg");
    options.zipMode = zipMode;
    ASSERT_TRUE(PackContent(options));
  }

  // The update module in bundle mode with the package's client.json, and the loader started on it.
  AssetBundleModule& StartLoader() {
    engine::GameObject* launcher = E().CreateObject("ResourceUpdateModule");
    update_ = launcher->AddComponent<UpdateModuleAtRest>();
    update_->ReadLocalVersinFile();
    update_->CheckIsSPathAB();
    AssetBundleModule::Initialize();
    return *AssetBundleModule::GetInst();
  }

  TestScheduler& Scheduler() {
    if (!scheduler_) scheduler_ = E().CreateObject("SceneScheduler")->AddComponent<TestScheduler>();
    return *scheduler_;
  }

  int Opened(const std::string& bundle) { return opened_[bundle]; }

  // The package's message box template, a panel root and English launcher texts, for code that asks the
  // player; the shown box's text and its OK button.
  void InstallMessageBox() {
    E().App().systemLanguage = "English";
    engine::RegisterCanvasComponentTypes();
    RegisterUIComponentTypes();
    engine::Files::WriteText(dir_.File("res/UIPrefab/UI_MessageBox_Local.prefab"), R"({
      "name": "UI_MessageBox_Local", "components": [{"type": "UI_MessageBox_Update"}],
      "children": [
        {"name": "text_content", "components": [{"type": "Text"}]},
        {"name": "btn_ok", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "btn_cancel", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "btn_bg", "components": [{"type": "Image"}, {"type": "Button"}]}]})");
    engine::GameObject* gui = E().CreateObject("GUIRoot");
    gui->SetTag("GUIRoot");
    gui->AddComponent<engine::RectTransform>();
  }
  static std::string BoxText() {
    auto* box = UI_MessageBox_Manager::IsExist() ? UI_MessageBox_Manager::GetInst()->ShownBox() : nullptr;
    return box ? box->text_content->text() : "";
  }
  static void PressOk() {
    UI_MessageBox_Manager::GetInst()->ShownBox()->btn_ok->GetComponent<engine::Button>()->onClick.Invoke();
  }
  void TearDown() override {
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->ClearAll();
  }

  testing_support::TempDir dir_;
  // The disk-sync thread's call; a test replaces it (while no sync work is queued) to hold or refuse syncs.
  std::function<bool(int fd)> diskSync_ = [](int fd) { return ::fsync(fd) == 0; };
  engine::Storage storage_;
  ResourceUpdateModule* update_ = nullptr;
  TestScheduler* scheduler_ = nullptr;
  std::map<std::string, int> latency_;
  std::map<std::string, int> opened_;
};

}  // namespace delivery_test
