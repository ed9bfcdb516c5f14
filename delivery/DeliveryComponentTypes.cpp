/*
 * Ties each type name used in scene descriptions to a function that gives an object that component
 * and returns it as the engine's base type.
 */
#include "delivery/DeliveryComponentTypes.h"

#include "delivery/launch/LogoManager.h"
#include "delivery/launch/UI_Logo_Panel.h"
#include "delivery/launch/UI_ResUpdate_Panel_Update.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/core/Engine.h"
#include "delivery/scenes/LoadingManager.h"
#include "engine/core/SceneFile.h"

namespace {

template <class T>
void registerPlain(const char* name) {
  engine::ComponentTypes::Register(name, [](engine::GameObject& o, const nlohmann::json&) {
    // An object that already has the component keeps it, so describing a plain type twice still
    // leaves one.
    auto* existing = o.GetComponent<T>();
    return static_cast<engine::Component*>(existing ? existing : o.AddComponent<T>());
  });
}

}  // namespace

void RegisterDeliveryComponentTypes() {
  registerPlain<UI_Logo_Panel>("UI_Logo_Panel");
  registerPlain<ResourceUpdateModule>("ResourceUpdateModule");
  // The update object is named by "m_ResourceUpdate"; the scene describes it before the logo manager.
  engine::ComponentTypes::Register("LogoManager", [](engine::GameObject& o, const nlohmann::json& p) {
    auto* logo = o.AddComponent<LogoManager>();
    // The string check comes first because get<std::string> throws on other JSON types; a missing
    // or non-string entry leaves the member at its initial value.
    if (p.contains("m_ResourceUpdate") && p["m_ResourceUpdate"].is_string())
      logo->m_ResourceUpdate = o.GetEngine().Find(p["m_ResourceUpdate"].get<std::string>(), true);
    return static_cast<engine::Component*>(logo);
  });
  registerPlain<UI_Loading_Update>("UI_Loading_Update");
  registerPlain<UI_ResUpdate_Panel_Update>("UI_ResUpdate_Panel_Update");
}
