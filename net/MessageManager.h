#pragma once

#include "frame/GameModule.h"

#include <memory>

// The game module that owns the protocol message handlers; its start hook creates them.
class MessageManager : public GameModule {
 public:
  static std::shared_ptr<MessageManager> Instance();
};
