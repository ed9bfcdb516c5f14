#include "delivery/DeliveryComponentTypes.h"

#include "delivery/launch/UI_ResUpdate_Panel_Update.h"
#include "delivery/scenes/LoadingManager.h"
#include "engine/core/SceneFile.h"

void RegisterDeliveryComponentTypes() {
  engine::ComponentTypes::Register("UI_Loading_Update", [](engine::GameObject& o, const nlohmann::json&) {
    auto* existing = o.GetComponent<UI_Loading_Update>();
    return static_cast<engine::Component*>(existing ? existing : o.AddComponent<UI_Loading_Update>());
  });
  engine::ComponentTypes::Register("UI_ResUpdate_Panel_Update", [](engine::GameObject& o, const nlohmann::json&) {
    auto* existing = o.GetComponent<UI_ResUpdate_Panel_Update>();
    return static_cast<engine::Component*>(existing ? existing : o.AddComponent<UI_ResUpdate_Panel_Update>());
  });
}
