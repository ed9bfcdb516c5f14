#include "ui/UIComponentTypes.h"

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "ui/Delay.h"
#include "ui/EventRelays.h"
#include "ui/FloatDelayCtrl.h"
#include "ui/SortingLayerController.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_MessageBox_Update.h"
#include "ui/UI_MessageInfo_Update.h"

namespace {

using engine::Component;
using engine::GameObject;

template <class T>
T* GetOrAdd(GameObject& o) {
  T* t = o.GetComponent<T>();
  return t ? t : o.AddComponent<T>();
}

template <class T>
void RegisterPlain(const char* name) {
  engine::ComponentTypes::Register(name,
                                   [](GameObject& o, const nlohmann::json&) -> Component* { return GetOrAdd<T>(o); });
}

}  // namespace

void RegisterUIComponentTypes() {
  RegisterPlain<UI_MessageBox_Update>("UI_MessageBox_Update");
  RegisterPlain<UI_FadeInOut_Update>("UI_FadeInOut_Update");
  RegisterPlain<FloatDelayCtrl>("FloatDelayCtrl");
  RegisterPlain<EventForward>("EventForward");
  RegisterPlain<EventPass>("EventPass");
  engine::ComponentTypes::Register("UI_MessageInfo_Update", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* toast = GetOrAdd<UI_MessageInfo_Update>(o);
    toast->m_CompleteType = static_cast<CompleteEventTypeEnum>(p.value("m_CompleteType", 0));
    return toast;
  });
  engine::ComponentTypes::Register("SortingLayerController", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* controller = GetOrAdd<SortingLayerController>(o);
    int type = p.value("layerSettingType", static_cast<int>(controller->layerSettingType));
    if (type >= 0 && type <= static_cast<int>(LayerSettingType::InheritEffect))
      controller->layerSettingType = static_cast<LayerSettingType>(type);
    else engine::LogError("SortingLayerController on \"{}\": unknown layerSettingType {}", o.Name(), type);
    controller->autoSetting = p.value("autoSetting", controller->autoSetting);
    controller->fixedPanelId = p.value("fixedPanelId", controller->fixedPanelId);
    controller->orderOpValue = p.value("orderOpValue", controller->orderOpValue);
    return controller;
  });
  engine::ComponentTypes::Register("Delay", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* delay = GetOrAdd<Delay>(o);
    delay->delayTime = p.value("delayTime", delay->delayTime);
    return delay;
  });
}
