/*
 * Holds the process's one facade, whose START_UP command is registered on construction, sent by
 * StartUp and registered anew by Restart.
 */
#include "frame/AppFacade.h"

#include "engine/core/ProcessState.h"
#include "frame/Controller.h"
#include "frame/NotiConst.h"
#include "frame/StartUpCommand.h"

AppFacade* AppFacade::_instance = nullptr;

AppFacade& AppFacade::Instance() {
  if (!_instance) {
    static AppFacade facade;
    _instance = &facade;
  }
  return *_instance;
}

void AppFacade::InitFramework() {
  Facade::InitFramework();
  RegisterCommand(NotiConst::START_UP, CommandTypeOf<StartUpCommand>());
}

void AppFacade::StartUp() {
  SendMessageCommand(NotiConst::START_UP);
  RemoveMultiCommand({NotiConst::START_UP});
}

void AppFacade::Restart() {
  ForgetManagers();
  // Clear drops the START_UP command along with the views, so InitFramework must come after it to
  // register the command again.
  static_cast<Controller&>(Controller::Instance()).Clear();
  InitFramework();
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { AppFacade::Instance().Restart(); });
}  // namespace
