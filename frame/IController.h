#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A named message with an optional body and type.
class IMessage {
 public:
  virtual ~IMessage() = default;
  virtual const std::string& Name() const = 0;
  virtual const std::any& Body() const = 0;
  virtual void SetBody(std::any body) = 0;
  virtual const std::string& Type() const = 0;
  virtual void SetType(std::string type) = 0;
  virtual std::string ToString() const = 0;
};

class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute(IMessage& message) = 0;
};

// Receives the messages it registered for. Views may be called from the worker thread.
class IView {
 public:
  virtual ~IView() = default;
  virtual void OnMessage(IMessage& message) = 0;
};

// Makes a fresh instance of a registered command type; null when the type is no command.
using CommandType = std::function<std::unique_ptr<ICommand>()>;

// The command type for T: instances of T are made per message. A T that is no ICommand is made and dropped.
template <class T>
CommandType CommandTypeOf() {
  return []() -> std::unique_ptr<ICommand> {
    if constexpr (std::is_base_of_v<ICommand, T>) {
      return std::make_unique<T>();
    } else {
      T dropped;
      (void)dropped;
      return nullptr;
    }
  };
}

class IController {
 public:
  virtual ~IController() = default;
  virtual void RegisterCommand(const std::string& messageName, CommandType commandType) = 0;
  virtual void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) = 0;
  virtual void ExecuteCommand(IMessage& message) = 0;
  virtual void RemoveCommand(const std::string& messageName) = 0;
  virtual void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) = 0;
  virtual bool HasCommand(const std::string& messageName) = 0;
};
