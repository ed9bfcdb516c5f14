/*
 * Makes the running engine's game objects, their components and the time scale reachable from Lua.
 * Each binding becomes a closure stored in its class's table at startup, and the calls that need
 * the engine look it up only when a script runs them. Binding therefore needs just a Lua state,
 * not a running engine.
 */
#include "engine/script/EngineBindings.h"

#include "engine/core/Engine.h"
#include "engine/script/Bind.h"

namespace engine::script {
namespace {

Engine& TheEngine() {
  Engine* engine = Engine::Current();
  // Bound calls run inside Thunk, which catches this exception and raises it as a script error, so
  // callers here need no null check of their own.
  if (!engine) throw std::runtime_error("no engine is running");
  return *engine;
}

}  // namespace

void BindEngineClasses(lua_State* L) {
  // Lambdas taking GameObject& first act as instance members: the object is Lua argument 1, so in
  // go:GetChild(2) the index is argument 2. A property given only a getter has no setter bound, so
  // scripts change activeSelf through SetActive.
  Class<GameObject>(L, "GameObject")
      .Constructor(+[](std::string name) { return TheEngine().CreateObject(std::move(name)); })
      .Property("name", &GameObject::Name, &GameObject::SetName)
      .Property("tag", &GameObject::Tag, &GameObject::SetTag)
      .Property("layer", &GameObject::Layer, &GameObject::SetLayer)
      .Property("activeSelf", &GameObject::ActiveSelf)
      .Property("activeInHierarchy", &GameObject::ActiveInHierarchy)
      .Property(
          "parent", &GameObject::Parent, +[](GameObject& self, GameObject* parent) { self.SetParent(parent, false); })
      .Property(
          "childCount", +[](GameObject& self) { return static_cast<int>(self.ChildCount()); })
      .Method("SetActive", &GameObject::SetActive)
      .Method(
          "GetChild", +[](GameObject& self, int index) { return self.GetChild(static_cast<size_t>(index)); })
      .Method("Find", &GameObject::FindChild)
      .Method("GetInstanceID", &GameObject::InstanceId)
      // go:GetComponent("LuaBehaviour"): the first component whose type has that name (as a bound object
      // of its own class), or nil.
      .Method(
          "GetComponent",
          +[](GameObject& self, std::string_view typeName) -> Component* {
            // Compares the whole name, case included, and the first match in component order wins,
            // so later components of the same type are not reachable this way.
            for (Component* c : self.Components())
              if (typeName == c->TypeName()) return c;
            return nullptr;
          })
      .Static(
          "FindByName", +[](std::string_view nameOrPath) { return TheEngine().Find(nameOrPath); })
      .Static(
          "Destroy", +[](GameObject* target) { TheEngine().Destroy(target); });
  // Time.timeScale: the engine's time scale, for scripts that check a slow-motion effect ended.
  Class<TimeState>(L, "Time").StaticProperty(
      "timeScale", +[] { return TheEngine().Time().timeScale; });
  Class<Component>(L, "Component")
      .Property(
          "gameObject", +[](Component& self) { return &self.GetGameObject(); })
      .Property("enabled", &Component::Enabled, &Component::SetEnabled);
}

}  // namespace engine::script
