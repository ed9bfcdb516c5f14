#pragma once

#include "frame/Facade.h"

// The one facade of the process.
class AppFacade : public Facade {
 public:
  // Made on first use (main thread).
  static AppFacade& Instance();

  void InitFramework() override;
  // Sends "StartUp", then removes that command, so a second StartUp does nothing.
  void StartUp();
  // Back to the state of first use: no manager, command or view, only "StartUp" registered.
  void Restart();

 private:
  AppFacade() { InitFramework(); }
  static AppFacade* _instance;
};
