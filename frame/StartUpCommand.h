#pragma once

#include "frame/IController.h"

// A command that does nothing.
class ControllerCommand : public ICommand {
 public:
  void Execute(IMessage&) override {}
};

// Creates the fourteen frame managers on the "GameManager" object and registers them by name, in order.
class StartUpCommand : public ControllerCommand {
 public:
  void Execute(IMessage& message) override;
};
