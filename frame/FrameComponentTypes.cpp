/*
 * Registers a maker for each of the frame's scene components; it adds the component to the object
 * and copies any settings it takes from the JSON, with defaults for missing keys.
 */
#include "frame/FrameComponentTypes.h"

#include "engine/core/SceneFile.h"
#include "frame/AutoAdjustAllScreen.h"
#include "frame/PoolCtrl.h"
#include "frame/UIExport.h"

void RegisterFrameComponentTypes() {
  using engine::Component;
  using engine::GameObject;
  engine::ComponentTypes::Register("AutoAdjustAllScreen", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* m = o.AddComponent<AutoAdjustAllScreen>();
    int align = p.value("Align", 0);
    // Only 0 to 3 are cast to the enum; a value such as 4 leaves the component's own default.
    if (align >= 0 && align <= 3) m->Align = static_cast<AutoAdjustAllScreen::AllScreenAlignment>(align);
    return m;
  });
  engine::ComponentTypes::Register("PoolCtrl", [](GameObject& o, const nlohmann::json&) -> Component* {
    return o.AddComponent<GameBase::PoolCtrl>();
  });
  engine::ComponentTypes::Register("UIExport", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* e = o.AddComponent<UIExport>();
    e->exportPath = p.value("exportPath", std::string());
    return e;
  });
}
