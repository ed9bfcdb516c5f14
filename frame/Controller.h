#pragma once

#include "frame/IController.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

// The command map and the view-message map behind the facade. Safe from several threads: the maps are
// guarded by the controller's lock; commands run and views hear messages after the lock is released, so
// they may use the controller themselves.
class Controller : public IController {
 public:
  // The one controller, made on first use under the process-wide lock.
  static IController& Instance();

  void RegisterCommand(const std::string& messageName, CommandType commandType) override;
  // Appends the names the view does not have yet; an unknown view is added with the given names.
  void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) override;
  // Runs a fresh instance of the command registered for the name; else tells every view that registered
  // the name, in registration order. A name with neither does nothing.
  void ExecuteCommand(IMessage& message) override;
  void RemoveCommand(const std::string& messageName) override;
  // Removes the given names; the view's entry stays even when its list becomes empty.
  void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) override;
  bool HasCommand(const std::string& messageName) override;
  // Drops a view that is going away, so no message reaches it afterwards; a delivery to it still running on
  // another thread (the worker's) is waited for, so the view is never called once this returns.
  void ForgetView(IView* view);
  // Forgets every command and view.
  void Clear();

 protected:
  Controller() { InitializeController(); }
  virtual void InitializeController();

 private:
  std::unordered_map<std::string, CommandType> m_commandMap;
  std::vector<std::pair<IView*, std::vector<std::string>>> m_viewCmdMap;  // registration order
  std::mutex m_syncRoot;
  // Deliveries running now: the view and the thread that delivers.
  std::vector<std::pair<IView*, std::thread::id>> m_inFlight;
  std::condition_variable m_delivered;

  static std::atomic<Controller*> m_instance;
  static std::mutex m_staticSyncRoot;
};
