/*
 * Lets scripts read and change the mirrored player and guild: getters read the wrapped object
 * directly, and setters overwrite its fields locally without telling the server. Constructing a
 * LuaPlayer fetches the guild singleton, so the guild state exists from then on. The views hold
 * only references, so neither may be used after the object it wraps is gone.
 */
#include "net/state/LuaPlayer.h"

#include "net/protocol/Packet.pb.h"
#include "net/state/Player.h"
#include "net/transport/Net.h"

LuaPlayer::LuaPlayer(Player& player) : _player(player), _lua_guild(Guild::Self().GetLua()) {}

uint64_t LuaPlayer::Id() const { return _player.Id; }
uint32_t LuaPlayer::Role() const { return _player.Role; }
const std::string& LuaPlayer::NickName() const { return _player.NickName; }
uint64_t LuaPlayer::GuildId() const { return _player.GuildId; }
const std::string& LuaPlayer::AutoGraph() const { return _player.AutoGraph; }
void LuaPlayer::SetRole(uint32_t role) { _player.Role = role; }
void LuaPlayer::SetNickName(const std::string& nickname) { _player.NickName = nickname; }
void LuaPlayer::SetAutoGraph(const std::string& autograph) { _player.AutoGraph = autograph; }

void LuaPlayer::SetGuildId(uint64_t guildid) {
  _player.GuildId = guildid;
  // Only the stores are emptied, because Clear ends in Guild::Init; the guild's name and
  // declaration keep their last contents.
  if (guildid == 0) _lua_guild.Clear();
}

int64_t LuaPlayer::GetVar(uint32_t group, uint32_t id) const { return _player.GetVars().GetVar(group, id); }
int64_t LuaPlayer::GetValue(uint32_t key) const { return _player.GetValues().GetValue(key); }
// The guild view lives on without a guild, so the id decides what scripts see.
LuaGuild* LuaPlayer::GetMyGuild() const { return _player.GuildId != 0 ? &_lua_guild : nullptr; }

void LuaPlayer::CallServerScript(const std::string& bytes) {
  Packet::ScriptCallNtf message;
  message.set_buff(bytes);
  // Without an engine there is no Net and the call is dropped.
  if (Net* net = Net::Instance()) net->Send(Packet::SCRIPTCALL_NTF, message, true);
}

uint64_t LuaGuild::Id() const { return _guild.id; }
const std::string& LuaGuild::Name() const { return _guild.name; }
const std::string& LuaGuild::GetDeclaration() const { return _guild.declaration; }
void LuaGuild::SetName(const std::string& nickname) { _guild.name = nickname; }
void LuaGuild::SetDeclaration(const std::string& declaration) { _guild.declaration = declaration; }
void LuaGuild::SetJoinLvlLimit(int join_lvl_limit) { _guild.joinlimit = join_lvl_limit; }
int LuaGuild::GetJionLvlLimit() const { return _guild.joinlimit; }
int64_t LuaGuild::GetVar(uint32_t group, uint32_t id) const { return _guild.GetVars().GetVar(group, id); }
int64_t LuaGuild::GetValue(uint32_t key) const { return _guild.GetValues().GetValue(key); }
void LuaGuild::Clear() { _guild.Init(); }

// The view is built before _id and _name, so its constructor may bind the reference but not read
// the actor.
Actor::Actor(int id, std::string name)
    : _lua_actor(std::make_unique<LuaActor>(*this)), _id(id), _name(std::move(name)) {}
Actor::~Actor() = default;
