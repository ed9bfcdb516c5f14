#include "services/ServicesComponentTypes.h"

#include "engine/core/SceneFile.h"
#include "services/Clock.h"

void RegisterServicesComponentTypes() {
  engine::ComponentTypes::Register("Clock", [](engine::GameObject& o, const nlohmann::json&) -> engine::Component* {
    return o.AddComponent<Clock>();
  });
}
