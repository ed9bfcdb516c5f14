#include "frame/Controller.h"

#include <algorithm>

std::atomic<Controller*> Controller::m_instance{nullptr};
std::mutex Controller::m_staticSyncRoot;

IController& Controller::Instance() {
  Controller* instance = m_instance.load(std::memory_order_acquire);
  if (!instance) {
    std::lock_guard lock(m_staticSyncRoot);
    instance = m_instance.load(std::memory_order_relaxed);
    if (!instance) {
      // Lives for the whole process, like the facade that holds it.
      static Controller* const created = new Controller();
      instance = created;
      m_instance.store(instance, std::memory_order_release);
    }
  }
  return *instance;
}

void Controller::InitializeController() {
  m_commandMap.clear();
  m_viewCmdMap.clear();
}

void Controller::RegisterCommand(const std::string& messageName, CommandType commandType) {
  std::lock_guard lock(m_syncRoot);
  m_commandMap[messageName] = std::move(commandType);
}

void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) {
  std::lock_guard lock(m_syncRoot);
  auto it = std::find_if(m_viewCmdMap.begin(), m_viewCmdMap.end(), [view](auto& e) { return e.first == view; });
  if (it == m_viewCmdMap.end()) {
    m_viewCmdMap.emplace_back(view, commandNames);
    return;
  }
  for (const std::string& name : commandNames)
    if (std::find(it->second.begin(), it->second.end(), name) == it->second.end()) it->second.push_back(name);
}

void Controller::ExecuteCommand(IMessage& message) {
  CommandType commandType;
  std::vector<IView*> views;
  {
    std::lock_guard lock(m_syncRoot);
    auto command = m_commandMap.find(message.Name());
    if (command != m_commandMap.end()) {
      commandType = command->second;
    } else {
      for (auto& [view, names] : m_viewCmdMap)
        if (std::find(names.begin(), names.end(), message.Name()) != names.end()) views.push_back(view);
    }
  }
  if (commandType) {
    if (std::unique_ptr<ICommand> instance = commandType()) instance->Execute(message);
  }
  for (IView* view : views) view->OnMessage(message);
}

void Controller::RemoveCommand(const std::string& messageName) {
  std::lock_guard lock(m_syncRoot);
  m_commandMap.erase(messageName);
}

void Controller::RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) {
  std::lock_guard lock(m_syncRoot);
  auto it = std::find_if(m_viewCmdMap.begin(), m_viewCmdMap.end(), [view](auto& e) { return e.first == view; });
  if (it == m_viewCmdMap.end()) return;
  for (const std::string& name : commandNames) std::erase(it->second, name);
}

bool Controller::HasCommand(const std::string& messageName) {
  std::lock_guard lock(m_syncRoot);
  return m_commandMap.count(messageName) > 0;
}

void Controller::ForgetView(IView* view) {
  std::lock_guard lock(m_syncRoot);
  std::erase_if(m_viewCmdMap, [view](auto& e) { return e.first == view; });
}
