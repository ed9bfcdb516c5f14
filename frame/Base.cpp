/*
 * Gives managers and views cached access to the facade's managers, and passes their message
 * registrations on to the controller.
 */
#include "frame/Base.h"

#include "frame/AppFacade.h"
#include "frame/Controller.h"
#include "frame/InputManager.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "frame/ResourceManager.h"
#include "frame/ThreadManager.h"
#include "frame/TimerManager.h"

namespace {

template <class T>
T* Fetch(engine::Ref<T>& cache, const char* name) {
  // A look-up that finds nothing leaves the cache empty, so a manager registered later is still
  // found by the next call.
  if (!cache) cache = AppFacade::Instance().GetManager<T>(name);
  return cache.Get();
}

}  // namespace

AppFacade& Base::GetFacade() {
  if (!m_Facade) m_Facade = &AppFacade::Instance();
  return *m_Facade;
}

LuaManager* Base::GetLuaManager() { return Fetch(m_LuaMgr, ManagerName::Lua); }
ResourceManager* Base::GetResManager() { return Fetch(m_ResMgr, ManagerName::Resource); }
TimerManager* Base::GetTimerManager() { return Fetch(m_TimerMgr, ManagerName::Timer); }
ThreadManager* Base::GetThreadManager() { return Fetch(m_ThreadMgr, ManagerName::Thread); }
InputManager* Base::GetInputManager() { return Fetch(m_InputMgr, ManagerName::UserInput); }

void Base::RegisterMessage(IView* view, const std::vector<std::string>& names) {
  if (names.empty()) return;
  Controller::Instance().RegisterViewCommand(view, names);
}

void Base::RemoveMessage(IView* view, const std::vector<std::string>& names) {
  if (names.empty()) return;
  Controller::Instance().RemoveViewCommand(view, names);
}

// ForgetView returns only once deliveries to this view on other threads have ended, so none is
// still inside OnMessage when the view goes away. A subclass that overrides OnDestroy has to call
// this one.
void View::OnDestroy() { static_cast<Controller&>(Controller::Instance()).ForgetView(this); }
