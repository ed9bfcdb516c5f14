#pragma once

#include "engine/core/Component.h"
#include "frame/IController.h"

#include <string>
#include <vector>

class AppFacade;
class LuaManager;
class ResourceManager;
class TimerManager;
class ThreadManager;
class InputManager;

// Base of the managers and views: cached look-ups of the facade's managers, each fetched on first use
// and again while it is empty.
class Base : public engine::Component {
 public:
  AppFacade& GetFacade();
  LuaManager* GetLuaManager();
  ResourceManager* GetResManager();
  TimerManager* GetTimerManager();
  ThreadManager* GetThreadManager();
  InputManager* GetInputManager();

  // Registers `view` for the names with the controller; an empty list does nothing.
  void RegisterMessage(IView* view, const std::vector<std::string>& names);
  void RemoveMessage(IView* view, const std::vector<std::string>& names);

 private:
  AppFacade* m_Facade = nullptr;
  engine::Ref<LuaManager> m_LuaMgr;
  engine::Ref<ResourceManager> m_ResMgr;
  engine::Ref<TimerManager> m_TimerMgr;
  engine::Ref<ThreadManager> m_ThreadMgr;
  engine::Ref<InputManager> m_InputMgr;
};

// Base of the managers the start-up command registers.
class Manager : public Base {};

// A component that hears facade messages it registered for.
class View : public Base, public IView {
 public:
  void OnMessage(IMessage&) override {}

 protected:
  // A view that goes away stops hearing messages.
  void OnDestroy() override;
};
