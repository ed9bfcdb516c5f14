#include "scene/bind/SceneBind.h"

#include "engine/script/Bind.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "frame/bind/FrameServiceBindings.h"
#include "services/bind/AudioBind.h"
#include "tests/scene/ActorFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::LuaState;

class SceneBindTest : public testing_support::ActorFixture {
 protected:
  SceneBindTest() {
    lua_.Start();
    engine::script::BindEngineClasses(lua_.L());
    BindFrameServices(lua_.L());
    BindAudio(lua_.L());
    BindScene(lua_.L());
  }
  LuaState lua_;
};

// Guards the actor's script surface: bound as itself (its own methods and fields, its pooled base's
// release), the enumerations by name, and AnimationCtrl(actor) handing out the actor's own controller.
TEST_F(SceneBindTest, ScriptsDriveActorsAndTheirAnimations) {
  OrvoActorCtrl* actor = MakeActor();
  actor->Initialize(3, 2);
  engine::script::Push(lua_.L(), actor);
  lua_setglobal(lua_.L(), "actor");
  lua_.DoString(R"(
    seen = {}
    seen.force = actor.ForceID
    actor.FormationID = 7
    actor:Hurt()
    seen.hurt = actor:IsPlayingAnim(AnimType.HURT)
    seen.body = actor:GetRoot(RootType.BODY).name
    local ctrl = AnimationCtrl(actor)
    seen.same = ctrl == actor.m_kAnimCtrl
    ctrl:CallAnim(AnimType.WAVE, 0.1, WrapMode.Loop, true)
    seen.length = ctrl:GetAnimLength(AnimType.HURT)
    actor:Show(false)
    seen.voice = actor:PlayVoice(VoiceType.Die)
    actor:Release()
  )",
                "test");
  auto seen = [&](const char* key) {
    lua_getglobal(lua_.L(), "seen");
    lua_getfield(lua_.L(), -1, key);
    std::string text = lua_isboolean(lua_.L(), -1) ? (lua_toboolean(lua_.L(), -1) ? "true" : "false")
                                                   : (lua_tostring(lua_.L(), -1) ? lua_tostring(lua_.L(), -1) : "nil");
    lua_pop(lua_.L(), 2);
    return text;
  };
  EXPECT_EQ(seen("force"), "2");
  EXPECT_EQ(actor->FormationID, 7);
  EXPECT_EQ(seen("hurt"), "true");
  EXPECT_EQ(seen("body"), "Body");
  EXPECT_EQ(seen("same"), "true");
  EXPECT_EQ(seen("length"), "0.5");
  EXPECT_EQ(seen("voice"), "nil");
  EXPECT_EQ(releases_.size(), 1u);
  EXPECT_TRUE(actor->IsShow());
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

}  // namespace
