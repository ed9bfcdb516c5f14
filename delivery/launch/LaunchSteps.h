#pragma once

#include "frame/Provided.h"

// What the launch asks of net/, which sits above delivery/: the channel SDK's start, the connection's close
// and the hand-over to the login manager. app/ installs the real steps; the defaults do nothing (and no
// login manager ever exists).
class LaunchSteps : public Provided<LaunchSteps> {
 public:
  virtual ~LaunchSteps() = default;
  // The channel-SDK manager with its receiver object, asked to initialise.
  virtual void StartChannelSdk() {}
  // The game-server connection ends without a disconnect event.
  virtual void CloseConnection() {}
  // The login manager has started (it stores its instance then).
  virtual bool LoginManagerReady() { return false; }
  virtual void ShowLoginPanel() {}
};
