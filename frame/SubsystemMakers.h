#pragma once

#include "frame/Provided.h"

#include <memory>
#include <string_view>

class GameModule;

// The managers and game modules of the folders above the frame, made by name for the start-up command and
// the game manager.
class SubsystemMakers : public Provided<SubsystemMakers> {
 public:
  virtual ~SubsystemMakers() = default;

  // Adds the manager registered under `registryName` (AddManager<T>); false when this name has no manager here.
  virtual bool AddManager(std::string_view /*registryName*/) { return false; }
  // The game module registered under `moduleName`; null when there is none.
  virtual std::shared_ptr<GameModule> CreateModule(std::string_view /*moduleName*/) { return nullptr; }
};
