/*
 * Runs Lua snippets against the bound scene classes inside a live engine fixture and checks from
 * C++ what the scripts saw and changed. A test creates its objects in C++, pushes them as Lua
 * globals, runs a script with DoString, then reads the script's globals back through the Lua stack
 * or inspects the C++ objects directly. The fixture binds the engine, frame, audio and scene
 * layers to one Lua state before a test body runs. One test takes another route: it hands a table
 * of class and member names to a checker and expects none to be missing.
 */
#include "scene/bind/SceneBind.h"

#include "engine/script/Bind.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "frame/bind/FrameServiceBindings.h"
#include "frame/bind/LuaHelperBind.h"
#include "services/bind/AudioBind.h"
#include "engine/canvas/Canvas.h"
#include "scene/BubbleInfo.h"
#include "scene/RTCameraCtrl.h"
#include "scene/SceneDollBase.h"
#include "tests/scene/ActorFixture.h"
#include "tests/support/ScriptSurface.h"

#include <gtest/gtest.h>

namespace {

using engine::LuaState;

// GoogleTest constructs a new fixture for each test, so each one starts with its own Lua state and
// globals such as "actor" or "ticks" cannot carry over from one test to the next.
class SceneBindTest : public testing_support::ActorFixture {
 protected:
  SceneBindTest() {
    // Comes first because the bind calls below all register into the state that L() returns.
    lua_.Start();
    engine::script::BindEngineClasses(lua_.L());
    BindFrameServices(lua_.L());
    BindLuaHelper(lua_.L());
    BindAudio(lua_.L());
    // Runs after BindLuaHelper because the scene's display getters replace the ones the frame
    // layer puts on the facade; the facadeDisplays check in the last test relies on this order.
    BindScene(lua_.L());
  }
  // A member of the derived fixture, so it is destroyed before the base fixture's own members.
  LuaState lua_;
};

// Guards the actor's script surface: bound as itself (its own methods and fields, its pooled base's
// release), the enumerations by name, and AnimationCtrl(actor) handing out the actor's own controller.
TEST_F(SceneBindTest, ScriptsDriveActorsAndTheirAnimations) {
  OrvoActorCtrl* actor = MakeActor();
  // The two arguments differ on purpose: the script must read 2 from ForceID, so a mix-up with the
  // first argument, 3, would show.
  actor->Initialize(3, 2);
  // Push leaves one value on the Lua stack and lua_setglobal pops it again, so the pair keeps the
  // stack balanced.
  engine::script::Push(lua_.L(), actor);
  lua_setglobal(lua_.L(), "actor");
  // Results go into the global table "seen" because locals end with the chunk. The controller is
  // fetched in two ways, by AnimationCtrl(actor) and by the m_kAnimCtrl field, and both must
  // compare equal in Lua. HURT is queried right after Hurt(), before CallAnim starts WAVE. Release
  // comes last, since the lines before it need an actor in use.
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
  // Turns one field of "seen" into text so that booleans, numbers and nil can all be compared as
  // strings. Booleans are tested first because lua_tostring gives a null pointer for them; it does
  // so for nil as well, and a std::string must not be built from a null pointer.
  auto seen = [&](const char* key) {
    lua_getglobal(lua_.L(), "seen");
    lua_getfield(lua_.L(), -1, key);
    std::string text = lua_isboolean(lua_.L(), -1) ? (lua_toboolean(lua_.L(), -1) ? "true" : "false")
                                                   : (lua_tostring(lua_.L(), -1) ? lua_tostring(lua_.L(), -1) : "nil");
    // Two values were pushed, the table and its field. The text is copied before the pop because
    // Lua may collect the string once it leaves the stack.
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
  // The script hid the actor with Show(false) before releasing it, yet it must count as shown
  // again afterwards. The object is still readable here because releasing it does not destroy it.
  EXPECT_TRUE(actor->IsShow());
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// Guards the repeating callback's timer: a script keeps what SetCDTimeCallback hands back and stops that one
// timer, while the scene's other timers fire on (before, scripts got nothing and could end it only with
// ReleaseAll).
TEST_F(SceneBindTest, ScriptsStopTheRepeatingTimerTheyWereGiven) {
  auto* scene = E().CreateObject("Scene")->AddComponent<SceneDollBase>();
  engine::script::Push(lua_.L(), scene);
  lua_setglobal(lua_.L(), "scene");
  // The first timer is kept in a global, not a local, so that the later DoString chunk can still
  // reach it. The second handle is dropped, and that timer must go on firing without it.
  lua_.DoString(R"(
    ticks, others = 0, 0
    timer = scene:SetCDTimeCallback(1, function() ticks = ticks + 1 end)
    scene:SetCDTimeCallback(1, function() others = others + 1 end)
  )",
                "test");
  // lua_tonumber yields 0 for a missing or non-numeric global, so a callback that never ran cannot
  // pass for the expected counts of 2 and 5.
  auto number = [&](const char* name) {
    lua_getglobal(lua_.L(), name);
    double n = lua_tonumber(lua_.L(), -1);
    lua_pop(lua_.L(), 1);
    return n;
  };
  // With steps of 0.25 s the first tick is at 0.25 s, so the firings fall at 1.25 s and 2.25 s,
  // which are steps 5 and 9. Nine steps therefore give exactly two.
  Steps(9, 0.25);  // the first firing comes one interval after the first tick
  EXPECT_EQ(number("ticks"), 2);
  // IsFinish is read on both sides of Stop, so the result is true only if the timer was still
  // running before the call and finished after it.
  lua_.DoString("stopped = not timer:IsFinish(); timer:Stop(); stopped = stopped and timer:IsFinish()", "test");
  lua_getglobal(lua_.L(), "stopped");
  EXPECT_TRUE(lua_toboolean(lua_.L(), -1));
  lua_pop(lua_.L(), 1);
  // Steps 10 to 21 contain the firings at steps 13, 17 and 21. The untouched timer goes from 2 to
  // 5 while the stopped one stays at 2.
  Steps(12, 0.25);
  EXPECT_EQ(number("ticks"), 2);
  EXPECT_EQ(number("others"), 5);
  EXPECT_EQ(scene->Timers().Timers().size(), 1u);  // the stopped one is dropped
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// Guards the writable controller field: the actor's own controller written back changes nothing, nil drops
// it (the animation operations then do nothing and the next Initialize makes a new one), and another
// actor's controller is refused.
TEST_F(SceneBindTest, ScriptsWriteTheActorsController) {
  OrvoActorCtrl* actor = MakeActor();
  actor->Initialize(1, 1);
  auto* other = E().CreateObject("Other")->AddComponent<OrvoActorCtrl>();
  engine::script::Push(lua_.L(), actor);
  lua_setglobal(lua_.L(), "actor");
  engine::script::Push(lua_.L(), other);
  lua_setglobal(lua_.L(), "other");
  // The local "own" outlives the nil assignment, so IsNull(own) can show that the controller
  // itself is gone and not just the field. pcall turns the refusal of the other actor's controller
  // into false, which lets the script carry on. The closing Hurt() runs while the actor has no
  // controller.
  lua_.DoString(R"(
    local own = actor.m_kAnimCtrl
    actor.m_kAnimCtrl = own
    kept = actor.m_kAnimCtrl == own
    refused = not pcall(function() actor.m_kAnimCtrl = AnimationCtrl(other) end)
    actor.m_kAnimCtrl = nil
    dropped = actor.m_kAnimCtrl == nil and IsNull(own)
    actor:Hurt()
  )",
                "test");
  // The global's name is streamed into the assertion so that a failure tells which of the three
  // steps broke.
  for (const char* name : {"kept", "refused", "dropped"}) {
    lua_getglobal(lua_.L(), name);
    EXPECT_TRUE(lua_toboolean(lua_.L(), -1)) << name;
    lua_pop(lua_.L(), 1);
  }
  EXPECT_EQ(actor->AnimCtrl(), nullptr);
  // A second Initialize on the same actor has to fill the slot the script emptied.
  actor->Initialize(1, 1);
  EXPECT_NE(actor->AnimCtrl(), nullptr);
}

// Guards the names scripts reach on the scene runtime's classes: a missing or misspelt binding, a getter
// where scripts write, or a static bound as an instance member makes their scripts fail.
TEST_F(SceneBindTest, ScriptsReachTheSceneRuntimeSurface) {
  // Each row reads class name, kind, then member names. The kinds are m for methods called on an
  // object, s for functions called on the class, w for fields scripts assign, sw for such fields
  // on the class itself, e for enumerators and r for a field that is not listed as writable. A
  // class may span several rows. Spellings such as AddRTCamrea are the exact names scripts use, so
  // renaming a binding means changing its row too.
  const std::string missing = testing_support::MissingScriptNames(
      lua_.L(),
      {
          "OrvoActorCtrl m Initialize Release GetRoot PlayAnim StopAnim PauseAnime Sample IsPlayingAnim",
          "OrvoActorCtrl m IsPlayingAnyAnim PlaySpeIdle Hurt Die IsDie PlayEffect Show Pause OrthoGraphicMode",
          "OrvoActorCtrl m PerspectiveMode PlayVoice RandomPlayVoice",
          "OrvoActorCtrl w ForceID FormationID m_kAnimCtrl",
          "RootType e ROOT BODY CHEST CAST HEAD SOCKET_001 SOCKET_020 NAME_01 ROOT_BUFF COLLIDER",
          "AnimationCtrl s New",
          "AnimationCtrl w fFadeTime",
          "AnimationCtrl m SetAnimNames SetAnimName CallAnim CallAnimWithTime PlaySpeIdle PlayGetHeroAnim Stop",
          "AnimationCtrl m GetAnimLength GetRemainLength IsPlayingAnim IsPlaying SetAnimSpeed Sample Pause",
          "AnimType e IDLE HURT DIE WALK BORN SPE_IDLE SLIDE1 NONE",
          "WrapMode e Default Once Loop ClampForever",
          "RoleExpressionCtrl m SetExpression",
          "RoleExpressionType e Normal Smile",
          "CameraModule s OnStart OnLateUpdate GetCamera ActiveCamera GetFinalRot SaveFov LoadFov",
          "CameraModule s CreateBlackCamera ShowBlackCamera",
          "CameraModule sw Enable ParentPos ParentRot ParentScale ParentPosOffset Pos Rot RotOffset Fov FovOffset",
          "HeadLookCameraConfig s New",
          "HeadLookCameraConfig w m_Name m_HeadLookCameraType m_Level m_CameraFOV m_Distance m_YawAngle",
          "HeadLookCameraConfig w m_PitchAngle m_CameraSpeed m_ChangeSpeed m_DistancePectMin m_CameraLookOffset",
          "HeadLookCameraConfig w m_ActionTimeDelay m_AudioID m_MaxDis CurvePoints m_DistancePect m_HasCurve",
          "HeadLookCameraConfig w CameraSpeed CameraLookOffset",
          "HeadLookCameraConfigObj w m_IsSetConfigToTarget",
          "HeadLookCameraConfigObj w m_Config",
          "MapCameraCtrl s New",
          "MapCameraCtrl m Begin End CameraFollowTarget MoveCameraOffset InitSceneBound",
          "MapCameraCtrl w OnTapAction OnPanAction",
          "LerpMoveCamera m MoveTo SetTarget StopMove",
          "LerpMoveCamera w OnMoveFinished OnPanFinished EnableCameraModule",
          "NodeRange m SetRangeType SetRangeLength GetRangeLength SetForwardAngle RemoveCollider ReCreateCollider",
          "NodeRange w m_Color m_fForwardAngle",
          "SceneDollBase m ReleaseAll SetDelayTimeCallback SetCDTimeCallback SetCDTimeCallbackWithDelay",
          "RTCameraCtrl s AddRTCamrea GetRTCamreaObj GetRTCamrea HideRTCameraObj DeleteRTCameraObj CreateRTCamera",
          "RTCameraCtrl sw OneOffset CamFov antiAliasing texture_depth rt_texture_format",
          "PlayerMoveController m StopWalkAni",
          "SimpleJoystick m SetBaseImageOffset SetHideOnReleaseState SetCanClick",
          "SimpleJoystick m OnPointerDown OnDrag OnPointerUp OnPointerExit",
          "SimpleJoystick w MovementRange HideOnRelease MoveBase SnapsToFinger JoystickBase Stick ClickBG",
          "SimpleJoystick w IsPanCheckMode CanUIPenetrate TouchZone CurrentEventCamera",
          "CustomJoystick m OnDrag",
          "CustomJoystick w ignorePower partNum useAngleOffset AngleOffset",
          "Joyra.SimpleJoystick m SetCanClick OnDrag",
          "Joyra.CustomJoystick w partNum",
          "Joyra.VzInputManager s GetAxis GetAxisRaw GetButton GetButtonDown GetButtonUp AxisExists ButtonExists",
          "ShowUIModel s GetInst",
          "ShowUIModel w ModelScaleSize",
          "ShowUIModel m CreateUIModel CreateUIModelRT SetPosAndRot SetRot SetModelActive ModelPlayAnimation",
          "ShowUIModel m DollControlPlayAnimation GetModelAnimationLength RemoveModelDoll ClearAllModeDoll",
          "ShowUIModel m GetModelObj GetTextureRTObj IsSetCustomCtrlModel SetLightOn ModifyLight",
          "ShowUIModel m ModifyLightTrans ModifyLightRotation SetDelayTimeCallback GetPanelLayer",
          "ShowCharacterModel s GetInst",
          "ShowCharacterModel m ShowPlayerModel HidePlayerModel",
          "TrivvetRotateController w rotateGameObject RTTextureObj CanUICamera",
          "SceneCharCtrl m Clear GetBubbleInfo RemoveBubbleInfo ShowPlayerQuickChat ReleaseAll",
          "SceneCharCtrl w BubbleUIOffset",
          "BubbleInfo s SetUICanvas3DObjShow ReleaseAllSubNode",
          "BubbleInfo m Create3DUIByCustomPrefab SetCustomTrans SetText SetTextID Release3DUI Set3DUIShowState",
          "BubbleInfo m SetTitleGray SetTransToHeadMarkPos RunUIObjLoadCompleteCallback CheckMainCameraCanView",
          "BubbleInfo w RotateSameCamera IsAutoSize UIOffset UIRotation UIScale LoadUIObjCompleteCall",
          "BubbleInfo w CheckCameraCanViewLength CheckCameraCanViewBound isShowDebugLine TitleType TextTitle",
          "BubbleInfo w ImageBG ImageBGGray IsLoadOk",
          "BubbleInfo r UIRootObj",
          "ShadowProjector s GetInstance SetLightObject AddShadowCasterList RemoveAllShadowCasterList",
          "ShadowProjector m SetShadowCasterList",
          "SerializedLightmapSetting m LoadLightmaps",
      });
  // Comparing with an empty string, rather than testing a flag, makes a failure print the names
  // that are missing.
  EXPECT_EQ(missing, "");
}

// Guards the shapes of three results: the render-texture camera's out object and camera as two results,
// the panel layer as a record with named fields (nil without a canvas), and a bubble's writable load flag;
// and the facade's display getters, which replace the frame's stand-ins.
TEST_F(SceneBindTest, ScriptsGetOutResultsRecordsAndWriteTheLoadFlag) {
  engine::GameObject* panel = E().CreateObject("Panel");
  auto* canvas = panel->AddComponent<engine::Canvas>();
  canvas->sortingLayerName = "Default";
  canvas->sortingOrder = 7;
  // The canvas sits on the parent only, so a layer found for "leaf" proves that the lookup climbs
  // the hierarchy. "Loose" has no parent and no canvas, which is the nil case.
  engine::script::Push(lua_.L(), E().CreateObject("Leaf", panel));
  lua_setglobal(lua_.L(), "leaf");
  engine::script::Push(lua_.L(), E().CreateObject("Loose"));
  lua_setglobal(lua_.L(), "loose");
  auto* bubble = E().CreateObject("Sign")->AddComponent<BubbleInfo>();
  engine::script::Push(lua_.L(), bubble);
  lua_setglobal(lua_.L(), "bubble");
  // IsLoadOk is written and read as a field here, while C++ reads the same flag through a method
  // further down. The camera's gameObject is compared with the first result to show that the two
  // results belong together.
  lua_.DoString(R"(
    local obj, camera = RTCameraCtrl.CreateRTCamera(2)
    cameraSeen = obj ~= nil and camera ~= nil and camera.gameObject == obj
    local layer = ShowUIModel.GetInst():GetPanelLayer(leaf)
    layerName, layerOrder = layer.layerName, layer.layerOrder
    looseLayer = ShowUIModel.GetInst():GetPanelLayer(loose) == nil
    bubble.IsLoadOk = true
    loadOk = bubble.IsLoadOk
    facadeDisplays = Lumbra.LuaHelper.GetShowUIModel() == ShowUIModel.GetInst()
      and Lumbra.LuaHelper.GetShowCharacterModel() == ShowCharacterModel.GetInst()
  )",
                "test");
  // Same conversion as the reader in the first test, but for a plain global: only one value is
  // pushed, so only one is popped.
  auto global = [&](const char* name) {
    lua_getglobal(lua_.L(), name);
    std::string text = lua_isboolean(lua_.L(), -1) ? (lua_toboolean(lua_.L(), -1) ? "true" : "false")
                                                   : (lua_tostring(lua_.L(), -1) ? lua_tostring(lua_.L(), -1) : "nil");
    lua_pop(lua_.L(), 1);
    return text;
  };
  EXPECT_EQ(global("cameraSeen"), "true");
  EXPECT_EQ(global("layerName"), "Default");
  EXPECT_EQ(global("layerOrder"), "7");
  EXPECT_EQ(global("looseLayer"), "true");
  EXPECT_EQ(global("loadOk"), "true");
  EXPECT_EQ(global("facadeDisplays"), "true");
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0);
  EXPECT_TRUE(bubble->IsLoadOk());
  // Called on the class, not on an object of this test, to remove the render-texture camera the
  // script created before the next test runs.
  RTCameraCtrl::DeleteAll();
}

}  // namespace
