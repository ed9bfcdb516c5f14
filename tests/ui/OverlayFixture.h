/*
 * Builds a started frame for overlay and message box tests, with template loads held back until a
 * test answers them. SetUp writes a temporary package, installs the bundles, starts the frame and
 * then hooks the script side, so each step finds what the earlier ones left. Script events gather
 * in a Lua table, which Events() drains into one string. The resource root, the installed loader
 * and the panels are shared state outside the fixture, so both SetUp and TearDown clear panels.
 */
#pragma once

#include "engine/anim/AnimComponentTypes.h"
#include "engine/assets/Resources.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/RectTransform.h"
#include "engine/storage/Files.h"
#include "frame/LuaManager.h"
#include "frame/PanelManager.h"
#include "frame/ResourceManager.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/QueuedBundles.h"
#include "tests/support/TempDir.h"
#include "services/StringConst.h"
#include "ui/UIComponentTypes.h"

#include <nlohmann/json.hpp>

#include <lua.hpp>

#include <string>

namespace testing_support {

// Template loads that wait for the test, and the test scripts.
class OverlayBundles : public QueuedBundles {
 public:
  // Scripts skip the queue and are read from the folder within the call, so starting Lua does not
  // wait for a test to answer.
  std::optional<std::vector<uint8_t>> LoadLua(const std::string& name) override { return scripts_.LoadLua(name); }

 private:
  FolderScripts scripts_{"tests/fixtures/lua"};
};

// The frame started with a script state, a panel root "GUIRoot", the package's message box template and
// the overlay and fade panels in bundles whose loads wait until the test answers them. The scripts record
// every "EventManager.OnGlobalEvent" in `events`.
class OverlayFixture : public FrameFixture {
 protected:
  static constexpr const char* kMessageBox = R"({
    "name": "UI_MessageBox_Local", "components": [{"type": "UI_MessageBox_Update"}],
    "children": [
      {"name": "btn_bg", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "text_title_obj", "children": [{"name": "text_title", "components": [{"type": "Text"}]}]},
      {"name": "text_content", "components": [{"type": "Text"}]},
      {"name": "btn_close", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "btn_ok", "components": [{"type": "Image"}, {"type": "Button"}], "children": [
        {"name": "text_btn_ok", "components": [{"type": "Text"}]},
        {"name": "image_btn_icon_obj", "components": [{"type": "Image"}]}]},
      {"name": "btn_cancel", "components": [{"type": "Image"}, {"type": "Button"}], "children": [
        {"name": "text_btn_cancel", "components": [{"type": "Text"}]}]}]})";

  void SetUp() override {
    engine::RegisterCanvasComponentTypes();
    engine::RegisterAnimComponentTypes();
    RegisterUIComponentTypes();
    engine::Files::WriteText(package_.File("UIPrefab/UI_MessageBox_Local.prefab"), kMessageBox);
    engine::Files::WriteText(package_.File("CSLangType.txt"), "English");
    StringConst::Reset();
    engine::Resources::SetRoot(package_.Path());
    auto owned = std::make_unique<OverlayBundles>();
    // The raw pointer is taken before the move below empties `owned`; the loader then owns the
    // object, and tests reach the queue through `bundles_`.
    bundles_ = owned.get();
    owned->templates["UI_NetConnecting_Panel"] = Template(R"({
      "name": "UI_NetConnecting_Panel", "components": [{"type": "RectTransform"}],
      "children": [
        {"name": "Image_BG", "components": [{"type": "Image"}],
         "children": [{"name": "Image", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]},
        {"name": "Button_Recover", "components": [{"type": "Image"}, {"type": "Button"}]}]})");
    owned->templates["UI_FadeInOut_Panel"] = Template(R"({
      "name": "UI_FadeInOut_Panel", "components": [{"type": "UI_FadeInOut_Update"}],
      "children": [{"name": "m_Image_Black", "components": [{"type": "Image", "color": "#00000000"}]}]})");
    BundleLoader::Install(std::move(owned));
    ResourceManager::Reset();
    PanelManager::Clear();
    StartFrame();
    engine::GameObject* gui = E().CreateObject("GUIRoot");
    gui->SetTag("GUIRoot");
    gui->AddComponent<engine::RectTransform>();
    lua_ = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    lua_->InitStart();
    // An EventManager table that already exists is kept and only its OnGlobalEvent is replaced.
    // The tostring call lets nil and boolean values be recorded, since ".." would raise an error
    // on them.
    lua_->DoString(R"(
      events = {}
      EventManager = EventManager or {}
      function EventManager.OnGlobalEvent(name, value) events[#events + 1] = name .. "=" .. tostring(value) end
    )");
  }
  void TearDown() override {
    PanelManager::Clear();
    engine::Resources::UnloadAll();
  }

  // The template takes its name from the JSON's own "name" field, so a description without a
  // string there throws.
  static std::shared_ptr<engine::GameObjectTemplate> Template(const char* json) {
    auto description = nlohmann::json::parse(json);
    return std::make_shared<engine::GameObjectTemplate>(description["name"].get<std::string>(), description);
  }
  // The recorded script events, joined by " | ", and forgotten.
  std::string Events() {
    // After the calls ("Open", 1) and ("Close", nil) this yields "Open=1 | Close=nil", and a
    // second call straight after yields an empty string.
    lua_->DoString("__out = table.concat(events, ' | '); events = {}");
    lua_State* L = lua_->lua->L();
    lua_getglobal(L, "__out");
    // Lua owns the characters, so they are copied before the pop lets the value be collected.
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }

  TempDir package_;
  // Not owned, and null until SetUp has run.
  QueuedBundles* bundles_ = nullptr;
  LuaManager* lua_ = nullptr;
};

}  // namespace testing_support
