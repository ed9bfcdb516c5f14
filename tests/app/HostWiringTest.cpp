#include "app/HostWiring.h"
#include "delivery/config/Client.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/script/LuaState.h"
#include "engine/storage/Files.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "net/NetComponentTypes.h"
#include "services/DebugConfig.h"
#include "services/KZProfiler.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

#include <lua.hpp>

namespace {

class HostWiringTest : public testing_support::EngineFixture {
 protected:
  HostWiringTest() {
    HostOptions options;
    options.dataDir = dir_.File("data");
    wiring_.emplace(options);
  }
  ~HostWiringTest() override { wiring_.reset(); }

  testing_support::TempDir dir_;
  std::optional<HostWiring> wiring_;
};

// Guards against a pay callback address that never matches the running client: the debug switches must
// see Client.sdkid and Client.Channel.
TEST_F(HostWiringTest, PayCallbackUrlMatchesTheRunningClient) {
  Client::m_ClientConfig.Sdkid = 7;
  Client::SetChannelIdSource([] { return 3; });
  int channel = Client::Channel();
  std::string path = dir_.File("debug.json");
  ASSERT_TRUE(engine::Files::WriteText(path, R"({"channels":[{"sdk_id":7,"channel_id":)" + std::to_string(channel) +
                                                 R"(,"pay_callback_url":"https://pay.example/ours"},
                {"sdk_id":8,"channel_id":)" + std::to_string(channel) +
                                                 R"(,"pay_callback_url":"https://pay.example/other"}]})"));
  ASSERT_TRUE(DebugConfig::Instance().Load(path));
  EXPECT_EQ(DebugConfig::Instance().GetPayCallbackUrl(), "https://pay.example/ours");
  Client::SetChannelIdSource(nullptr);
}

// Guards against script-heap figures that read 0: the profiler must ask the script host's heap.
TEST_F(HostWiringTest, ProfilerReadsTheScriptHeap) {
  E().CreateObject(ManagerName::Game);
  auto* lua = AppFacade::Instance().AddManager<LuaManager>(ManagerName::Lua);
  ASSERT_TRUE(lua);
  lua->lua = std::make_unique<engine::LuaState>();
  auto* profiler = E().CreateObject("profiler")->AddComponent<KZProfiler>();
  float before = profiler->MonoUsedMemory();
  EXPECT_GT(before, 0.f);
  ASSERT_EQ(luaL_dostring(lua->lua->L(), "big = {} for i = 1, 200000 do big[i] = i end"), 0);
  EXPECT_GT(profiler->MonoUsedMemory(), before + 1.f);
  EXPECT_EQ(profiler->MonoAllocMemory(), profiler->MonoUsedMemory());
}

// Guards the package's login scene: it carries the control whose two decoration sets the downloaded switch
// "login_scene_type" chooses between (the first when the key is missing or 1, the second for any other value);
// both are hidden until the switch applies.
TEST_F(HostWiringTest, TheDebugSwitchChoosesTheLoginSceneSet) {
  RegisterNetComponentTypes();
  struct Case {
    const char* debug;
    bool first;
  };
  const Case cases[] = {{"{}", true},
                        {R"({"login_scene_type":1})", true},
                        {R"({"login_scene_type":2})", false},
                        {R"({"login_scene_type":0})", false}};
  std::string path = dir_.File("debug.json");
  for (const Case& c : cases) {
    auto text = engine::Files::ReadText("content/package/Scenes/Scenes_Login.scene");
    ASSERT_TRUE(text);
    ASSERT_TRUE(engine::SceneFile::Build(E(), nlohmann::json::parse(*text)));
    engine::GameObject* scene = E().Find("LoginScene");
    ASSERT_NE(scene, nullptr);
    for (const char* set : {"Decor_1/Backdrop", "Decor_1/Lights", "Decor_2/Backdrop", "Decor_2/Lights"})
      EXPECT_FALSE(scene->FindChild(set)->ActiveSelf()) << set;
    ASSERT_TRUE(engine::Files::WriteText(path, c.debug));
    ASSERT_TRUE(DebugConfig::Instance().Load(path));
    for (const char* set : {"Decor_1/Backdrop", "Decor_1/Lights"})
      EXPECT_EQ(scene->FindChild(set)->ActiveSelf(), c.first) << c.debug << " " << set;
    for (const char* set : {"Decor_2/Backdrop", "Decor_2/Lights"})
      EXPECT_EQ(scene->FindChild(set)->ActiveSelf(), !c.first) << c.debug << " " << set;
    E().DestroyImmediate(scene);
  }
}

}  // namespace
