/*
 * Checks the surface that Lua scripts see of the client, asking from inside Lua rather than
 * through the C++ classes. The fixture builds the host wiring, starts a Lua state and binds the
 * classes into it; each test then hands a chunk of Lua to the fixture, which reads the answer back
 * from the global `result`. Chunks that look for gaps join the names they miss, so an empty string
 * is the expected answer and a failure prints the names. The game manager is not part of the
 * fixture: the module test adds it before its first chunk.
 */
#include "app/HostWiring.h"
#include "engine/script/LuaState.h"
#include "frame/AppFacade.h"
#include "frame/FrameNeighbours.h"
#include "frame/GameManager.h"
#include "frame/ManagerName.h"
#include "frame/bind/FrameBindings.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

#include <lua.hpp>

#include <optional>
#include <string>

namespace {

// The client's whole script state, bound as the script host binds it.
class ScriptSurfaceTest : public testing_support::EngineFixture {
 protected:
  // The wiring is built first and the Lua state started before the two bind calls, since both of
  // them write into the state that `lua_.L()` returns.
  ScriptSurfaceTest() {
    HostOptions options;
    options.dataDir = dir_.File("data");
    wiring_.emplace(options);
    lua_.Start();
    BindFrameClasses(lua_.L());
    ScriptExtensions::Get().BindScriptClasses(lua_.L());
  }
  // Undoes the constructor in reverse: the Lua state closes while the wiring still exists, and
  // both are gone before the base fixture is torn down.
  ~ScriptSurfaceTest() override {
    lua_.Close();
    wiring_.reset();
  }
  // Runs a chunk and returns its global `result` as text. Lua converts a number, but nil, a
  // boolean or a table comes back as an empty string, hence the `tostring` calls in the chunks.
  // The global outlives the call, so a second chunk in the same test starts with the first one's
  // value.
  std::string Run(const std::string& chunk) {
    lua_.DoString(chunk, "test");
    lua_getglobal(lua_.L(), "result");
    const char* s = lua_tostring(lua_.L(), -1);
    // Copied before the pop, because Lua may free the string once it is off the stack.
    std::string out = s ? s : "";
    lua_pop(lua_.L(), 1);
    return out;
  }

  // Declared first and so destroyed last: the data folder outlasts the wiring that was given its
  // path.
  testing_support::TempDir dir_;
  // Optional, so that it can be built from filled-in options and dropped at a chosen point in the
  // destructor.
  std::optional<HostWiring> wiring_;
  engine::LuaState lua_;
};

// Guards the names that scripts call on the frame, services and UI toolkit: each static function, method
// (reached through its class table) and delegate type must exist under its own name. The result lists
// the missing ones.
TEST_F(ScriptSurfaceTest, NamedMembersExist) {
  // Each path is walked from `_G` one dotted part at a time: `Lumbra.Util.md5file` reads `Lumbra`,
  // then `Util`, then `md5file`. A step through anything but a table gives nil, which carries to
  // the end without an error, so `Instance` in a path must itself read as a table.
  EXPECT_EQ(Run(R"(
    local probes = {
      "Lumbra.Util.GetUICamera", "Lumbra.Util.TouchObjectbyName", "Lumbra.Util.CallMethod", "Lumbra.Util.md5file",
      "Lumbra.Util.GetOrAddComponent", "Lumbra.Util.EncryptBuff", "Lumbra.Util.ConvertSecondToFormatString",
      "Lumbra.GameManager.GetGameModule", "Lumbra.GameManager.GetLogicFrame", "Lumbra.GameManager.CheckIAPConn",
      "Lumbra.LuaHelper.GetShowUIModel", "Lumbra.LuaHelper.GetShowCharacterModel", "Lumbra.LuaHelper.GetMe",
      "Lumbra.LuaHelper.RegesiterTimerCallBack", "Lumbra.LuaHelper.GetServerDebugFileContent",
      "LuaManager.CallFunction", "LuaManager.AttachProfiler", "GameBase.PoolCtrl.ReleaseFunc",
      "GameBase.PoolCtrl.Release", "DelayLuaFun.IsInCountDown", "GestraForLua.AddClick",
      "DelayTimeRemove.SetDelayCallBackById", "DownloadManager.HttpDownload", "ThreadManager.AddEvent",
      "ResourceManager.LoadPrefabAsyncAndCreatePool", "ResourceManager.PreloadPrefabListAsync",
      "PanelManager.CreatePanel", "LuaBehaviour.AddLongClick", "DebugConfig.Instance.GetOVPayOpenLevel",
      "LanguageService.Instance.GetFromFileWithParam", "FileCacheManager.Instance.GetChildFolders",
      "PlayerPrefsX.ChecIsNewDayByKey", "DailyFlag.SetFlag", "DeviceTool.ApplyGraphicLevel",
      "AudioManager.FadeBGMTo", "FriendChatTools.GetGmFilePath", "FTPTool.SetUsrPwd", "SDKPushXG.ShowNotifyDelay",
      "VoskShareManager.OpenSomeChange", "VoskShareManager.EditorImpl", "UITools.LoadSpriteAsync", "UITools.SetImageSprite", "UITools.CaptureScreen",
      "UI_Waiting_Panel_Manager.GetInstance", "UI_FadeInOut_Manager.IsExist", "UI_MessageInfo_Update.Update",
      "UI_MaskScreenSwitch_Update.TryPlay", "UIScreenAdapter.AdaptScreen", "UIWarpContent.AimAtLastPos",
      "UIGroupWarpContent.ClickHeader", "UIDiffSizeWarpContent.OnPointerClick", "UIRingWrapContent.UpdateItemData",
      "EnhancedScrollView.SetPageGrayState", "EnhancedScrollView2D.OnItemClicked",
      "ScrollViewLayout.CreateWithGameobject", "PageScrollTool.OnBottomClick", "PrefabHelper.CheckAndCreateObjs",
      "ReScrollRect.OnScrollExitWithParam", "ReScrollRect.OnPointerExit", "UIDisplayOneByOne.ShowOne",
      "UIReplaceDisplayItem.ForceHide", "MyDragObject.OnEnable", "AnimationCurveHelper.SetAnimationCurveData",
      "SmoothTranslateSortObj.SmoothTranslateSort", "SortingLayerController.SetLayerSelf",
      "CaretPosRecorder.GetEmojiString", "UICharLimit.SetCharLimit", "UIImageText.SetSprite",
      "TextPic.SetVerticesDirty", "BlurShotManager.Lua_Snapshot", "HollowOutMask.SetTarget",
      "EffectPlayer.PlayEffect", "MaterialHolder.SetRenderMat", "PointerTrigger.OnPointerClick",
      "DropDownHelper.GetDropDownValue", "CountDownTimer.StartTimer", "LongPressEventTrigger.OnPointerDown",
      "LongPressEventTrigger.OnPointerExit",
    }
    local missing = {}
    for _, path in ipairs(probes) do
      local v = _G
      for part in path:gmatch("[^.]+") do v = type(v) == "table" and v[part] or nil end
      if v == nil then missing[#missing + 1] = path end
    end
    result = table.concat(missing, " ")
  )"),
            "");
}

// Guards the facade's model displays: their owner binds them, so they answer with the display instead of
// the "not available yet" stand-in.
TEST_F(ScriptSurfaceTest, FacadeHandsOutTheModelDisplays) {
  EXPECT_EQ(Run(R"(
    result = tostring(Lumbra.LuaHelper.GetShowUIModel() ~= nil) .. " " ..
             tostring(Lumbra.LuaHelper.GetShowCharacterModel() ~= nil)
  )"),
            "true true");
  EXPECT_FALSE(log_.Contains("not available yet"));
}

// Guards the module lookup as scripts meet it: every module the game manager registers, whichever folder
// owns it, reads as the class table of its name (none gives nil), and its hooks and own members run on the
// registered module with exactly their arguments.
TEST_F(ScriptSurfaceTest, EveryGameModuleReachesScripts) {
  E().CreateObject(ManagerName::Game);
  ASSERT_NE(AppFacade::Instance().AddManager<GameManager>(ManagerName::Game), nullptr);
  // The comparison with `_G[name]` is by identity, so an equal copy of the class table would count
  // as missing. The nil test comes first to keep the later field reads from raising an error.
  EXPECT_EQ(Run(R"(
    local gm = Lumbra.LuaHelper.GetGameManager()
    local missing = {}
    for _, name in ipairs({"PoolModule", "MessageManager", "RoleController", "CameraModule", "TimelineModule",
                           "ScalableScriptTimer", "NormalScriptTimer"}) do
      local m = gm:GetGameModule(name)
      if m == nil or m ~= _G[name] or type(m.OnStart) ~= "function" or type(m.Close) ~= "function" then
        missing[#missing + 1] = name
      end
    end
    result = table.concat(missing, " ")
  )"),
            "");
  // Mixes call forms on purpose: the colon passes the class table ahead of the argument, the dot
  // passes the argument alone, and both must work. Steps 1 to 6 bring the normal timer to logic
  // frame 2, which the game manager reports too, while the single scaled call with 3 gives battle
  // frame 1. The `pcall` leaves out the step and must fail with an error naming the method.
  EXPECT_EQ(Run(R"(
    local gm = Lumbra.LuaHelper.GetGameManager()
    local normal = gm:GetGameModule("NormalScriptTimer")
    for step = 1, 6 do normal:OnUnscaledFixedUpdate(step) end
    local scalable = gm:GetGameModule("ScalableScriptTimer")
    scalable.OnScaledFixedUpdate(3)
    gm:GetGameModule("PoolModule"):OnUpdate()
    local ok, err = pcall(normal.OnUnscaledFixedUpdate, normal)
    result = normal:GetLogicFrame() .. " " .. gm:GetLogicFrame() .. " " .. scalable.GetBattleLogicFrame() .. " " ..
             tostring(ok) .. " " .. tostring(err:find("invalid arguments to method: NormalScriptTimer") ~= nil)
  )"),
            "2 2 1 false true");
}

}  // namespace
