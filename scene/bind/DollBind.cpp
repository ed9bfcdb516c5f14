/*
 * Makes the scene's character, render-texture camera, UI model, bubble and shadow classes callable
 * from Lua. BindDolls runs one helper per group, and each helper describes its classes in chained
 * calls where the strings are the names scripts use. Many entries pass a C++ member straight
 * through; lambdas step in where a signature does not suit a script call, as with overloads, out
 * parameters, enums and wrapped references. PanelLayer goes further and works on the Lua stack by
 * hand. The bindings keep no state of their own here.
 */
#include "scene/bind/DollBind.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/script/Bind.h"
#include "frame/LuaHelper.h"
#include "scene/BubbleInfo.h"
#include "scene/PlayerMoveController.h"
#include "scene/RTCameraCtrl.h"
#include "scene/SceneCharCtrl.h"
#include "scene/ShadowProjector.h"
#include "scene/ShowCharacterModel.h"
#include "scene/ShowUIModel.h"
#include "engine/script/VectorValues.h"

#include <functional>
#include <optional>
#include <tuple>

using engine::GameObject;
using engine::Vector3;
using engine::script::Class;
using engine::script::Overload;
using Action = std::function<void()>;

namespace {

// ShowUIModel:GetPanelLayer(obj): the record {layerName, layerOrder}, or nil when no canvas was found.
int PanelLayer(lua_State* L) {
  // Called with a colon, the method finds the model at stack index 1 and the script's argument at
  // index 2.
  auto& model = engine::script::Stack<ShowUIModel&>::Get(L, 1);
  std::optional<LayerUtils> layer = model.GetPanelLayer(engine::script::Stack<GameObject*>::Get(L, 2));
  if (!layer) {
    // Pushes an explicit nil and reports one result, so the script can test the return value
    // directly.
    lua_pushnil(L);
    return 1;
  }
  // Reserves no array slots and two named ones. Each Push below puts a value above the table,
  // which is then at index -2, and lua_setfield pops that value again. The table is therefore back
  // on top when the function returns its single result.
  lua_createtable(L, 0, 2);
  engine::script::Push(L, layer->layerName);
  lua_setfield(L, -2, "layerName");
  engine::script::Push(L, layer->layerOrder);
  lua_setfield(L, -2, "layerOrder");
  return 1;
}

// The plus sign before a lambda turns it into a plain function pointer, whose parameter and result
// types a template can deduce. It works only for lambdas without captures, so an added binding of
// this form must take all it needs as parameters.
void BindSceneControls(lua_State* L) {
  // Script callbacks arrive as Action, a function without arguments or result, so nothing can be
  // passed to a script when its delay or cooldown ends.
  Class<SceneDollBase>(L, "SceneDollBase")
      .Method(
          "ReleaseAll", +[](SceneDollBase& s) { s.ReleaseAll(); })
      .Method(
          "SetDelayTimeCallback", +[](SceneDollBase& s, float delay, Action f) { s.SetDelayTimeCallback(delay, f); })
      .Method(
          "SetCDTimeCallback", +[](SceneDollBase& s, float cd, Action f) { return s.SetCDTimeCallback(cd, f); })
      .Method(
          "SetCDTimeCallbackWithDelay",
          +[](SceneDollBase& s, float delay, float cd, Action f) { s.SetCDTimeCallbackWithDelay(delay, cd, f); });
  // Naming SceneDollBase as the second type ties this class to the one bound above, so its
  // callback methods are not listed again. The BubbleUIOffset getter returns a copy: to change the
  // offset a script has to assign a whole vector, as editing the one it read does not reach the
  // controller.
  Class<SceneCharCtrl, SceneDollBase>(L, "SceneCharCtrl")
      .Method(
          "Clear", +[](SceneCharCtrl& s) { s.Clear(); })
      .Method("GetBubbleInfo", &SceneCharCtrl::GetBubbleInfo)
      .Method("RemoveBubbleInfo", &SceneCharCtrl::RemoveBubbleInfo)
      .Method("ShowPlayerQuickChat", &SceneCharCtrl::ShowPlayerQuickChat)
      .Property(
          "BubbleUIOffset", +[](SceneCharCtrl& s) { return s.BubbleUIOffset; },
          +[](SceneCharCtrl& s, Vector3 v) { s.BubbleUIOffset = v; });
  Class<PlayerMoveController>(L, "PlayerMoveController").Method("StopWalkAni", &PlayerMoveController::StopWalkAni);
}

void BindRTCameras(lua_State* L) {
  // The four variables are static members bound by address, so they belong to the class and not to
  // a single camera. The texture format crosses as an int and is cast both ways, so a script has
  // to pass a number that is a value of engine::RenderTextureFormat. Spellings such as AddRTCamrea
  // are part of the script interface; changing one of these strings breaks the scripts that call
  // it.
  Class<RTCameraCtrl>(L, "RTCameraCtrl")
      .StaticVariable("OneOffset", &RTCameraCtrl::OneOffset)
      .StaticVariable("CamFov", &RTCameraCtrl::CamFov)
      .StaticVariable("antiAliasing", &RTCameraCtrl::antiAliasing)
      .StaticVariable("texture_depth", &RTCameraCtrl::texture_depth)
      .StaticProperty(
          "rt_texture_format", +[] { return static_cast<int>(RTCameraCtrl::rt_texture_format()); },
          +[](int f) { RTCameraCtrl::set_rt_texture_format(static_cast<engine::RenderTextureFormat>(f)); })
      .Static("AddRTCamrea", &RTCameraCtrl::AddRTCamrea)
      .Static("GetRTCamreaObj", &RTCameraCtrl::GetRTCamreaObj)
      .Static("GetRTCamrea", &RTCameraCtrl::GetRTCamrea)
      .Static("HideRTCameraObj", &RTCameraCtrl::HideRTCameraObj)
      .Static("DeleteRTCameraObj", &RTCameraCtrl::DeleteRTCameraObj)
      // The out object and camera come back as two results.
      .Static(
          "CreateRTCamera", +[](int slot) {
            // Both start as null, so a slot for which CreateRTCamera sets neither still returns
            // defined values.
            GameObject* obj = nullptr;
            engine::Camera* camera = nullptr;
            RTCameraCtrl::CreateRTCamera(slot, obj, camera);
            return std::make_tuple(obj, camera);
          });
}

void BindUIModels(lua_State* L) {
  using M = ShowUIModel;
  // CreateUIModel is bound in four forms because a function pointer carries no default arguments,
  // while a script may leave out the rotation, the order or both. The forms share their first six
  // arguments. A seventh that is a number is the order and one that is a Vector3 is the rotation;
  // when both are given, the rotation comes first. GetPanelLayer is bound raw because PanelLayer
  // reads its arguments and builds its result itself.
  Class<M>(L, "ShowUIModel")
      .Static("GetInst", &M::GetInst)
      .Field("ModelScaleSize", &M::ModelScaleSize)
      .Method(
          "CreateUIModel",
          Overload(
              +[](M& m, int side, std::string name, float scale, float x, float y, GameObject* parent) {
                // Leaves both the rotation and the order to the defaults of the C++ method.
                return m.CreateUIModel(side, name, scale, x, y, parent);
              },
              +[](M& m, int side, std::string name, float scale, float x, float y, GameObject* parent, int order) {
                // The rotation stands before the order in the C++ method, so an empty optional has
                // to fill its place for the order to land in the right parameter.
                return m.CreateUIModel(side, name, scale, x, y, parent, std::nullopt, order);
              },
              +[](M& m, int side, std::string name, float scale, float x, float y, GameObject* parent, Vector3 euler) {
                // Here only the order falls back to its default.
                return m.CreateUIModel(side, name, scale, x, y, parent, euler);
              },
              +[](M& m, int side, std::string name, float scale, float x, float y, GameObject* parent, Vector3 euler,
                  int order) { return m.CreateUIModel(side, name, scale, x, y, parent, euler, order); }))
      .Method("CreateUIModelRT", &M::CreateUIModelRT)
      .Method(
          "SetPosAndRot", +[](M& m, int64_t id, Vector3 pos, engine::Quaternion rot,
                              Vector3 scale) { m.SetPosAndRot(id, pos, rot, scale); })
      .Method("SetRot", &M::SetRot)
      .Method("SetModelActive", &M::SetModelActive)
      .Method("ModelPlayAnimation", &M::ModelPlayAnimation)
      .Method("DollControlPlayAnimation", &M::DollControlPlayAnimation)
      .Method("GetModelAnimationLength", &M::GetModelAnimationLength)
      .Method("RemoveModelDoll", &M::RemoveModelDoll)
      .Method("ClearAllModeDoll", &M::ClearAllModeDoll)
      .Method("GetModelObj", &M::GetModelObj)
      .Method("GetTextureRTObj", &M::GetTextureRTObj)
      .Method("IsSetCustomCtrlModel", &M::IsSetCustomCtrlModel)
      .Method("SetLightOn", &M::SetLightOn)
      .Method("ModifyLight", &M::ModifyLight)
      .Method("ModifyLightTrans", &M::ModifyLightTrans)
      .Method("ModifyLightRotation", &M::ModifyLightRotation)
      .Method("SetDelayTimeCallback", &M::SetDelayTimeCallback)
      .Raw("GetPanelLayer", &PanelLayer);
  // Scripts can reach the instance through GetInst here or through the LuaHelper getter below;
  // both names lead to the same function.
  Class<ShowCharacterModel>(L, "ShowCharacterModel")
      .Static("GetInst", &ShowCharacterModel::GetInst)
      .Method("ShowPlayerModel", &ShowCharacterModel::ShowPlayerModel)
      .Method("HidePlayerModel", &ShowCharacterModel::HidePlayerModel);
  // The script facade's getters of the two displays (the frame binds stand-ins until these).
  Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra")
      .Static("GetShowUIModel", &ShowUIModel::GetInst)
      .Static("GetShowCharacterModel", &ShowCharacterModel::GetInst);
  // The two object members are wrapped references, so the getters unwrap them with Get() and the
  // setters assign from a plain pointer. Scripts thus deal in GameObject and do not meet the
  // wrapper. CanUICamera needs no conversion and is bound as a field.
  Class<TrivvetRotateController>(L, "TrivvetRotateController")
      .Property(
          "rotateGameObject", +[](TrivvetRotateController& c) { return c.rotateGameObject.Get(); },
          +[](TrivvetRotateController& c, GameObject* o) { c.rotateGameObject = o; })
      .Property(
          "RTTextureObj", +[](TrivvetRotateController& c) { return c.RTTextureObj.Get(); },
          +[](TrivvetRotateController& c, GameObject* o) { c.RTTextureObj = o; })
      .Field("CanUICamera", &TrivvetRotateController::CanUICamera);
}

void BindBubbles(lua_State* L) {
  using B = BubbleInfo;
  // Scripts pass SetCustomTrans a GameObject where the C++ method takes a transform; the lambda
  // converts it and passes a null anchor on as a null transform instead of dereferencing it.
  // Entries bound as fields are plain members, while those bound as properties go through
  // accessors, so assigning TitleType runs SetTitleType. UIRootObj has a getter only, so scripts
  // can read it but not replace it.
  Class<B>(L, "BubbleInfo")
      .Static("SetUICanvas3DObjShow", &B::SetUICanvas3DObjShow)
      .Static("ReleaseAllSubNode", &B::ReleaseAllSubNode)
      .Method("Create3DUIByCustomPrefab", &B::Create3DUIByCustomPrefab)
      .Method(
          "SetCustomTrans",
          +[](B& b, GameObject* anchor) { b.SetCustomTrans(anchor ? &anchor->GetTransform() : nullptr); })
      .Method("SetText", &B::SetText)
      .Method("SetTextID", &B::SetTextID)
      .Method("Release3DUI", &B::Release3DUI)
      .Method("Set3DUIShowState", &B::Set3DUIShowState)
      .Method("SetTitleGray", &B::SetTitleGray)
      .Method("SetTransToHeadMarkPos", &B::SetTransToHeadMarkPos)
      .Method("RunUIObjLoadCompleteCallback", &B::RunUIObjLoadCompleteCallback)
      .Method("CheckMainCameraCanView", &B::CheckMainCameraCanView)
      .Field("RotateSameCamera", &B::RotateSameCamera)
      .Field("IsAutoSize", &B::IsAutoSize)
      .Field("UIOffset", &B::UIOffset)
      .Field("UIRotation", &B::UIRotation)
      .Field("UIScale", &B::UIScale)
      .Field("LoadUIObjCompleteCall", &B::LoadUIObjCompleteCall)
      .Field("CheckCameraCanViewLength", &B::CheckCameraCanViewLength)
      .Field("CheckCameraCanViewBound", &B::CheckCameraCanViewBound)
      .Field("isShowDebugLine", &B::isShowDebugLine)
      .Property("TitleType", &B::TitleType, &B::SetTitleType)
      .Property("TextTitle", &B::TextTitle, &B::SetTextTitle)
      .Property("ImageBG", &B::ImageBG, &B::SetImageBG)
      .Property("ImageBGGray", &B::ImageBGGray, &B::SetImageBGGray)
      .Property("IsLoadOk", &B::IsLoadOk, &B::SetIsLoadOk)
      .Property("UIRootObj", &B::UIRootObj);
}

void BindShadows(lua_State* L) {
  // SetShadowCasterList is the one entry here that works on an instance, so a script has to fetch
  // one first, for example through GetInstance. The others are called on the class itself.
  Class<ShadowProjector>(L, "ShadowProjector")
      .Static("GetInstance", &ShadowProjector::GetInstance)
      .Static("SetLightObject", &ShadowProjector::SetLightObject)
      .Static("AddShadowCasterList", &ShadowProjector::AddShadowCasterList)
      .Static("RemoveAllShadowCasterList", &ShadowProjector::RemoveAllShadowCasterList)
      .Method("SetShadowCasterList", &ShadowProjector::SetShadowCasterList);
}

}  // namespace

// The only function here that other code can link to, as the helpers sit in an unnamed namespace.
// A new group of bindings has to be called from here to take effect, and a separate Lua state
// needs its own call.
void BindDolls(lua_State* L) {
  BindSceneControls(L);
  BindRTCameras(L);
  BindUIModels(L);
  BindBubbles(L);
  BindShadows(L);
}
