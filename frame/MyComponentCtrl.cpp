/*
 * Finds or makes the named objects that carry singleton components and keeps a registry of them.
 * Attach in the header gets the object from Holder, puts the component on it and then calls
 * Register. An entry can outlast its object, so the reference is tested before the object is
 * destroyed. A process-state reset destroys the registered holders and empties the map.
 */
#include "engine/core/ProcessState.h"
#include "frame/MyComponentCtrl.h"

#include <stdexcept>

std::map<std::string, engine::Ref<engine::GameObject>> MyComponentCtrl::ComponentObjDic;

engine::GameObject* MyComponentCtrl::Holder(const std::string& name, bool isNewObj, engine::GameObject* mainObj,
                                            bool isSubObj) {
  engine::Engine* current = engine::Engine::Current();
  if (!current) throw std::logic_error("MyComponentCtrl.Attach: no engine is running");
  engine::Engine& engine = *current;
  if (isNewObj) {
    // An object found by name is returned as it stands; mainObj and isSubObj count only when a new
    // one is made.
    if (engine::GameObject* found = engine.Find(name)) return found;
    return engine.CreateObject(name, mainObj && isSubObj ? mainObj : nullptr);
  }
  return mainObj ? mainObj : engine.CreateObject(name);
}

void MyComponentCtrl::Register(const std::string& name, engine::GameObject* holder, bool dontDestroyOnLoad) {
  if (dontDestroyOnLoad) holder->GetEngine().DontDestroyOnLoad(holder);
  // try_emplace leaves an existing entry untouched, so the first holder stays registered until its
  // entry is dropped.
  ComponentObjDic.try_emplace(name, holder);
}

void MyComponentCtrl::DestoryObj(const std::string& name) {
  auto it = ComponentObjDic.find(name);
  if (it == ComponentObjDic.end()) return;
  if (engine::GameObject* holder = it->second.Get()) holder->GetEngine().Destroy(holder);
  ComponentObjDic.erase(it);
}

void MyComponentCtrl::DestoryAllObj() {
  for (auto& [name, holder] : ComponentObjDic)
    if (holder) holder->GetEngine().Destroy(holder.Get());
  ComponentObjDic.clear();
}

engine::GameObject* MyComponentCtrl::GetHolder(const std::string& name) {
  auto it = ComponentObjDic.find(name);
  return it == ComponentObjDic.end() ? nullptr : it->second.Get();
}

bool MyComponentCtrl::IsHolder(const engine::GameObject* object) {
  for (auto& [name, holder] : ComponentObjDic)
    if (holder.Get() == object) return true;
  return false;
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset =
    engine::ProcessState::OnReset([] { MyComponentCtrl::DestoryAllObj(); });
}  // namespace
