#include "frame/AppFacade.h"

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
