/*
 * Holds the single message module and, when it starts, creates the handlers for the replies, syncs
 * and notifications that the client receives.
 */
#include "net/MessageManager.h"

#include "net/protocol/PacketHandlers.h"

std::shared_ptr<MessageManager> MessageManager::Instance() {
  // Built on first use; C++ runs the initialiser once even if several threads arrive together.
  static std::shared_ptr<MessageManager> instance = std::make_shared<MessageManager>();
  return instance;
}

// Nothing returned by Create is kept here, since registering the handler is its side effect. A new
// handler type needs its own line in this list to take part.
void MessageManager::OnStart() {
  PacketHandler::Create<PacketHandlerLoginRep>();
  PacketHandler::Create<PacketHandlerTokenLoginRep>();
  PacketHandler::Create<PacketHandlerLogoutNtf>();
  PacketHandler::Create<PacketHandlerServerTimeSync>();
  PacketHandler::Create<PacketHandlerGameReadyNtf>();
  PacketHandler::Create<PacketHandlerQueueInfoSync>();
  PacketHandler::Create<PacketHandlerListRoleRep>();
  PacketHandler::Create<PacketHandlerCreateRoleRep>();
  PacketHandler::Create<PacketHandlerRemoveRoleRep>();
  PacketHandler::Create<PacketHandlerEnterRoleRep>();
  PacketHandler::Create<PacketHandlerScriptCallNtf>();
  PacketHandler::Create<PacketHandlerClientPingRep>();
  PacketHandler::Create<PacketHandlerPlayerBaseInfoSync>();
  PacketHandler::Create<PacketHandlerPlayerValuesSync>();
  PacketHandler::Create<PacketHandlerPlayerVarsSync>();
  PacketHandler::Create<PacketHandlerGuildBaseInfoSync>();
  PacketHandler::Create<PacketHandlerGuildValuesSync>();
  PacketHandler::Create<PacketHandlerGuildVarsSync>();
}
