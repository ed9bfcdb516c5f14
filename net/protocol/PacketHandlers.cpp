#include "net/protocol/PacketHandlers.h"

void PacketHandlerLoginRep::OnPacket(const Packet::LoginRep& /*message*/) {}

void PacketHandlerTokenLoginRep::OnPacket(const Packet::TokenLoginRep& /*message*/) {}

void PacketHandlerLogoutNtf::OnPacket(const Packet::LogoutNtf& /*message*/) {}

void PacketHandlerServerTimeSync::OnPacket(const Packet::ServerTimeSync& /*message*/) {}

void PacketHandlerGameReadyNtf::OnPacket(const Packet::GameReadyNtf& /*message*/) {}

void PacketHandlerQueueInfoSync::OnPacket(const Packet::QueueInfoSync& /*message*/) {}

void PacketHandlerListRoleRep::OnPacket(const Packet::ListRoleRep& /*message*/) {}

void PacketHandlerCreateRoleRep::OnPacket(const Packet::CreateRoleRep& /*message*/) {}

void PacketHandlerRemoveRoleRep::OnPacket(const Packet::RemoveRoleRep& /*message*/) {}

void PacketHandlerEnterRoleRep::OnPacket(const Packet::EnterRoleRep& /*message*/) {}

void PacketHandlerScriptCallNtf::OnPacket(const Packet::ScriptCallNtf& /*message*/) {}

void PacketHandlerPlayerBaseInfoSync::OnPacket(const Packet::PlayerBaseInfoSync& /*message*/) {}

void PacketHandlerPlayerValuesSync::OnPacket(const Packet::PlayerValuesSync& /*message*/) {}

void PacketHandlerPlayerVarsSync::OnPacket(const Packet::PlayerVarsSync& /*message*/) {}

void PacketHandlerGuildBaseInfoSync::OnPacket(const Packet::GuildBaseInfoSync& /*message*/) {}

void PacketHandlerGuildValuesSync::OnPacket(const Packet::GuildValuesSync& /*message*/) {}

void PacketHandlerGuildVarsSync::OnPacket(const Packet::GuildVarsSync& /*message*/) {}
