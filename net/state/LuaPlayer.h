#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class Player;
class Guild;
class LuaGuild;

// The scripts' view of the own role: reads the mirror, overwrites a few base fields, and sends script
// calls to the game server.
class LuaPlayer : public engine::Object {
 public:
  // Takes the guild's view, creating the guild state when needed.
  explicit LuaPlayer(Player& player);
  const char* TypeName() const override { return "LuaPlayer"; }

  uint64_t Id() const;
  uint32_t Role() const;
  const std::string& NickName() const;
  uint64_t GuildId() const;
  const std::string& AutoGraph() const;
  void SetRole(uint32_t role);
  void SetNickName(const std::string& nickname);
  // 0 also clears the guild's values and variables.
  void SetGuildId(uint64_t guildid);
  void SetAutoGraph(const std::string& autograph);
  int64_t GetVar(uint32_t group, uint32_t id) const;
  int64_t GetValue(uint32_t key) const;
  // Null while the role has no guild.
  LuaGuild* GetMyGuild() const;
  // Message 101 with retransmission on; queued whatever the connection's state.
  void CallServerScript(const std::string& bytes);

  Player& Viewed() const { return _player; }

 private:
  Player& _player;
  LuaGuild& _lua_guild;
};

// The scripts' view of the role's guild.
class LuaGuild : public engine::Object {
 public:
  explicit LuaGuild(Guild& guild) : _guild(guild) {}
  const char* TypeName() const override { return "LuaGuild"; }

  uint64_t Id() const;
  const std::string& Name() const;
  const std::string& GetDeclaration() const;
  void SetName(const std::string& nickname);
  void SetDeclaration(const std::string& declaration);
  void SetJoinLvlLimit(int join_lvl_limit);
  int GetJionLvlLimit() const;
  int64_t GetVar(uint32_t group, uint32_t id) const;
  int64_t GetValue(uint32_t key) const;
  // Frame side only: empties the guild's values and variables.
  void Clear();

  Guild& Viewed() const { return _guild; }

 private:
  Guild& _guild;
};

class LuaActor;

// An actor record; the frame creates none (the player's actor slot stays empty).
class Actor {
 public:
  Actor(int id, std::string name);
  ~Actor();
  int Id() const { return _id; }
  const std::string& Name() const { return _name; }
  LuaActor& GetLua() { return *_lua_actor; }

 private:
  std::unique_ptr<LuaActor> _lua_actor;
  int _id;
  std::string _name;
};

class LuaActor : public engine::Object {
 public:
  explicit LuaActor(Actor& actor) : _actor(actor) {}
  const char* TypeName() const override { return "LuaActor"; }
  Actor& actor() const { return _actor; }

 private:
  Actor& _actor;
};
