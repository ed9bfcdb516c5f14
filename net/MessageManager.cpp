#include "net/MessageManager.h"

std::shared_ptr<MessageManager> MessageManager::Instance() {
  static std::shared_ptr<MessageManager> instance = std::make_shared<MessageManager>();
  return instance;
}
