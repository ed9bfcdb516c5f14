#include "ui/bind/UIBind.h"

#include "engine/canvas/Image.h"
#include "engine/core/Log.h"
#include "engine/script/Bind.h"
#include "frame/LuaHelper.h"
#include "ui/SortingLayerController.h"
#include "ui/UIScreenAdapter.h"
#include "ui/UITools.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_MessageInfo_Update.h"
#include "ui/UI_Waiting_Panel_Manager.h"
#include "ui/UI_MaskScreenSwitch_Update.h"
#include "ui/bind/DragAidsBind.h"
#include "ui/bind/ListBind.h"
#include "ui/bind/ScrollAidsBind.h"
#include "ui/bind/TextBind.h"

#include <fmt/format.h>

using engine::script::Class;
using engine::script::Enum;

namespace {

void BindOverlays(lua_State* L) {
  using M = UI_MaskScreenSwitch_Update;
  Class<M, engine::Component>(L, "UI_MaskScreenSwitch_Update")
      .Method("TryPlay", &M::TryPlay)
      .Method("MakeTextureTransparent", &M::MakeTextureTransparent)
      .Property("Step", &M::Step, &M::SetStep);
  Enum<FloatType>(L, "FloatType",
                  {{"NETCONNECTING", FloatType::NETCONNECTING}, {"NORMALWAITTING", FloatType::NORMALWAITTING}});
  Enum<NetConnectingState>(L, "NetConnectingState",
                           {{"NONE", NetConnectingState::NONE},
                            {"SHOW", NetConnectingState::SHOW},
                            {"HIDE", NetConnectingState::HIDE},
                            {"CLOSED", NetConnectingState::CLOSED}});
  using Waiting = UI_Waiting_Panel_Manager;
  Class<Waiting>(L, "UI_Waiting_Panel_Manager")
      .Static("GetInstance", &Waiting::GetInstance)
      .Method("ShowUI", engine::script::Overload(
                            +[](Waiting& w, int type) { w.ShowUI(type); },
                            +[](Waiting& w, int type, float delay) { w.ShowUI(type, delay); }))
      .Method("HideUI", &Waiting::HideUI)
      .Method("CheckAndHideFloatUI", &Waiting::CheckAndHideFloatUI)
      .Method("SetSilentMode", &Waiting::SetSilentMode)
      .Method("SetForceSilentMode", &Waiting::SetForceSilentMode)
      .Method("ShowImageBG", &Waiting::ShowImageBG)
      .Method("ClosedUI", &Waiting::ClosedUI)
      .Field("_netConnectingState", &Waiting::_netConnectingState);

  using Fade = UI_FadeInOut_Manager;
  Class<Fade>(L, "UI_FadeInOut_Manager")
      .Static("GetInst", &Fade::GetInst)
      .Static("IsExist", &Fade::IsExist)
      .Method(
          "FadeIn", +[](Fade& f, float time, engine::LuaFunction func,
                        std::function<void()> action) { f.FadeIn(time, std::move(func), std::move(action)); })
      .Method(
          "FadeOut", +[](Fade& f, float time, engine::LuaFunction func,
                         std::function<void()> action) { f.FadeOut(time, std::move(func), std::move(action)); })
      .Method("CloseUI", &Fade::CloseUI);

  Enum<CompleteEventTypeEnum>(L, "CompleteEventTypeEnum",
                              {{"None", CompleteEventTypeEnum::None},
                               {"Hide", CompleteEventTypeEnum::Hide},
                               {"Destory", CompleteEventTypeEnum::Destory}});
  using Toast = UI_MessageInfo_Update;
  Class<Toast, engine::Component>(L, "UI_MessageInfo_Update")
      .Method("SetMessageInfoText", &Toast::SetMessageInfoText)
      .Method("SetMessageInfoIcon", &Toast::SetMessageInfoIcon)
      .Method("SetMessageTaskIcon", &Toast::SetMessageTaskIcon)
      .Method("SetMessageHeadIcon", &Toast::SetMessageHeadIcon)
      .Method("SetMessageButton", &Toast::SetMessageButton)
      .Method("SetCompleteFunc", &Toast::SetCompleteFunc)
      .Method("FinishEvent", &Toast::FinishEvent)
      .Method("Update", &Toast::Update)
      .Field("m_CompleteType", &Toast::m_CompleteType);

  // The facade's members that the UI toolkit serves.
  Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra")
      .Static("GetFadeInOutControl", &Fade::GetInst)
      .Static("GetNetConnectingControl", &Waiting::GetInstance)
      .Static(
          "SetReconnectSilentModel",
          +[](bool silent) {
            Waiting::GetInstance()->SetSilentMode(silent);
            engine::Log(fmt::format("设置重连静默模式{}", silent ? "True" : "False"));
          })
      .Static(
          "SetReconnectForceSilentModel", +[](bool silent) { Waiting::GetInstance()->SetForceSilentMode(silent); });
}

void BindUITools(lua_State* L) {
  // Images reach the scripts through go:GetComponent("Image").
  Class<engine::Image, engine::Component>(L, "Image");
  Class<UITools>(L, "UITools")
      .Static(
          "SetImageSprite",
          +[](engine::Image* image, int type, int id, int index) { UITools::SetImageSprite(image, type, id, index); })
      .Static("SetImageSpriteWithCallback", &UITools::SetImageSpriteWithCallback)
      .Static("SetImageSpriteGo", &UITools::SetImageSpriteGo)
      .Static("SetButtonSpriteState", &UITools::SetButtonSpriteState)
      .Static("SetButtonGray", &UITools::SetButtonGray)
      .Static("SetGrayImageType", &UITools::SetGrayImageType)
      .Static("SetGrayImageGo", &UITools::SetGrayImageGo)
      .Static("GetObjByFindChild",
              engine::script::Overload(
                  +[](engine::GameObject* t, const std::string& path) { return UITools::GetObjByFindChild(t, path); },
                  +[](engine::GameObject* t, const std::string& path, bool active) {
                    return UITools::GetObjByFindChild(t, path, active);
                  }))
      .Static("GetComponentByFindChild", &UITools::GetComponentByFindChild)
      .Static("GetComponentInChildren", &UITools::GetComponentInChildren)
      .Static("SetImagesColorInChildren", &UITools::SetImagesColorInChildren)
      .Static("SetRectSize", &UITools::SetRectSize)
      .Static("HideAllUI", &UITools::HideAllUI)
      .Static(
          "CaptureScreen",
          +[](float x, float y, float width, float height) {
            return UITools::CaptureScreen(engine::Rect{x, y, width, height}) != nullptr;
          })
      .StaticProperty(
          "EnableUIEvent", +[] { return true; }, &UITools::SetEnableUIEvent)
      .StaticVariable("IsPassedEvent", &UITools::IsPassedEvent);
}

}  // namespace

void BindUI(lua_State* L) {
  engine::script::Class<UIScreenAdapter>(L, "UIScreenAdapter").Method("AdaptScreen", &UIScreenAdapter::AdaptScreen);
  engine::script::Class<SortingLayerController>(L, "SortingLayerController")
      .Method("SetLayerSelf", &SortingLayerController::SetLayerSelf);
  BindOverlays(L);
  BindUITools(L);
  BindLists(L);
  BindDragAids(L);
  BindScrollAids(L);
  BindTexts(L);
}
