#pragma once

#include "engine/core/Engine.h"
#include "frame/IController.h"
#include "frame/MyComponentCtrl.h"

#include <any>
#include <map>
#include <string>
#include <vector>

// The registry of managers by name, and the command map through which named messages run commands.
// Main thread only (the controller behind it is thread-safe).
class Facade {
 public:
  virtual ~Facade() = default;

  virtual void InitFramework();
  virtual void RegisterCommand(const std::string& commandName, CommandType commandType);
  virtual void RemoveCommand(const std::string& commandName);
  virtual bool HasCommand(const std::string& commandName);

  void RegisterMultiCommand(CommandType commandType, const std::vector<std::string>& names);
  void RemoveMultiCommand(const std::vector<std::string>& names);
  // Hands Message(messageName, body) to the controller.
  void SendMessageCommand(const std::string& messageName, std::any body = {});

  // The root object "GameManager", looked up by name while the cached one is empty.
  engine::GameObject* AppGameManager();

  // The manager registered under `name`, else an existing T anywhere in the loaded scenes (moved under the
  // root object), else a new T on the root object; registered under `name` in the last two cases. A T on
  // a singleton holder (MyComponentCtrl) is that singleton, not a manager: it is never adopted.
  // Null (logged) when a new one is needed and the root object does not exist.
  template <class T>
  T* AddManager(const std::string& name) {
    if (auto it = m_Managers.find(name); it != m_Managers.end() && it->second)
      return dynamic_cast<T*>(it->second.Get());
    engine::Engine* engine = engine::Engine::Current();
    T* existing = nullptr;
    if (engine)
      for (T* candidate : engine->FindObjectsOfType<T>())
        if (!MyComponentCtrl::IsHolder(&candidate->GetGameObject())) {
          existing = candidate;
          break;
        }
    if (existing) {
      if (engine::GameObject* root = AppGameManager()) existing->GetGameObject().SetParent(root);
      m_Managers[name] = existing;
      return existing;
    }
    engine::GameObject* root = AppGameManager();
    if (!root) {
      MissingRoot(name);
      return nullptr;
    }
    T* added = root->AddComponent<T>();
    m_Managers[name] = added;
    return added;
  }
  // Registers `object` under `name` unless the name is taken.
  void AddManager(const std::string& name, engine::Object* object);
  // The object registered under `name` as T; null when unregistered, gone or of another type.
  template <class T>
  T* GetManager(const std::string& name) const {
    auto it = m_Managers.find(name);
    return it == m_Managers.end() ? nullptr : dynamic_cast<T*>(it->second.Get());
  }
  // Destroys a registered component and drops the entry.
  void RemoveManager(const std::string& name);
  // Forgets every registered manager and the cached root object.
  static void ForgetManagers();

 protected:
  IController* m_controller = nullptr;

 private:
  static void MissingRoot(const std::string& name);

  static std::map<std::string, engine::Ref<engine::Object>> m_Managers;
  static engine::Ref<engine::GameObject> m_GameManager;
};
