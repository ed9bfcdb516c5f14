/*
 * Provides the one shared role module, built on first request.
 */
#include "net/RoleController.h"

std::shared_ptr<RoleController> RoleController::Instance() {
  static std::shared_ptr<RoleController> instance = std::make_shared<RoleController>();
  return instance;
}
