/*
 * Forwards named commands to the shared controller and keeps the process-wide registry of managers
 * by name. InitFramework has to run before any command call, since the forwarding methods use the
 * controller pointer without testing it. The registry and the cached root object are static, so
 * every facade shares them.
 */
#include "frame/Facade.h"

#include "engine/core/Log.h"
#include "frame/Controller.h"
#include "frame/ManagerName.h"
#include "frame/Message.h"

std::map<std::string, engine::Ref<engine::Object>> Facade::m_Managers;
engine::Ref<engine::GameObject> Facade::m_GameManager;

void Facade::ForgetManagers() {
  m_Managers.clear();
  m_GameManager.Reset();
}

void Facade::InitFramework() {
  if (!m_controller) m_controller = &Controller::Instance();
}

void Facade::RegisterCommand(const std::string& commandName, CommandType commandType) {
  m_controller->RegisterCommand(commandName, std::move(commandType));
}

void Facade::RemoveCommand(const std::string& commandName) { m_controller->RemoveCommand(commandName); }

bool Facade::HasCommand(const std::string& commandName) { return m_controller->HasCommand(commandName); }

void Facade::RegisterMultiCommand(CommandType commandType, const std::vector<std::string>& names) {
  for (const std::string& name : names) RegisterCommand(name, commandType);
}

void Facade::RemoveMultiCommand(const std::vector<std::string>& names) {
  for (const std::string& name : names) RemoveCommand(name);
}

void Facade::SendMessageCommand(const std::string& messageName, std::any body) {
  Message message(messageName, std::move(body));
  m_controller->ExecuteCommand(message);
}

engine::GameObject* Facade::AppGameManager() {
  if (!m_GameManager) {
    engine::Engine* engine = engine::Engine::Current();
    // Stays empty when there is no engine or no such object, so the next call looks again.
    m_GameManager = engine ? engine->Find(ManagerName::Game) : nullptr;
  }
  return m_GameManager.Get();
}

void Facade::AddManager(const std::string& name, engine::Object* object) {
  // The entry counts, not the object: a name whose object is gone is still taken here.
  if (m_Managers.count(name)) return;
  m_Managers[name] = object;
}

void Facade::RemoveManager(const std::string& name) {
  auto it = m_Managers.find(name);
  if (it == m_Managers.end()) return;
  // Only components are destroyed; any other object just loses its entry.
  if (auto* component = dynamic_cast<engine::Component*>(it->second.Get())) component->GetEngine().Destroy(component);
  m_Managers.erase(it);
}

void Facade::MissingRoot(const std::string& name) {
  engine::LogError("[Facade.AddManager] no \"GameManager\" object to add {} to", name);
}
