/*
 * Routes a message by name either to a registered command or to the views subscribed to that name.
 * m_syncRoot guards the command map, the view list and the list of deliveries in flight, but is
 * released while a command or view runs, so handlers can call back into the controller.
 * ExecuteCommand records each delivery and ForgetView waits on those records, which lets a view be
 * destroyed on one thread while another is sending.
 */
#include "frame/Controller.h"

#include <algorithm>

std::atomic<Controller*> Controller::m_instance{nullptr};
std::mutex Controller::m_staticSyncRoot;

IController& Controller::Instance() {
  // The acquire pairs with the release store below: a thread that sees the pointer also sees the
  // finished object, without taking the lock.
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
  // Takes no lock itself; Clear holds m_syncRoot around the call.
  m_commandMap.clear();
  m_viewCmdMap.clear();
}

void Controller::Clear() {
  std::lock_guard lock(m_syncRoot);
  InitializeController();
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
  // Merges without duplicates: a view known for [a, b] that registers [b, c] ends with [a, b, c].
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
      // Views are looked up only when no command has the name, so a command hides them.
      for (auto& [view, names] : m_viewCmdMap)
        if (std::find(names.begin(), names.end(), message.Name()) != names.end()) views.push_back(view);
    }
  }
  if (commandType) {
    if (std::unique_ptr<ICommand> instance = commandType()) instance->Execute(message);
  }
  const std::thread::id self = std::this_thread::get_id();
  for (IView* view : views) {
    {
      // Forgotten since the list was taken: not called any more.
      std::lock_guard lock(m_syncRoot);
      auto known = std::find_if(m_viewCmdMap.begin(), m_viewCmdMap.end(), [view](auto& e) { return e.first == view; });
      if (known == m_viewCmdMap.end()) continue;
      // Recorded under the same lock as the check above, so ForgetView either removes the view
      // first or finds this entry and waits.
      m_inFlight.emplace_back(view, self);
    }
    // A destructor does the clean-up, so the entry goes and waiters wake even if OnMessage throws.
    struct Done {
      Controller& c;
      IView* view;
      std::thread::id self;
      ~Done() {
        std::lock_guard lock(c.m_syncRoot);
        auto it = std::find(c.m_inFlight.begin(), c.m_inFlight.end(), std::make_pair(view, self));
        // Erases a single entry, because a nested delivery to the same view on this thread has its
        // own.
        if (it != c.m_inFlight.end()) c.m_inFlight.erase(it);
        c.m_delivered.notify_all();
      }
    } done{*this, view, self};
    view->OnMessage(message);
  }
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
  std::unique_lock lock(m_syncRoot);
  // Removed before waiting, so no new delivery can begin; the wait gives up the lock, which Done
  // needs to finish. The caller must not hold a lock that a running OnMessage needs, or the wait
  // never ends.
  std::erase_if(m_viewCmdMap, [view](auto& e) { return e.first == view; });
  // A view may forget itself while it hears a message on this thread: that delivery is not waited for.
  const std::thread::id self = std::this_thread::get_id();
  m_delivered.wait(lock, [&] {
    return std::none_of(m_inFlight.begin(), m_inFlight.end(),
                        [&](auto& e) { return e.first == view && e.second != self; });
  });
}
