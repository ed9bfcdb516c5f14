#include "net/protocol/PacketHandlers.h"

#include "engine/core/Log.h"
#include "net/sdk/SDKManager.h"
#include "net/state/Player.h"
#include "net/state/ServerTime.h"

void PacketHandlerLoginRep::OnPacket(const Packet::LoginRep& /*message*/) {}

void PacketHandlerTokenLoginRep::OnPacket(const Packet::TokenLoginRep& /*message*/) {}

void PacketHandlerLogoutNtf::OnPacket(const Packet::LogoutNtf& /*message*/) {}

void PacketHandlerServerTimeSync::OnPacket(const Packet::ServerTimeSync& message) {
  ServerTime::Init(static_cast<double>(message.time()), static_cast<double>(message.local_time()));
}

void PacketHandlerGameReadyNtf::OnPacket(const Packet::GameReadyNtf& /*message*/) {}

void PacketHandlerQueueInfoSync::OnPacket(const Packet::QueueInfoSync& /*message*/) {}

void PacketHandlerListRoleRep::OnPacket(const Packet::ListRoleRep& /*message*/) {}

void PacketHandlerCreateRoleRep::OnPacket(const Packet::CreateRoleRep& /*message*/) {}

void PacketHandlerRemoveRoleRep::OnPacket(const Packet::RemoveRoleRep& /*message*/) {}

void PacketHandlerEnterRoleRep::OnPacket(const Packet::EnterRoleRep& /*message*/) {}

// A call without bytes reaches the scripts as an empty string.
void PacketHandlerScriptCallNtf::OnPacket(const Packet::ScriptCallNtf& message) {
  Player::Self().OnRemoteScriptCall(message.buff());
}

void PacketHandlerPlayerBaseInfoSync::OnPacket(const Packet::PlayerBaseInfoSync& message) {
  Player& player = Player::Self();
  player.Id = message.id();
  player.Role = message.role();
  player.NickName = message.nickname();
  player.AutoGraph = message.autograph();
  engine::Log("【玩家】基础信息同步，角色ID = {}，职业 = {}, 昵称 = {}，创建时间 = {}", player.Id, player.Role,
              player.NickName, message.createtime());
  if (SDKManager* sdk = SDKManager::Instance()) sdk->OnPlyerLogin(message.createtime());
}

void PacketHandlerPlayerValuesSync::OnPacket(const Packet::PlayerValuesSync& message) {
  Player::Self().GetValues().OnValuesSync(message);
}

void PacketHandlerPlayerVarsSync::OnPacket(const Packet::PlayerVarsSync& message) {
  for (const auto& var : message.vars()) Player::Self().GetVars().OnSync(var.key(), var.value());
}

void PacketHandlerGuildBaseInfoSync::OnPacket(const Packet::GuildBaseInfoSync& message) {
  Guild& guild = Guild::Self();
  guild.id = message.id();
  guild.name = message.name();
  guild.declaration = message.declaration();
  guild.joinlimit = message.joinlimit();
  guild.needapprove = message.needapprove();
  engine::Log("【公会】基础信息同步，公会ID = {}，等级 = {}, 昵称 = {}", guild.id, guild.level, guild.name);
}

void PacketHandlerGuildValuesSync::OnPacket(const Packet::GuildValuesSync& message) {
  Guild::Self().GetValues().OnValuesSync(message);
}

void PacketHandlerGuildVarsSync::OnPacket(const Packet::GuildVarsSync& message) {
  for (const auto& var : message.vars()) Guild::Self().GetVars().OnSync(var.key(), var.value());
}
