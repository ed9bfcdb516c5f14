/*
 * Registers makers that let scene files create these components by name; it must run before a
 * scene using them is loaded.
 */
#include "services/ServicesComponentTypes.h"

#include "engine/core/SceneFile.h"
#include "services/Clock.h"
#include "services/PlaySoundID.h"
#include "services/SoundID.h"

namespace {

// A clicked object's sound effect: {"soundID"} (201 when missing).
template <class T>
void RegisterSoundId(const char* name) {
  engine::ComponentTypes::Register(name, [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
    auto* s = o.AddComponent<T>();
    // The component's own default is the fallback, so the 201 lives in the class alone. Properties
    // that are no JSON object make value() throw.
    s->soundID = p.value("soundID", s->soundID);
    return s;
  });
}

}  // namespace

void RegisterServicesComponentTypes() {
  engine::ComponentTypes::Register("Clock", [](engine::GameObject& o, const nlohmann::json&) -> engine::Component* {
    return o.AddComponent<Clock>();
  });
  RegisterSoundId<SoundID>("SoundID");
  RegisterSoundId<PlaySoundID>("PlaySoundID");
}
