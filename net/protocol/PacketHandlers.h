#pragma once

#include "net/protocol/Packet.pb.h"
#include "net/protocol/PacketHandler.h"

// The client's message handlers, one per message the server sends. Each decodes its message; what it then
// does belongs to the subsystem named beside it, which fills the handler in.

// Acted on by the login flow's login-server step.
class PacketHandlerLoginRep : public MessagePacketHandler<Packet::LoginRep> {
 public:
  PacketHandlerLoginRep() : MessagePacketHandler(Packet::LOGIN_REP) {}

 protected:
  void OnPacket(const Packet::LoginRep& message) override;
};

// Acted on by the login flow's game-server step.
class PacketHandlerTokenLoginRep : public MessagePacketHandler<Packet::TokenLoginRep> {
 public:
  PacketHandlerTokenLoginRep() : MessagePacketHandler(Packet::TOKEN_LOGIN_REP) {}

 protected:
  void OnPacket(const Packet::TokenLoginRep& message) override;
};

// Acted on by the login manager.
class PacketHandlerLogoutNtf : public MessagePacketHandler<Packet::LogoutNtf> {
 public:
  PacketHandlerLogoutNtf() : MessagePacketHandler(Packet::LOGOUT_NTF) {}

 protected:
  void OnPacket(const Packet::LogoutNtf& message) override;
};

// Acted on by the server clock.
class PacketHandlerServerTimeSync : public MessagePacketHandler<Packet::ServerTimeSync> {
 public:
  PacketHandlerServerTimeSync() : MessagePacketHandler(Packet::SERVERTIME_SYNC) {}

 protected:
  void OnPacket(const Packet::ServerTimeSync& message) override;
};

// Acted on by the enter-game wait.
class PacketHandlerGameReadyNtf : public MessagePacketHandler<Packet::GameReadyNtf> {
 public:
  PacketHandlerGameReadyNtf() : MessagePacketHandler(Packet::GAMEREADY_NTF) {}

 protected:
  void OnPacket(const Packet::GameReadyNtf& message) override;
};

// Acted on by the enter-game wait.
class PacketHandlerQueueInfoSync : public MessagePacketHandler<Packet::QueueInfoSync> {
 public:
  PacketHandlerQueueInfoSync() : MessagePacketHandler(Packet::QUEUEINFO_SYNC) {}

 protected:
  void OnPacket(const Packet::QueueInfoSync& message) override;
};

// Acted on by the roles.
class PacketHandlerListRoleRep : public MessagePacketHandler<Packet::ListRoleRep> {
 public:
  PacketHandlerListRoleRep() : MessagePacketHandler(Packet::LISTROLE_REP) {}

 protected:
  void OnPacket(const Packet::ListRoleRep& message) override;
};

// Acted on by the roles.
class PacketHandlerCreateRoleRep : public MessagePacketHandler<Packet::CreateRoleRep> {
 public:
  PacketHandlerCreateRoleRep() : MessagePacketHandler(Packet::CREATEROLE_REP) {}

 protected:
  void OnPacket(const Packet::CreateRoleRep& message) override;
};

// Acted on by the roles.
class PacketHandlerRemoveRoleRep : public MessagePacketHandler<Packet::RemoveRoleRep> {
 public:
  PacketHandlerRemoveRoleRep() : MessagePacketHandler(Packet::REMOVEROLE_REP) {}

 protected:
  void OnPacket(const Packet::RemoveRoleRep& message) override;
};

// Acted on by the roles.
class PacketHandlerEnterRoleRep : public MessagePacketHandler<Packet::EnterRoleRep> {
 public:
  PacketHandlerEnterRoleRep() : MessagePacketHandler(Packet::ENTERROLE_REP) {}

 protected:
  void OnPacket(const Packet::EnterRoleRep& message) override;
};

// Acted on by the player's script calls.
class PacketHandlerScriptCallNtf : public MessagePacketHandler<Packet::ScriptCallNtf> {
 public:
  PacketHandlerScriptCallNtf() : MessagePacketHandler(Packet::SCRIPTCALL_NTF) {}

 protected:
  void OnPacket(const Packet::ScriptCallNtf& message) override;
};

// The server's echo of a ping: its arrival is the heartbeat's receipt; nothing else happens.
class PacketHandlerClientPingRep : public PacketHandler {
 public:
  PacketHandlerClientPingRep() : PacketHandler(Packet::CLIENT_PING) {}
  void OnMessage(std::span<const uint8_t> /*content*/) override {}
};

// Acted on by the player mirror.
class PacketHandlerPlayerBaseInfoSync : public MessagePacketHandler<Packet::PlayerBaseInfoSync> {
 public:
  PacketHandlerPlayerBaseInfoSync() : MessagePacketHandler(Packet::PLAYER_BASEINFO_SYNC) {}

 protected:
  void OnPacket(const Packet::PlayerBaseInfoSync& message) override;
};

// Acted on by the player mirror.
class PacketHandlerPlayerValuesSync : public MessagePacketHandler<Packet::PlayerValuesSync> {
 public:
  PacketHandlerPlayerValuesSync() : MessagePacketHandler(Packet::PLAYER_VALUES_SYNC) {}

 protected:
  void OnPacket(const Packet::PlayerValuesSync& message) override;
};

// Acted on by the player mirror.
class PacketHandlerPlayerVarsSync : public MessagePacketHandler<Packet::PlayerVarsSync> {
 public:
  PacketHandlerPlayerVarsSync() : MessagePacketHandler(Packet::PLAYER_VARS_SYNC) {}

 protected:
  void OnPacket(const Packet::PlayerVarsSync& message) override;
};

// Acted on by the guild mirror.
class PacketHandlerGuildBaseInfoSync : public MessagePacketHandler<Packet::GuildBaseInfoSync> {
 public:
  PacketHandlerGuildBaseInfoSync() : MessagePacketHandler(Packet::GUILD_BASEINFO_SYNC) {}

 protected:
  void OnPacket(const Packet::GuildBaseInfoSync& message) override;
};

// Acted on by the guild mirror.
class PacketHandlerGuildValuesSync : public MessagePacketHandler<Packet::GuildValuesSync> {
 public:
  PacketHandlerGuildValuesSync() : MessagePacketHandler(Packet::GUILD_VALUES_SYNC) {}

 protected:
  void OnPacket(const Packet::GuildValuesSync& message) override;
};

// Acted on by the guild mirror.
class PacketHandlerGuildVarsSync : public MessagePacketHandler<Packet::GuildVarsSync> {
 public:
  PacketHandlerGuildVarsSync() : MessagePacketHandler(Packet::GUILD_VARS_SYNC) {}

 protected:
  void OnPacket(const Packet::GuildVarsSync& message) override;
};
