#pragma once

#include "net/state/StateStores.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Packet {
class PlayerValuesSync;
class GuildValuesSync;
}  // namespace Packet

class Player;
class Guild;
class LuaPlayer;
class LuaGuild;
class Actor;

// Value keys the frame itself reads; every other key is the scripts' business.
enum PlayerValueDef : uint32_t {
  PLAYER_VALUE_DIAMOND = 1,
  PLAYER_VALUE_LEVEL = 5,
  PLAYER_VALUE_FIGHTPOWER = 6,
  PLAYER_VALUE_VIP_LEVEL = 17,
};

class PlayerValues : public ValueStore {
 public:
  explicit PlayerValues(Player& player) : _player(player) {}
  void OnValuesSync(const Packet::PlayerValuesSync& message);
  // Player.OnValueChange in the scripts, then the channel-SDK manager.
  void OnValueChange(uint32_t key, int64_t delta, int source);

 private:
  Player& _player;
};

class PlayerVars : public VarStore {
 public:
  explicit PlayerVars(Player& player) : _player(player) {}

 private:
  [[maybe_unused]] Player& _player;
};

// The mirror of the role that is logged in, filled by the server's synchronisation messages.
class Player {
 public:
  // The one instance, created on first use (with its script view, and so the guild's).
  static Player& Self();
  // Drops the instance (and the guild's); the next Self() makes new ones. For a new run in the same process.
  static void Destroy();
  ~Player();

  void Init();
  // Player.OnLogin in the scripts; the crash reporter's user id "id:{0} name:{1}".
  void OnLogin();
  void OnLogout();
  void Release();
  // Rpc.OnCallScript(buffer) in the scripts.
  void OnRemoteScriptCall(const std::string& buffer);

  LuaPlayer& GetLua() { return *_lua_player; }
  Actor* GetActor() { return _actor.get(); }
  PlayerValues& GetValues() { return _player_values; }
  PlayerVars& GetVars() { return _player_vars; }

  uint64_t Id = 0;
  uint32_t Role = 0;
  std::string NickName;
  std::string AutoGraph;
  uint64_t GuildId = 0;
  uint64_t Accid = 0;

 private:
  Player();

  std::unique_ptr<LuaPlayer> _lua_player;
  std::unique_ptr<Actor> _actor;
  PlayerValues _player_values;
  PlayerVars _player_vars;
  static std::unique_ptr<Player> _self;
};

class GuildValues : public ValueStore {
 public:
  explicit GuildValues(Guild& guild) : _guild(guild) {}
  void OnValuesSync(const Packet::GuildValuesSync& message);
  // Guild.OnValueChange in the scripts.
  void OnValueChange(uint32_t key, int64_t delta, int source);

 private:
  Guild& _guild;
};

class GuildVars : public VarStore {
 public:
  explicit GuildVars(Guild& guild) : _guild(guild) {}

 private:
  [[maybe_unused]] Guild& _guild;
};

// The mirror of the role's guild.
class Guild {
 public:
  static Guild& Self();
  ~Guild();

  // Clears the guild's values and variables; the base fields stay.
  void Init();
  LuaGuild& GetLua() { return *_lua_guild; }
  GuildValues& GetValues() { return _guild_values; }
  GuildVars& GetVars() { return _guild_vars; }

  uint64_t id = 0;
  std::string name;
  int level = 0;
  std::string declaration;
  int joinlimit = 0;
  int needapprove = 0;
  int flag = 0;

 private:
  Guild();

  std::unique_ptr<LuaGuild> _lua_guild;
  GuildValues _guild_values;
  GuildVars _guild_vars;
  // Dropped only with the player, whose view holds the guild's.
  friend class Player;
  static void Destroy();
  static std::unique_ptr<Guild> _self;
};
