#pragma once

#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "delivery/bind/SceneSchedulerBind.h"
#include "maps/bind/MapsBind.h"
#include "ui/bind/UIBind.h"
#include "scene/bind/SceneBind.h"
#include "services/bind/AudioBind.h"
#include "services/ConfigSource.h"
#include "frame/ResourceManager.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/QueuedBundles.h"

#include <map>
#include <string>

namespace testing_support {

// The frame with its script host running the bindings up to the map scenes', config tables
// served from memory and a bundle loader whose template loads wait for the test (`bundles_`).
class StoryFixture : public FrameFixture {
 protected:
  struct Scripts : RecordingNeighbours {
    void BindScriptClasses(lua_State* L) override {
      BindAudio(L);
      BindUI(L);
      BindSceneScheduler(L);
      BindScene(L);
      BindMaps(L);
    }
  };
  struct Bundles : QueuedBundles {
    std::optional<std::vector<uint8_t>> LoadLua(const std::string& name) override { return scripts.LoadLua(name); }
    FolderScripts scripts{"tests/fixtures/lua"};
  };

  void StartStory(std::map<std::string, std::string, std::less<>> tables) {
    ConfigSource::SetLoaders(ConfigSource::FromMemory(tables), ConfigSource::FromMemory({}));
    auto owned = std::make_unique<Bundles>();
    bundles_ = owned.get();
    BundleLoader::Install(std::move(owned));
    ResourceManager::Reset();
    UseNeighbours(std::make_unique<Scripts>());
    StartFrame();
    lua_ = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    lua_->InitStart();
  }
  ~StoryFixture() override { ConfigSource::SetLoaders({}, {}); }

  void Run(const std::string& chunk) { lua_->lua->DoString(chunk, "test"); }
  // The global `name` as text ("nil" when unset).
  std::string Global(const char* name) {
    lua_State* L = lua_->lua->L();
    lua_getglobal(L, name);
    const char* s = lua_tostring(L, -1);
    std::string text = s ? s : (lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false") : "nil");
    lua_pop(L, 1);
    return text;
  }

  LuaManager* lua_ = nullptr;
  QueuedBundles* bundles_ = nullptr;
};

}  // namespace testing_support
