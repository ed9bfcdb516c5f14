#pragma once

#include "frame/GameModule.h"

#include <memory>

// The game module that owns the protocol message handlers; its start hook creates them.
class MessageManager : public GameModule {
 public:
  static std::shared_ptr<MessageManager> Instance();

  // Creates and registers the client's 18 message handlers; a second start replaces each with a new one.
  void OnStart() override;
};
